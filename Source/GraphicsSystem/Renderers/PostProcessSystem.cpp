/*
 * Turns the rendered scene into the final picture with a chain of shader passes, each drawing one
 * shared screen quad. Draw chooses the route: with depth of field the picture is put together in
 * "frame" and then combined into the back buffer, otherwise the passes write to the back buffer
 * directly. The passes hand their results on through render targets found by name, so their order
 * matters, above all for "glow", which is used twice. Draw stores m_mainDepth and checks the
 * device and configuration before a pass uses them.
 */
#include "GraphicsSystem/Renderers/PostProcessSystem.h"

#include "Core/GraphicsConfig.h"
#include "Meta/MetaType.h"
#include "GraphicsSystem/Device/DeviceContext.h"
#include "GraphicsSystem/Device/GraphicsSuperSystem.h"
#include "GraphicsSystem/Device/RenderTargetManager.h"
#include "GraphicsSystem/Device/SamplerBank.h"
#include "GraphicsSystem/Renderers/MeshDrawing.h"
#include "GraphicsSystem/Resources/MeshResource.h"
#include "GraphicsSystem/Resources/MeshResourceFactory.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    // Null while no graphics system exists; RendersHdr and RendersDof then answer false.
    GraphicsConfig* Config()
    {
      GraphicsSuperSystem* graphics = GraphicsSuperSystem::getInstance();
      return graphics ? graphics->GetGraphicsConfig() : nullptr;
    }

    RenderTarget* Target(const char* name) { return RenderTargetManager::GetTarget(HashString(name)); }

    Gpu::ID3D11SamplerState* Sampler(const char* name)
    {
      return SamplerBank::Get() ? SamplerBank::Get()->GetSampler(HashString(name)) : nullptr;
    }

    // Uses the device context without a test, because Draw has already returned when there is
    // none.
    void Clear(const char* name)
    {
      RenderTarget* target = Target(name);
      DeviceContext::Get()->ClearRenderTargets(&target, 1);
    }

    void SetFloat(ShaderHandle& shader, const char* name, float value) { shader.SetVariable(HashString(name), &value); }
  }

  PostProcessSystem::PostProcessSystem() : GraphicsSubSystem(HashString("PostProcessSystem"))
  {
    SetMeta(Glimmerfen::GetMeta<PostProcessSystem>());
    // The hooks come before the screen quad, since the quad is a mesh and needs the uploader to
    // get its buffers.
    InstallDeviceResourceHooks();
    m_priority = 4;
    m_screenQuad = MeshResourceFactory::CreateScreenQuad();
    const auto load = [](ShaderHandle& shader, const char* file, const char* vs, const char* ps) {
      shader.Load(HashString(file), HashString(vs), HashString(ps));
    };
    load(m_blurHorizontal, "BlurHorizontal.hlsl", "BLUR_VS", "BLUR_HORIZONTAL_PS");
    load(m_blurVertical, "BlurVertical.hlsl", "BLUR_VS", "BLUR_VERTICAL_PS");
    load(m_glowBlurVertical, "GlowBlurVertical.hlsl", "GlowBLurVerticalVS", "GlowBLurVerticalPS");
    load(m_glowBlurHorizontal, "GlowBlurHorizontal.hlsl", "GlowBLurHorizontalVS", "GlowBLurHorizontalPS");
    load(m_depthOfField, "DOF.hlsl", "DOF_VS", "DOF_PS");
    load(m_toneMap, "ToneMap.hlsl", "ToneMap_VS", "ToneMap_PS");
    load(m_lensFlare, "LensFlare.hlsl", "LensFlare_VS", "LensFlare_PS");
    load(m_luminance, "Luminance.hlsl", "Luminance_VS", "Luminance_PS");
  }

  PostProcessSystem::~PostProcessSystem()
  {
    if (m_screenQuad)
      GF_DELETE(m_screenQuad);
  }

  void PostProcessSystem::vUpdate(UpdateEvent*) { AddToDrawQueue(); }

  bool PostProcessSystem::RendersHdr() const
  {
    GraphicsConfig* config = Config();
    return config && config->enableHDR && m_renderHDR;
  }

  bool PostProcessSystem::RendersDof() const
  {
    GraphicsConfig* config = Config();
    return config && config->renderDOF && m_renderDOF;
  }

  // Draws the quad from its vertices alone, without indices. The caller has to set the render
  // targets, sampler, textures and constants first.
  void PostProcessSystem::DrawQuad(ShaderHandle& shader)
  {
    shader.Bind();
    DrawMeshVertices(*m_screenQuad);
  }

  void PostProcessSystem::Draw()
  {
    DeviceContext* context = DeviceContext::Get();
    GraphicsSuperSystem* graphics = GraphicsSuperSystem::getInstance();
    GraphicsConfig* config = Config();
    // The main depth is required as well, because DepthOfFieldPass reads its shader view.
    if (!context || !graphics || !config || !graphics->GetMainDepth())
      return;
    const float width = static_cast<float>(static_cast<unsigned>(config->screenWidth));
    const float height = static_cast<float>(static_cast<unsigned>(config->screenHeight));
    // A minimised window: the blur steps 8 / W would be infinite.
    if (width <= 0.0f || height <= 0.0f)
      return;
    m_mainDepth = graphics->GetMainDepth();
    const bool dof = RendersDof(), hdr = RendersHdr();
    // The quads must cover the whole target whatever depth the scene left, and some passes bind
    // m_mainDepth. Depth testing and writing come back at the end of Draw.
    context->SetDepthOff(m_mainDepth);
    if (dof)
    {
      if (hdr)
      {
        // Tone mapping blends additively, so "frame" has to start empty. Without HDR it is not
        // cleared here, and what it already holds is kept.
        Clear("frame");
        ToneMapPass(Target("frame"), Target("glow"));
      }
      // The glow goes into "frame" before the blur, so that the sharp and the blurred picture both
      // contain it. Only then is "glow" free to be cleared and reused as the output of BlurPass.
      GlowPass(Target("frame"), width, height);
      Clear("glow");
      BlurPass(Target("frame"), Target("glow"), width, height);
      DepthOfFieldPass();
    }
    else
    {
      if (hdr)
        ToneMapPass(Target("backbuffer"), Target("glow"));
      GlowPass(Target("backbuffer"), width, height);
    }
    context->SetDepthTestWrite(m_mainDepth);
  }

  // Works in two steps: it draws the luminance of "hdr" into its own target and builds that
  // target's mips, then tone-maps "hdr" with the result into colour and glow at once.
  void PostProcessSystem::ToneMapPass(RenderTarget* colour, RenderTarget* glow)
  {
    DeviceContext* context = DeviceContext::Get();
    RenderTarget* luminance = Target("luminance");
    context->ClearRenderTargets(&luminance, 1);
    context->SetRenderTargets(&luminance, 1, nullptr);
    m_luminance.Bind();
    m_luminance.SetSampler(Sampler("linear"), 0);
    m_luminance.SetTargetTexture(Target("hdr"), 0);
    context->SetViewport(1);
    DrawQuad(m_luminance);
    // The luminance draw uses viewport 1. Viewport 0 must be back before the quad is drawn into
    // the colour and glow targets.
    context->SetViewport(0);
    context->GenerateMips(luminance);

    // Additive blending keeps what the two targets already hold, such as emissive light the scene
    // wrote to "glow".
    context->SetBlendAdditive();
    RenderTarget* pair[2] = {colour, glow};
    context->SetRenderTargets(pair, 2, nullptr);
    m_toneMap.Bind();
    m_toneMap.SetSampler(Sampler("linear"), 0);
    m_toneMap.SetTargetTexture(Target("hdr"), 0);
    // The luminance target was replaced as the output above. Direct3D 11 does not let a texture be
    // bound as output and shader input at the same time.
    m_toneMap.SetTargetTexture(luminance, 1);
    SetFloat(m_toneMap, "exposure", m_exposure);
    SetFloat(m_toneMap, "brightnessCutOff", m_brightCutOff);
    SetFloat(m_toneMap, "instagramness", m_instagramness);
    m_toneMap.SetConstantBuffer(HashString("LensProperties"));
    DrawQuad(m_toneMap);
    context->SetBlendOpaque();
  }

  // Blurs "glow" in two passes, horizontally into "glowblur" and then vertically, and adds the
  // result to the target.
  void PostProcessSystem::GlowPass(RenderTarget* target, float width, float height)
  {
    DeviceContext* context = DeviceContext::Get();
    const float miplvl = 3.0f, brightness = 1.0f;
    RenderTarget* glow = Target("glow");
    RenderTarget* glowBlur = Target("glowblur");
    // The mips are rebuilt here because the top level of "glow" has changed since the last frame
    // and the shader is given a mip level to sample.
    context->GenerateMips(glow);
    context->ClearRenderTargets(&glowBlur, 1);
    context->SetRenderTargets(&glowBlur, 1, m_mainDepth);
    m_glowBlurHorizontal.Bind();
    m_glowBlurHorizontal.SetSampler(Sampler("linear"), 0);
    m_glowBlurHorizontal.SetTargetTexture(glow, 0);
    // The step is a fraction of the width: 8 / 1920 is about 0.0042, or 8 pixels. One texel of mip
    // level 3 also spans 8 texels of the full-size level.
    SetFloat(m_glowBlurHorizontal, "samplePercentage", 8.0f / width);
    SetFloat(m_glowBlurHorizontal, "brightness", brightness);
    SetFloat(m_glowBlurHorizontal, "miplvl", miplvl);
    m_glowBlurHorizontal.SetConstantBuffer(HashString("GlowProperties"));
    DrawQuad(m_glowBlurHorizontal);

    // The second half must add to the target, because the target already holds the picture the
    // glow belongs on.
    context->SetBlendAdditive();
    context->SetRenderTargets(&target, 1, m_mainDepth);
    context->GenerateMips(glowBlur);
    m_glowBlurVertical.Bind();
    m_glowBlurVertical.SetSampler(Sampler("linear"), 0);
    m_glowBlurVertical.SetTargetTexture(glowBlur, 0);
    SetFloat(m_glowBlurVertical, "samplePercentage", 8.0f / height);
    SetFloat(m_glowBlurVertical, "brightness", brightness);
    SetFloat(m_glowBlurVertical, "miplvl", miplvl);
    m_glowBlurVertical.SetConstantBuffer(HashString("GlowProperties"));
    DrawQuad(m_glowBlurVertical);
    context->SetBlendOpaque();
  }

  // Blurs in two halves like GlowPass, but with opaque blending, so the destination receives the
  // blurred picture alone. The source is left unchanged, and DepthOfFieldPass can read both
  // versions.
  void PostProcessSystem::BlurPass(RenderTarget* source, RenderTarget* destination, float width, float height)
  {
    DeviceContext* context = DeviceContext::Get();
    const float miplvl = 1.0f;
    RenderTarget* blur = Target("blur");
    context->GenerateMips(source);
    context->ClearRenderTargets(&blur, 1);
    context->SetRenderTargets(&blur, 1, m_mainDepth);
    m_blurHorizontal.Bind();
    m_blurHorizontal.SetSampler(Sampler("linear"), 0);
    // At a width of 1920 the step is 2 / 1920, about 0.001. Its 2 pixels equal one texel of mip
    // level 1.
    SetFloat(m_blurHorizontal, "samplePercentage", 2.0f / width);
    SetFloat(m_blurHorizontal, "miplvl", miplvl);
    m_blurHorizontal.SetTargetTexture(source, 0);
    m_blurHorizontal.SetConstantBuffer(HashString("blurProperties"));
    DrawQuad(m_blurHorizontal);

    context->SetRenderTargets(&destination, 1, m_mainDepth);
    context->GenerateMips(blur);
    m_blurVertical.Bind();
    m_blurVertical.SetSampler(Sampler("linear"), 0);
    SetFloat(m_blurVertical, "samplePercentage", 2.0f / height);
    SetFloat(m_blurVertical, "miplvl", miplvl);
    m_blurVertical.SetTargetTexture(blur, 0);
    m_blurVertical.SetConstantBuffer(HashString("blurProperties"));
    DrawQuad(m_blurVertical);
  }

  void PostProcessSystem::DepthOfFieldPass()
  {
    DeviceContext* context = DeviceContext::Get();
    GraphicsConfig* config = Config();
    RenderTarget* backBuffer = Target("backbuffer");
    // No depth target is bound, because the main depth is read as a texture in slot 2 below.
    context->SetRenderTargets(&backBuffer, 1, nullptr);
    m_depthOfField.Bind();
    m_depthOfField.SetSampler(Sampler("point"), 0);
    m_depthOfField.SetTargetTexture(Target("frame"), 0);
    m_depthOfField.SetTargetTexture(Target("glow"), 1);
    m_depthOfField.SetShaderView(m_mainDepth->shaderView, 2);
    const float nearPlane = config->screenNear, depth = config->screenDepth;
    SetFloat(m_depthOfField, "dist", m_focusDistance);
    SetFloat(m_depthOfField, "range", m_FocusRadius);
    SetFloat(m_depthOfField, "near", nearPlane);
    // Despite its name, "far" receives the depth scale of a Direct3D perspective projection, not a
    // distance. With a near plane of 1 and a depth of 1000 it is 1000 / 999, about 1.001.
    SetFloat(m_depthOfField, "far", depth / (depth - nearPlane));
    m_depthOfField.SetConstantBuffer(HashString("DOFParams"));
    DrawQuad(m_depthOfField);
  }
}
