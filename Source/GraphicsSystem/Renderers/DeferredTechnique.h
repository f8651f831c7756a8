#pragma once
// The lit techniques of the scene: a G-buffer pass that culls and remembers what it drew, and a
// final pass over those components that reads the gathered light (and the shadow map when there
// is one). DeferredTechnique draws static meshes, SkinnedDeferredTechnique skinned ones.
#include <vector>

#include "GraphicsSystem/Renderers/RenderTechnique.h"

namespace Glimmerfen
{
  class DeferredTechnique : public RenderTechnique
  {
  public:
    void Load() override;
    void DrawGBuffer(Camera& camera) override;
    void DrawFinal(Camera& camera, ShadowMap& shadowMap) override;
    // What the last G-buffer pass drew; emptied by the final pass.
    const std::vector<DrawComponent*>& GetVisibleList() const { return m_visible; }

  protected:
    std::vector<DrawComponent*> m_visible;

  private:
    ShaderHandle m_gBuffer;
    ShaderHandle m_final;
    ShaderHandle m_finalNoShadowing;
    ShaderHandle m_gBufferNormalMap;
  };

  class SkinnedDeferredTechnique : public RenderTechnique
  {
  public:
    void Load() override;
    void DrawGBuffer(Camera& camera) override;
    void DrawFinal(Camera& camera, ShadowMap& shadowMap) override;
    const std::vector<DrawComponent*>& GetVisibleList() const { return m_visible; }

  private:
    std::vector<DrawComponent*> m_visible;
    ShaderHandle m_gBuffer;
    ShaderHandle m_final;
    ShaderHandle m_finalNoShadowing;
  };

  namespace Technique
  {
    // The frame values of a deferred final pass, and the shader it binds for the shadow map.
    ShaderHandle& BeginFinal(ShaderHandle& shadowed, ShaderHandle& plain, Camera& camera, ShadowMap& shadowMap);
    // The per-object values and textures of a deferred final pass (without the palette).
    void SetFinalObject(ShaderHandle& shader, DrawComponent& component);
    // Textures of a deferred final pass: diffuse in 1 and 2, specular 3, emissive 4, diffuse2 6.
    void SetFinalTextures(ShaderHandle& shader, DrawComponent& component);
  }
}
