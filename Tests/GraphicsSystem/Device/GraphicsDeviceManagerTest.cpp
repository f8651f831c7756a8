// The device manager and the adapter facts: refresh rates from display modes, the description,
// memory and the swap chain it asks for; and the whole start-up on EGL with real pixels.
#include <cstring>

#include "GraphicsTestSupport.h"

#include "GraphicsSystem/Device/RenderTargetManager.h"
#include "Platform/Gpu/GpuDxgi.h"
#include "Support/GfTest.h"

namespace
{
  using namespace GraphicsTest;

  class GraphicsDeviceManagerTest : public GraphicsFixture
  {
  protected:
    void TearDown() override
    {
      // The display description is global to the GPU layer and outlives the fixture, so it is put
      // back once the base has shut graphics down; otherwise the next test would start with this
      // one's adapter.
      GraphicsFixture::TearDown();
      Gpu::SetDisplayDescription(Gpu::DisplayDescription());
    }
  };

  Gpu::DXGI_MODE_DESC Mode(unsigned w, unsigned h, unsigned hz)
  {
    return {w, h, {hz, 1}, Gpu::DXGI_FORMAT_UNKNOWN, 0, 0};
  }

  TEST_F(GraphicsDeviceManagerTest, TheRefreshRateIsTheLastModeOfTheWindowSize)
  {
    struct Case
    {
      const char* what;
      std::vector<Gpu::DXGI_MODE_DESC> modes;
      bool hasOutput;
      unsigned numerator, denominator;
    };
    // In the second case the 1024x768 mode is skipped and the matching rates come as 75, 60, 144,
    // so the last one, 144, is kept. Without a match, a mode or an output the rate stays 0/1,
    // which keeps the denominator valid.
    const Case cases[] = {
        {"no mode of the size", {Mode(1024, 768, 60), Mode(640, 480, 75)}, true, 0, 1},
        {"several rates of the size", {Mode(320, 240, 75), Mode(1024, 768, 60), Mode(320, 240, 60), Mode(320, 240, 144)},
         true, 144, 1},
        {"no output", {Mode(320, 240, 60)}, false, 0, 1},
        {"no modes", {}, true, 0, 1},
    };
    for (const Case& c : cases)
    {
      Gpu::DisplayDescription display;
      display.description = "Probe adapter";
      // One byte short of 1024 MB (1024 * 1048576 = 1073741824), so the expected 1023 shows that
      // the size is rounded down to whole megabytes.
      display.dedicatedVideoMemory = 1073741823;
      display.modes = c.modes;
      display.hasOutput = c.hasOutput;
      Gpu::SetDisplayDescription(display);
      VideoCardInfo card;
      card.DiscoverProperties(320, 240);
      EXPECT_EQ(c.numerator, card.m_refreshNumerator) << c.what;
      EXPECT_EQ(c.denominator, card.m_refreshDenominator) << c.what;
      EXPECT_EQ(1023, card.m_videoMemoryMB) << c.what;
      EXPECT_STREQ("Probe adapter", card.m_description) << c.what;
    }
  }

  TEST_F(GraphicsDeviceManagerTest, TheDescriptionIsCutAtACharacterWithin127Bytes)
  {
    Gpu::DisplayDescription display;
    // The 126 letters leave room for one more byte, but the next character needs two. Cutting at
    // 127 would leave half of it, so the whole character is dropped and the length is 126.
    display.description = std::string(126, 'a') + "\xC3\xA9" + "tail";  // an é straddles byte 127
    Gpu::SetDisplayDescription(display);
    VideoCardInfo card;
    card.DiscoverProperties(320, 240);
    EXPECT_EQ(126u, std::strlen(card.m_description));

    Gpu::SetDisplayDescription(Gpu::DisplayDescription());
    // With the default description the same call files exactly one level 1 report, which is taken
    // here.
    card.DiscoverProperties(320, 240);
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::VideoCardInfo::DiscoverProperties", "go play a console"));
  }

  TEST_F(GraphicsDeviceManagerTest, TheSwapChainIsAskedForAsDescribed)
  {
    Gpu::DisplayDescription display;
    display.description = "Probe adapter";
    display.modes = {Mode(320, 240, 60), Mode(320, 240, 75)};
    // Must be set before StartGraphics, because the adapter's modes are read during start-up. The
    // 75 Hz mode is listed last for this size, so 75 is the rate expected in the swap chain.
    Gpu::SetDisplayDescription(display);
    StartGraphics(320, 240);
    GraphicsDeviceManager* manager = m_graphics->GetDeviceManager();
    ASSERT_NE(nullptr, manager->m_swapChain);
    Gpu::DXGI_SWAP_CHAIN_DESC desc;
    manager->m_swapChain->GetDesc(&desc);
    EXPECT_EQ(320u, desc.BufferDesc.Width);
    EXPECT_EQ(240u, desc.BufferDesc.Height);
    EXPECT_EQ(75u, desc.BufferDesc.RefreshRate.Numerator) << "vertical sync is on by default";
    EXPECT_EQ(Gpu::DXGI_FORMAT_R8G8B8A8_UNORM, desc.BufferDesc.Format);
    EXPECT_EQ(1u, desc.BufferCount);
    EXPECT_EQ(1u, desc.SampleDesc.Count);
    EXPECT_EQ(Gpu::DXGI_USAGE_RENDER_TARGET_OUTPUT, desc.BufferUsage);
    EXPECT_EQ(Gpu::DXGI_SWAP_EFFECT_DISCARD, desc.SwapEffect);
    EXPECT_EQ(Gpu::DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH, desc.Flags);
    EXPECT_EQ(1, desc.Windowed);
    EXPECT_EQ(0u, desc.OutputWindow);
    ASSERT_NE(nullptr, manager->m_featureLevels);
    // The order matters as well as the set: Direct3D tries the levels from first to last and takes
    // the first one it can create, so the highest comes first.
    const Gpu::D3D_FEATURE_LEVEL levels[4] = {Gpu::D3D_FEATURE_LEVEL_11_0, Gpu::D3D_FEATURE_LEVEL_10_1,
                                              Gpu::D3D_FEATURE_LEVEL_10_0, Gpu::D3D_FEATURE_LEVEL_9_3};
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(levels[i], manager->m_featureLevels[i]);
    EXPECT_EQ(4u, manager->m_featureLevelCount);

    Gpu::DXGI_SWAP_CHAIN_DESC noSync{};
    // Called directly to reach the other branches: full screen turns Windowed to 0, and without
    // vertical sync the rate is 0/1 although the display lists modes of this size.
    manager->CreateSwapChainDescription(noSync, 0, 320, 240, true, false);
    EXPECT_EQ(0u, noSync.BufferDesc.RefreshRate.Numerator);
    EXPECT_EQ(1u, noSync.BufferDesc.RefreshRate.Denominator);
    EXPECT_EQ(0, noSync.Windowed);
  }

  TEST_F(GraphicsDeviceManagerTest, OnEglAFramePresentsTheClearedBackBuffer)
  {
    StartGraphics(64, 48, Gpu::BackEnd::OpenGl);
    GraphicsDeviceManager* manager = m_graphics->GetDeviceManager();
    // The recording back-end renders no pixels, so the checks below mean something only on a real
    // device.
    ASSERT_FALSE(manager->m_device->IsRecording());
    EXPECT_NE(std::string::npos, std::string(manager->m_videoCard.m_description).find(manager->m_device->RendererName()));
    // Switched on before the frame is presented, since the pixels are read back after EndOfFrame.
    // No system is queued, so the frame holds nothing but the clear.
    manager->m_swapChain->KeepPresentedFrames(true);
    m_graphics->StartOfFrame();
    m_graphics->EndOfFrame();
    const std::vector<uint8_t>& frame = manager->m_swapChain->LastPresentedFrame();
    ASSERT_EQ(64u * 48u * 4u, frame.size());
    for (size_t i = 0; i < frame.size(); i += 4)
    {
      // Each pixel is four bytes, so i is its first channel and i + 3 its alpha. The assertion
      // stops at the first wrong pixel instead of reporting up to 3072 of them.
      ASSERT_EQ(0, frame[i]);
      ASSERT_EQ(255, frame[i + 3]);
    }
    // The main depth reads 1 everywhere after the clear.
    std::vector<uint8_t> depth;
    Gpu::ID3D11Resource* resource = nullptr;
    // GetResource hands out a counted reference, which the Release after the read gives back.
    m_graphics->GetMainDepth()->view->GetResource(&resource);
    ASSERT_TRUE(manager->m_device->ReadTexture(static_cast<Gpu::ID3D11Texture2D*>(resource), 0, depth));
    resource->Release();
    float value = 0;
    // The first four bytes of the read-back are one depth texel stored as a float.
    std::memcpy(&value, depth.data(), sizeof(float));
    EXPECT_EQ(1.0f, value);
    m_graphics->PySetResolution(32, 16);
    m_graphics->StartOfFrame();
    m_graphics->EndOfFrame();
    // Frames are still kept after the resize, and the size is now 32 * 16 * 4 = 2048 bytes, so the
    // presented buffer followed the new resolution.
    EXPECT_EQ(32u * 16u * 4u, manager->m_swapChain->LastPresentedFrame().size());
  }
}
