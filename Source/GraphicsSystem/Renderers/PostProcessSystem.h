#pragma once
// The frame after the scene: HDR tone mapping with the scene's average luminance, a glow blurred
// from the emissive target, and depth of field, into the back buffer. Its flags, with the
// configuration's "enableHDR" and "renderDOF", also decide where the scene renderer draws.
#include "GraphicsSystem/Device/GraphicsSubSystem.h"
#include "GraphicsSystem/Device/ShaderHandle.h"

namespace Glimmerfen
{
  class MeshResource;
  struct DepthTarget;
  struct RenderTarget;

  class PostProcessSystem : public GraphicsSubSystem
  {
  public:
    PostProcessSystem();
    ~PostProcessSystem() override;
    PostProcessSystem(const PostProcessSystem&) = delete;
    PostProcessSystem& operator=(const PostProcessSystem&) = delete;
    static void RegisterMeta(MetaData& meta);

    void Draw() override;
    void SetDOF_Distance(float distance) { m_focusDistance = distance; }
    float GetDOF_Distance() { return m_focusDistance; }
    void SetDOF_Range(float range) { m_FocusRadius = range; }
    // Whether this frame tone-maps and applies depth of field (the flag and its key together).
    bool RendersHdr() const;
    bool RendersDof() const;

    bool m_renderDOF = true;
    bool m_renderHDR = true;
    float m_instagramness = 2.0f;
    float m_exposure = 2.0f;
    float m_brightCutOff = 0.68f;
    bool m_renderGlow = true;
    float m_focusDistance = 20.0f;
    float m_FocusRadius = 10.0f;

  protected:
    void vInit() override { m_priority = 4; }
    void vDeInit() override {}
    void vUpdate(UpdateEvent* event) override;

  private:
    void ToneMapPass(RenderTarget* colour, RenderTarget* glow);
    void GlowPass(RenderTarget* target, float width, float height);
    void BlurPass(RenderTarget* source, RenderTarget* destination, float width, float height);
    void DepthOfFieldPass();
    void DrawQuad(ShaderHandle& shader);

    MeshResource* m_screenQuad = nullptr;
    DepthTarget* m_mainDepth = nullptr;
    ShaderHandle m_blurHorizontal;
    ShaderHandle m_blurVertical;
    ShaderHandle m_glowBlurVertical;
    ShaderHandle m_glowBlurHorizontal;
    ShaderHandle m_depthOfField;
    ShaderHandle m_toneMap;
    ShaderHandle m_lensFlare;
    ShaderHandle m_luminance;
  };
}
