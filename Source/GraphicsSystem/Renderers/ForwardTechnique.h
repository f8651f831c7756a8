#pragma once
// The unlit techniques: ForwardTechnique draws unlit, transparent and billboard components over
// the lit scene (and the GUI's static elements); SkinnedForwardTechnique draws the GUI's skinned
// elements. Neither culls.
#include "GraphicsSystem/Renderers/RenderTechnique.h"

namespace Glimmerfen
{
  class ForwardTechnique : public RenderTechnique
  {
  public:
    void Load() override;
    void DrawForward(Camera& camera) override;

  private:
    ShaderHandle m_shader;
    // Taken from the configuration at the first draw and kept, so that the fog of unlit things
    // does not change while the game runs.
    bool m_haveFrameConstants = false;
    float m_nearPlane = 0.1f;
    float m_farPlane = 1000.0f;
  };

  class SkinnedForwardTechnique : public RenderTechnique
  {
  public:
    void Load() override;
    void DrawForward(Camera& camera) override;

  private:
    ShaderHandle m_shader;
  };

  namespace Technique
  {
    // The matrix that turns a billboard at p to face the eye, with world z as the up hint, scaled
    // by the scale of its Transform; a billboard at the eye faces along -y.
    D3dx::D3DXMATRIX BillboardMatrix(const Vector3& position, const Vector3& eye, const Vector3& scale);
  }
}
