/*
 * Keeps the list of components a technique draws and prepares the values its shaders take. The
 * helpers turn matrices, vectors, samplers and textures into ShaderHandle calls, and work out
 * which mesh, culling box and bone palette belong to a component. They keep no state of their own.
 */
#include "GraphicsSystem/Renderers/RenderTechnique.h"

#include <algorithm>

#include "Core/GameObjectComposition.h"
#include "Core/Transform.h"
#include "GraphicsSystem/Components/DrawComponent.h"
#include "GraphicsSystem/Components/Skeleton.h"
#include "GraphicsSystem/Device/SamplerBank.h"
#include "GraphicsSystem/Resources/MeshResource.h"
#include "GraphicsSystem/Resources/TextureResource.h"

namespace Glimmerfen
{
  using namespace D3dx;

  // Null is ignored, but duplicates are not filtered: a component added twice is listed twice.
  void RenderTechnique::Add(DrawComponent* component)
  {
    if (component)
      m_drawList.push_back(component);
  }

  // Removing a component that is not listed does nothing, so SceneRenderSystem can call this on
  // all its techniques.
  void RenderTechnique::Remove(DrawComponent* component) { m_drawList.remove(component); }

  namespace Technique
  {
    D3DXMATRIX Transposed(const D3DXMATRIX& m)
    {
      D3DXMATRIX out;
      D3DXMatrixTranspose(&out, &m);
      return out;
    }

    void SetMatrix(ShaderHandle& shader, const char* name, const D3DXMATRIX& m)
    {
      const D3DXMATRIX t = Transposed(m);
      shader.SetVariable(HashString(name), &t);
    }

    void SetFloat(ShaderHandle& shader, const char* name, float value) { shader.SetVariable(HashString(name), &value); }

    void SetFloat3(ShaderHandle& shader, const char* name, const Vector3& value)
    {
      const float v[3] = {value.x, value.y, value.z};
      shader.SetVariable(HashString(name), v, sizeof(v));
    }

    void SetFloat4(ShaderHandle& shader, const char* name, const Vector3& xyz, float w)
    {
      const float v[4] = {xyz.x, xyz.y, xyz.z, w};
      shader.SetVariable(HashString(name), v, sizeof(v));
    }

    void SetSampler(ShaderHandle& shader, const char* name, unsigned slot)
    {
      shader.SetSampler(SamplerBank::Get()->GetSampler(HashString(name)), slot);
    }

    void SetTexture(ShaderHandle& shader, TextureResource* texture, unsigned slot)
    {
      shader.SetShaderView(texture ? static_cast<Gpu::ID3D11ShaderResourceView*>(texture->m_view) : nullptr, slot);
    }

    MeshResource* DrawableMesh(DrawComponent& component)
    {
      if (!component.m_isVisible)
        return nullptr;
      MeshResource* mesh = component.GetMesh();
      return mesh && mesh->m_vertexCount > 0 ? mesh : nullptr;
    }

    // The box is not rotated, and one scale serves all axes. Axis scales (1, 2, 3) with an overall
    // scale of 2 give 3 * 2 = 6, so extents (1, 1, 2) become (6, 6, 12). Without a Transform the
    // scale stays 1.
    void CullingBox(DrawComponent& component, const MeshResource& mesh, Vector3& centre, Vector3& size)
    {
      const D3DXMATRIX& world = component.m_worldMatrix;
      centre = Vector3(world._41, world._42, world._43);
      float scale = 1.0f;
      GameObjectComposition* owner = component.GetOwner();
      if (Transform* transform = owner ? owner->FindComponent<Transform>() : nullptr)
        scale = std::max({transform->GetScaleX(), transform->GetScaleY(), transform->GetScaleZ()}) * transform->GetScale();
      size = Vector3(mesh.m_extents.x * scale, mesh.m_extents.y * scale, mesh.m_extents.z * scale);
    }

    Skeleton* SkeletonOf(DrawComponent& component)
    {
      GameObjectComposition* owner = component.GetOwner();
      return owner ? owner->FindComponent<Skeleton>() : nullptr;
    }

    // The size is fixed at 32. A skeleton with 20 bones gets identity in entries 20 to 31, and
    // bones past the 32nd are left out.
    std::array<D3DXMATRIX, 32> ShaderPalette(const Skeleton& skeleton)
    {
      std::array<D3DXMATRIX, 32> palette;
      for (size_t i = 0; i < palette.size(); ++i)
      {
        if (i < skeleton.m_palette.size())
          palette[i] = Transposed(skeleton.m_palette[i]);
        else
          D3DXMatrixIdentity(&palette[i]);
      }
      return palette;
    }

    D3DXMATRIX WorldViewInverse(const D3DXMATRIX& world, const D3DXMATRIX& view)
    {
      D3DXMATRIX worldView, inverse;
      D3DXMatrixMultiply(&worldView, &world, &view);
      // D3DXMatrixInverse returns null for a singular matrix, for example when a scale is zero.
      // Identity then stands in for the undefined result.
      if (!D3DXMatrixInverse(&inverse, nullptr, &worldView))
        D3DXMatrixIdentity(&inverse);
      return inverse;
    }
  }
}
