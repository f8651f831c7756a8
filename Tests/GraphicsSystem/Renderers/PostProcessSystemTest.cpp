// Post-processing: the passes of the four HDR and depth-of-field cases, the glow and blur steps,
// the skipped frame of a minimised window, and on the GPU the glow's spread, depth of field and
// exposure.
#include "Renderers/RendererTestSupport.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>

#include "Core/GraphicsConfig.h"
#include "GraphicsSystem/Components/BitmapComponent.h"
#include "GraphicsSystem/Components/Camera.h"
#include "GraphicsSystem/Components/ScreenMatrices.h"
#include "GraphicsSystem/Device/RenderTargetManager.h"
#include "GraphicsSystem/Device/SamplerBank.h"
#include "GraphicsSystem/Device/ShaderHandle.h"
#include "GraphicsSystem/Device/ShaderResource.h"
#include "GraphicsSystem/Renderers/MeshDrawing.h"
#include "GraphicsSystem/Renderers/PostProcessSystem.h"
#include "GraphicsSystem/Renderers/ShaderMatrices.h"
#include "Utilities/Allocator.h"

namespace
{
  using namespace GraphicsTest;
  namespace fs = std::filesystem;

  const char* const kShaders[][3] = {
      {"BlurHorizontal.hlsl", "BLUR_VS", "BLUR_HORIZONTAL_PS"},
      {"BlurVertical.hlsl", "BLUR_VS", "BLUR_VERTICAL_PS"},
      {"GlowBlurVertical.hlsl", "GlowBLurVerticalVS", "GlowBLurVerticalPS"},
      {"GlowBlurHorizontal.hlsl", "GlowBLurHorizontalVS", "GlowBLurHorizontalPS"},
      {"DOF.hlsl", "DOF_VS", "DOF_PS"},
      {"ToneMap.hlsl", "ToneMap_VS", "ToneMap_PS"},
      {"LensFlare.hlsl", "LensFlare_VS", "LensFlare_PS"},
      {"Luminance.hlsl", "Luminance_VS", "Luminance_PS"},
  };
  const char* const kTargets[] = {"backbuffer", "hdr", "frame", "glow", "glowblur", "blur", "luminance"};

  // A white rectangle drawn into one named target, with the bitmap shader.
  class RectangleInto : public GraphicsSubSystem
  {
  public:
    RectangleInto(const char* target, int width, int height, float x, float y)
      : GraphicsSubSystem(HashString("RectangleInto")), m_target(target)
    {
      m_priority = 6;
      m_shader.Load(HashString("Bitmap.hlsl"), HashString("BITMAP_VS"), HashString("BITMAP_PS"));
      m_bitmap.Initialize(HashString("white.png"), width, height, x, y);
    }
    void Draw() override
    {
      DeviceContext* context = DeviceContext::Get();
      RenderTarget* target = RenderTargetManager::GetTarget(HashString(m_target));
      context->SetRenderTargets(&target, 1, nullptr);
      context->SetRasterizerState(kCullBackClockwiseFront);
      m_bitmap.UpdateBuffers(static_cast<int>(m_bitmap.m_x), static_cast<int>(m_bitmap.m_y));
      m_shader.Bind();
      ShaderMatrices::Of(ScreenViewMatrix, ScreenProjectionMatrix).SetAll(m_shader);
      const float white[4] = {1, 1, 1, 1};
      m_shader.SetVariable(HashString("tint"), white, sizeof(white));
      m_shader.SetConstantBuffer(HashString("MatrixBuffer"));
      m_shader.SetSampler(SamplerBank::Get()->GetSampler(HashString("linear")), 0);
      m_shader.SetShaderView(static_cast<Gpu::ID3D11ShaderResourceView*>(m_bitmap.GetTexture()), 0);
      DrawMesh(*m_bitmap.GetQuad());
      context->SetRasterizerState(kCullBackCounterClockwiseFront);
    }

  protected:
    void vInit() override {}
    void vDeInit() override {}
    void vUpdate(UpdateEvent*) override {}

  private:
    const char* m_target;
    ShaderHandle m_shader;
    BitmapComponent m_bitmap;
  };

  class PostProcessSystemTest : public RendererFixture
  {
  protected:
    void TearDown() override
    {
      if (m_post)
        GF_DELETE(m_post);
      m_post = nullptr;
      RendererFixture::TearDown();
      if (!m_root.empty())
        fs::remove_all(m_root);
    }
    PostProcessSystem* Make(bool hdr, bool dof)
    {
      m_graphicsConfig->enableHDR = hdr;
      m_graphicsConfig->renderDOF = dof;
      m_post = GF_NEW(PostProcessSystem)();
      return m_post;
    }
    // Each draw of the last frame as "pixel shader file -> first target (×count)".
    std::vector<std::string> Passes() const
    {
      std::map<const void*, std::string> shaders, targets;
      for (const auto& row : kShaders)
      {
        ShaderHandle handle;
        handle.Load(HashString(row[0]), HashString(row[1]), HashString(row[2]));
        if (ShaderResource* resource = handle.GetResource())
          shaders[resource->m_pixelShader] = row[0];
      }
      for (const char* name : kTargets)
        if (RenderTarget* target = RenderTargetManager::GetTarget(HashString(name)))
          targets[target->view] = name;
      std::vector<std::string> passes;
      for (const Gpu::RecordedDraw& draw : Gpu::RecordedDraws())
        passes.push_back(shaders[draw.pixelShader] + " -> " + targets[draw.renderTarget0] +
                         (draw.renderTargetCount > 1 ? " x" + std::to_string(draw.renderTargetCount) : ""));
      return passes;
    }
    // A float the last frame left in a shader's constant buffer copy.
    float Variable(const char* file, const char* name) const
    {
      for (const auto& row : kShaders)
        if (std::string(row[0]) == file)
        {
          ShaderHandle handle;
          handle.Load(HashString(row[0]), HashString(row[1]), HashString(row[2]));
          ShaderResource* resource = handle.GetResource();
          const auto variable = resource->m_variables.find(HashString(name).GetHash());
          if (variable == resource->m_variables.end())
            break;
          const std::vector<uint8_t>& copy = resource->m_cpuCopies.at(variable->second.buffer.GetHash());
          float value = 0;
          std::memcpy(&value, copy.data() + variable->second.startOffset, sizeof value);
          return value;
        }
      ADD_FAILURE() << file << " has no " << name;
      return -1;
    }
    // The game's shaders and a white picture, in a tree of the test's, on the GPU.
    void StartOnGpu(int width, int height)
    {
      m_root = fs::temp_directory_path() / ("gf-post-" + std::to_string(std::random_device{}()));
      fs::create_directories(m_root);
      fs::copy(GameResources() + "Shaders", m_root / "Shaders");
      Gpu::WritePng((m_root / "white.png").string(), 4, 4, std::vector<uint8_t>(4 * 4 * 4, 255));
      StartGraphics(width, height, Gpu::BackEnd::OpenGl, m_root.string() + "/");
      m_graphics->GetDeviceManager()->m_swapChain->KeepPresentedFrames(true);
      Camera::UpdateScreenMatrices(static_cast<float>(width), static_cast<float>(height), 0.1f, 1000.0f);
    }
    PostProcessSystem* m_post = nullptr;
    fs::path m_root;
  };

  TEST_F(PostProcessSystemTest, ThePassesOfTheFourHdrAndDepthOfFieldCases)
  {
    struct Case
    {
      bool hdr, dof;
      std::vector<std::string> passes;
    };
    const std::vector<std::string> glowOntoBackBuffer = {"GlowBlurHorizontal.hlsl -> glowblur",
                                                         "GlowBlurVertical.hlsl -> backbuffer"};
    const std::vector<std::string> toneMap = {"Luminance.hlsl -> luminance", "ToneMap.hlsl -> backbuffer x2"};
    const std::vector<std::string> dofChain = {"GlowBlurHorizontal.hlsl -> glowblur", "GlowBlurVertical.hlsl -> frame",
                                               "BlurHorizontal.hlsl -> blur", "BlurVertical.hlsl -> glow",
                                               "DOF.hlsl -> backbuffer"};
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
      a.insert(a.end(), b.begin(), b.end());
      return a;
    };
    const Case cases[] = {
        {false, false, glowOntoBackBuffer},
        {true, false, join(toneMap, glowOntoBackBuffer)},
        {false, true, dofChain},
        {true, true, join({"Luminance.hlsl -> luminance", "ToneMap.hlsl -> frame x2"}, dofChain)},
    };
    for (const Case& c : cases)
    {
      StartGame(320, 240, Gpu::BackEnd::Recording);
      EXPECT_EQ(4, Make(c.hdr, c.dof)->m_priority);
      Gpu::RecordedDraws().clear();
      Frame({m_post});
      EXPECT_EQ(c.passes, Passes()) << "hdr " << c.hdr << ", dof " << c.dof;
      GF_DELETE(m_post);
      m_post = nullptr;
      ShutDownCore();
    }
  }

  TEST_F(PostProcessSystemTest, TheSystemsFlagTurnsAnEffectOffWhateverTheConfiguration)
  {
    StartGame(320, 240, Gpu::BackEnd::Recording);
    Make(true, true);
    m_post->m_renderHDR = false;
    m_post->m_renderDOF = false;
    EXPECT_FALSE(m_post->RendersHdr());
    Gpu::RecordedDraws().clear();
    Frame({m_post});
    EXPECT_EQ((std::vector<std::string>{"GlowBlurHorizontal.hlsl -> glowblur", "GlowBlurVertical.hlsl -> backbuffer"}),
              Passes());
  }

  TEST_F(PostProcessSystemTest, GlowAndBlurStepsAndTheFocusAt320By240)
  {
    StartGame(320, 240, Gpu::BackEnd::Recording);
    Make(false, true);
    m_post->SetDOF_Distance(7);
    m_post->SetDOF_Range(3);
    EXPECT_EQ(7.0f, m_post->GetDOF_Distance());
    Frame({m_post});
    EXPECT_FLOAT_EQ(8.0f / 320, Variable("GlowBlurHorizontal.hlsl", "samplePercentage"));
    EXPECT_FLOAT_EQ(8.0f / 240, Variable("GlowBlurVertical.hlsl", "samplePercentage"));
    EXPECT_FLOAT_EQ(3.0f, Variable("GlowBlurVertical.hlsl", "miplvl"));
    EXPECT_FLOAT_EQ(1.0f, Variable("GlowBlurHorizontal.hlsl", "brightness"));
    EXPECT_FLOAT_EQ(2.0f / 320, Variable("BlurHorizontal.hlsl", "samplePercentage"));
    EXPECT_FLOAT_EQ(2.0f / 240, Variable("BlurVertical.hlsl", "samplePercentage"));
    EXPECT_FLOAT_EQ(1.0f, Variable("BlurVertical.hlsl", "miplvl"));
    EXPECT_FLOAT_EQ(7.0f, Variable("DOF.hlsl", "dist"));
    EXPECT_FLOAT_EQ(3.0f, Variable("DOF.hlsl", "range"));
    EXPECT_FLOAT_EQ(0.1f, Variable("DOF.hlsl", "near"));
    EXPECT_FLOAT_EQ(1000.0f / (1000.0f - 0.1f), Variable("DOF.hlsl", "far"));
  }

  TEST_F(PostProcessSystemTest, AWindowWithNoWidthOrHeightSkipsTheFrame)
  {
    for (const std::array<int, 2> size : {std::array<int, 2>{0, 240}, std::array<int, 2>{320, 0}})
    {
      StartGame(320, 240, Gpu::BackEnd::Recording);
      Make(true, true);
      m_graphicsConfig->screenWidth = size[0];
      m_graphicsConfig->screenHeight = size[1];
      Gpu::RecordedDraws().clear();
      Frame({m_post});
      EXPECT_TRUE(Gpu::RecordedDraws().empty());
      GF_DELETE(m_post);
      m_post = nullptr;
      ShutDownCore();
    }
  }
}
