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

  // Each row holds the file, the vertex entry point and the pixel entry point, in the order
  // ShaderHandle::Load takes them. Passes() and Variable() both look shaders up here, so a new
  // pass needs a row or it shows up without a name.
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
  // The targets Passes() can name. A draw into any other one is reported with nothing after the
  // arrow.
  const char* const kTargets[] = {"backbuffer", "hdr", "frame", "glow", "glowblur", "blur", "luminance"};

  // Stands in for the scene renderer: clears one named target to a colour and draws a white
  // rectangle into it (none when its width is 0), with the bitmap shader.
  class Painter : public GraphicsSubSystem
  {
  public:
    // Loads the shader and picture at once, so the graphics must already be running. The position
    // is that of the rectangle's centre as a fraction of the screen: width 80 at x 0.25 on a 160
    // pixel screen covers 0 to 79. The target's name is kept as a pointer and must outlive the
    // painter; string literals do.
    Painter(const char* target, const std::array<float, 4>& clear, int width = 0, int height = 0, float x = 0,
            float y = 0)
      : GraphicsSubSystem(HashString("Painter")), m_target(target), m_clear(clear), m_width(width)
    {
      // Higher than the post-processing system's 4, which the painter has to precede in the frame.
      m_priority = 6;
      m_shader.Load(HashString("Bitmap.hlsl"), HashString("BITMAP_VS"), HashString("BITMAP_PS"));
      if (width > 0)
        m_bitmap.Initialize(HashString("white.png"), width, height, x, y);
    }
    void Draw() override
    {
      DeviceContext* context = DeviceContext::Get();
      RenderTarget* target = RenderTargetManager::GetTarget(HashString(m_target));
      float kept[4];
      // ClearRenderTargets takes the colour from the target itself, so the painter's colour is
      // swapped in for this one clear. The target is shared with the renderers, hence the old
      // colour is put back straight after.
      std::memcpy(kept, target->clearColour, sizeof kept);
      std::memcpy(target->clearColour, m_clear.data(), sizeof kept);
      context->ClearRenderTargets(&target, 1);
      std::memcpy(target->clearColour, kept, sizeof kept);
      // With no width the constructor left the bitmap uninitialised, so nothing below may touch
      // it.
      if (m_width == 0)
        return;
      context->SetRenderTargets(&target, 1, nullptr);
      // The quad is drawn with clockwise fronts. The last line of the method sets
      // counter-clockwise fronts again for whatever draws next.
      context->SetRasterizerState(kCullBackClockwiseFront);
      m_bitmap.UpdateBuffers(static_cast<int>(m_bitmap.m_x), static_cast<int>(m_bitmap.m_y));
      m_shader.Bind();
      ShaderMatrices::Of(ScreenViewMatrix, ScreenProjectionMatrix).SetAll(m_shader);
      const float white[4] = {1, 1, 1, 1};
      // White tint times the white picture leaves full white, the 255 the glow test expects inside
      // its square.
      m_shader.SetVariable(HashString("tint"), white, sizeof(white));
      m_shader.SetConstantBuffer(HashString("MatrixBuffer"));
      m_shader.SetSampler(SamplerBank::Get()->GetSampler(HashString("linear")), 0);
      m_shader.SetShaderView(static_cast<Gpu::ID3D11ShaderResourceView*>(m_bitmap.GetTexture()), 0);
      DrawMesh(*m_bitmap.GetQuad());
      context->SetRasterizerState(kCullBackCounterClockwiseFront);
    }

  protected:
    // The hooks stay empty because the constructor does all the setup; a painter only has to be
    // handed to Frame().
    void vInit() override {}
    void vDeInit() override {}
    void vUpdate(UpdateEvent*) override {}

  private:
    const char* m_target;
    std::array<float, 4> m_clear;
    // Zero means clear only. The height is not kept, as just the bitmap needs it.
    int m_width;
    ShaderHandle m_shader;
    BitmapComponent m_bitmap;
  };

  const std::array<float, 4> kBlack = {0, 0, 0, 1};

  class PostProcessSystemTest : public RendererFixture
  {
  protected:
    // The order matters: the system is deleted while the graphics are still up, then the fixture
    // shuts down, and the temporary tree goes last. m_root is empty unless StartOnGpu() ran, and
    // then nothing is removed.
    void TearDown() override
    {
      if (m_post)
        GF_DELETE(m_post);
      m_post = nullptr;
      RendererFixture::TearDown();
      if (!m_root.empty())
        fs::remove_all(m_root);
    }
    // The configuration is set before the system is built, so the system meets these values from
    // its construction on. The pointer is simply replaced, so a test that calls this repeatedly
    // must delete the previous system first, as the loops below do.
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
      // Turns addresses back into names. Loading a table row again yields the shared resource,
      // whose pixel shader pointer is the one the draws recorded.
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
      // The count is appended only above one target, giving for example "ToneMap.hlsl ->
      // backbuffer x2". The lookup by [] yields an empty name for an unlisted shader or target,
      // which then fails the comparison visibly.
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
          // The variable's record names its constant buffer and the byte offset within it; the
          // four bytes there are copied out as a float. If several draws used the shader, this is
          // the value set last.
          const auto variable = resource->m_variables.find(HashString(name).GetHash());
          if (variable == resource->m_variables.end())
            break;
          const std::vector<uint8_t>& copy = resource->m_cpuCopies.at(variable->second.buffer.GetHash());
          float value = 0;
          std::memcpy(&value, copy.data() + variable->second.startOffset, sizeof value);
          return value;
        }
      // Reached for a file not in the table as well as for an unknown variable. The -1 only gives
      // the caller something to compare after the failure is recorded.
      ADD_FAILURE() << file << " has no " << name;
      return -1;
    }
    // The game's shaders and a white picture, in a tree of the test's, on the GPU.
    void StartOnGpu(int width, int height)
    {
      // The random suffix keeps test runs going on at the same time out of each other's folders.
      m_root = fs::temp_directory_path() / ("gf-post-" + std::to_string(std::random_device{}()));
      fs::create_directories(m_root);
      fs::copy(GameResources() + "Shaders", m_root / "Shaders");
      // 4 x 4 pixels of 4 bytes, all 255: opaque white. The picture and the shaders must be in
      // place before StartGraphics is given this folder as its resource root.
      Gpu::WritePng((m_root / "white.png").string(), 4, 4, std::vector<uint8_t>(4 * 4 * 4, 255));
      StartGraphics(width, height, Gpu::BackEnd::OpenGl, m_root.string() + "/");
      // Without this the swap chain would have no frame for Frame() to read back.
      m_graphics->GetDeviceManager()->m_swapChain->KeepPresentedFrames(true);
      // The painters draw with the screen matrices, so these must match the window's size.
      Camera::UpdateScreenMatrices(static_cast<float>(width), static_cast<float>(height), 0.1f, 1000.0f);
    }
    // Owned by the fixture. A test that deletes it early must also set it to null, or TearDown
    // would free it twice.
    PostProcessSystem* m_post = nullptr;
    fs::path m_root;
  };

  // The last pass of each chain ends in the back buffer. With depth of field on, the glow and tone
  // mapping results go to "frame" instead, because the depth of field pass still has to follow.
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
    // Takes the first list by value, so the shared lists stay unchanged for the other cases.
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
      // Each case starts a fresh game, so no target or configuration carries over. The system has
      // to be deleted before ShutDownCore() for the same reason as in TearDown.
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
    // Both effects are on in the configuration, yet the passes equal those of the case with both
    // off: an effect needs the system's flag as well as the configuration's.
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
    // Depth of field must be on, or the blur and DOF passes whose variables are read below would
    // not run.
    Make(false, true);
    m_post->SetDOF_Distance(7);
    m_post->SetDOF_Range(3);
    EXPECT_EQ(7.0f, m_post->GetDOF_Distance());
    Frame({m_post});
    // Each step is 2 to the power of the mip level, in pixels, over the screen's size: level 3
    // gives 8 / 320 = 0.025 across and 8 / 240 down, level 1 gives 2 / 320 and 2 / 240.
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
    // The shader's "far" is not the far plane but far / (far - near), here 1000 / 999.9, or about
    // 1.0001.
    EXPECT_FLOAT_EQ(1000.0f / (1000.0f - 0.1f), Variable("DOF.hlsl", "far"));
  }

  TEST_F(PostProcessSystemTest, AWindowWithNoWidthOrHeightSkipsTheFrame)
  {
    for (const std::array<int, 2> size : {std::array<int, 2>{0, 240}, std::array<int, 2>{320, 0}})
    {
      StartGame(320, 240, Gpu::BackEnd::Recording);
      Make(true, true);
      // Only the configuration changes; the graphics still run at 320 by 240. Each dimension is
      // set to zero on its own, so a check of just one of them would fail.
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

  // A white square of 20 pixels in the middle of 160 x 120: its pixels span x 70..89.
  TEST_F(PostProcessSystemTest, OnTheGpuAnEmissiveSquareGlowsBeyondItsEdgeAndWithoutGlowItDoesNot)
  {
    StartOnGpu(160, 120);
    Make(false, false);
    for (const bool emissive : {true, false})
    {
      Painter scene("backbuffer", kBlack, 20, 20, 0.5f, 0.5f);
      // In the second round the width is 0, so the glow target is cleared but stays empty while
      // the square in the back buffer is the same.
      Painter glow("glow", {0, 0, 0, 0}, emissive ? 20 : 0, 20, 0.5f, 0.5f);
      const Image image = Frame({&scene, &glow, m_post});
      // The bounds are inclusive: columns 93 to 96 and 63 to 66, rows 55 to 65. That makes 4 x 11
      // = 44 pixels a side and 88 in all, the number expected with glow.
      const int beyond = image.CountAbove(0, 8, 93, 55, 96, 65) + image.CountAbove(0, 8, 63, 55, 66, 65);
      EXPECT_EQ(255, image.At(80, 60)[0]) << "the square itself";
      if (emissive)
      {
        EXPECT_EQ(2 * 4 * 11, beyond) << "3 to 6 pixels beyond both edges are lit";
        if (beyond != 2 * 4 * 11)
          image.Keep("PostProcessSystemTest-glow");
      }
      else
      {
        EXPECT_EQ(0, beyond) << "no glow, no light beyond the edge";
      }
    }
  }

  // The left half of the frame white, the right black; the main depth is cleared to the far plane,
  // so every pixel is 1000 units away.
  TEST_F(PostProcessSystemTest, OnTheGpuDepthOfFieldBlursAnEdgeOutOfFocusAndKeepsItSharpInFocus)
  {
    StartOnGpu(160, 120);
    Make(false, true);
    // Only clears the glow target, so that no glow brightens the edge under test.
    Painter glow("glow", {0, 0, 0, 0});
    // With HDR off and depth of field on the chain starts from "frame", so the picture is painted
    // there. The white ends at column 79.
    Painter frame("frame", {0, 0, 0, 1}, 80, 120, 0.25f, 0.5f);
    struct Case
    {
      float focus, range;
      bool sharp;
    };
    // At 1000 units the first case focuses right on the picture; the second focuses at 5 with a
    // range of 2, leaving it far out of focus.
    for (const Case c : {Case{1000, 50, true}, Case{5, 2, false}})
    {
      m_post->SetDOF_Distance(c.focus);
      m_post->SetDOF_Range(c.range);
      const Image image = Frame({&glow, &frame, m_post});
      int greys = 0;
      // Ten columns on either side of the edge, along the middle row. Values from 21 to 234 count
      // as grey.
      for (int x = 70; x < 90; ++x)
        greys += image.At(x, 60)[0] > 20 && image.At(x, 60)[0] < 235;
      if (c.sharp)
      {
        EXPECT_GT(image.At(76, 60)[0], 240);
        EXPECT_LT(image.At(83, 60)[0], 15);
        EXPECT_LE(greys, 2) << "in focus the edge stays sharp";
      }
      else
      {
        EXPECT_GE(greys, 4) << "out of focus the edge is spread over greys";
      }
      // The same limits on the greys as above, so the picture is kept when that count is the one
      // that failed.
      if (c.sharp ? greys > 2 : greys < 4)
        image.Keep(c.sharp ? "PostProcessSystemTest-sharp" : "PostProcessSystemTest-blurred");
    }
  }

  TEST_F(PostProcessSystemTest, OnTheGpuAHigherExposureRaisesTheMeanLuminance)
  {
    StartOnGpu(160, 120);
    Make(true, false);
    Painter glow("glow", {0, 0, 0, 0});
    // A dim background with a white rectangle, painted into "hdr" because tone mapping reads the
    // scene from there when HDR is on.
    Painter hdr("hdr", {0.2f, 0.15f, 0.1f, 1}, 60, 40, 0.3f, 0.6f);
    // Starting at -1 asks the first, darkest picture for a mean above 0, so an all-black frame
    // fails.
    double previous = -1;
    for (const float exposure : {0.25f, 1.0f, 4.0f})
    {
      m_post->m_exposure = exposure;
      const Image image = Frame({&glow, &hdr, m_post});
      // The Rec. 709 luminance weights. They add up to 1, so the mean stays within 0 to 255 like
      // the channels.
      const double mean = 0.2126 * image.Mean(0) + 0.7152 * image.Mean(1) + 0.0722 * image.Mean(2);
      EXPECT_GT(mean, previous + 1.0) << "exposure " << exposure;
      previous = mean;
    }
    EXPECT_LT(previous, 255.0) << "tone mapped, not burnt white";
  }
}
