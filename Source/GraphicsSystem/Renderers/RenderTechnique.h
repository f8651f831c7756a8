#pragma once
// A render technique: a set of shaders, the DrawComponents it draws (in the order they were
// added; the components belong to their game objects) and the code that feeds the shaders for
// each pass. Also the small helpers every pass shares.
#include <array>
#include <list>

#include "GraphicsSystem/Device/ShaderHandle.h"
#include "Math/Vector3.h"
#include "Platform/D3dx/D3dx.h"

namespace Glimmerfen
{
  class Camera;
  class DrawComponent;
  class MeshResource;
  class ShadowMap;
  class Skeleton;
  class TextureResource;

  class RenderTechnique
  {
  public:
    virtual ~RenderTechnique() = default;

    // Compiles or finds the technique's shaders.
    virtual void Load() = 0;
    virtual void DrawGBuffer(Camera&) {}
    virtual void DrawForward(Camera&) {}
    virtual void DrawFinal(Camera&, ShadowMap&) {}

    void Add(DrawComponent* component);
    // Removes every entry equal to the component.
    void Remove(DrawComponent* component);
    const std::list<DrawComponent*>& GetDrawList() const { return m_drawList; }

  protected:
    std::list<DrawComponent*> m_drawList;
  };

  namespace Technique
  {
    D3dx::D3DXMATRIX Transposed(const D3dx::D3DXMATRIX& m);
    // Sets a matrix variable transposed, as the shaders expect.
    void SetMatrix(ShaderHandle& shader, const char* name, const D3dx::D3DXMATRIX& m);
    void SetFloat(ShaderHandle& shader, const char* name, float value);
    void SetFloat3(ShaderHandle& shader, const char* name, const Vector3& value);
    void SetFloat4(ShaderHandle& shader, const char* name, const Vector3& xyz, float w);
    void SetSampler(ShaderHandle& shader, const char* name, unsigned slot);
    void SetTexture(ShaderHandle& shader, TextureResource* texture, unsigned slot);
    // The mesh to draw, or null for a component that is hidden or has none.
    MeshResource* DrawableMesh(DrawComponent& component);
    // The culling box of a lit component: the translation of its world matrix, and its mesh's
    // extents times the largest scale of its Transform.
    void CullingBox(DrawComponent& component, const MeshResource& mesh, Vector3& centre, Vector3& size);
    // The owner's Skeleton, or null.
    Skeleton* SkeletonOf(DrawComponent& component);
    // The owner's bone palette, transposed for the shaders (identity past its end); the
    // Skeleton's own palette is left as it is.
    std::array<D3dx::D3DXMATRIX, 32> ShaderPalette(const Skeleton& skeleton);
    // The inverse of world × view, not transposed.
    D3dx::D3DXMATRIX WorldViewInverse(const D3dx::D3DXMATRIX& world, const D3dx::D3DXMATRIX& view);
  }
}
