// The GL back-end on EGL with real pixels: clears, a triangle through a constant buffer placed as
// Direct3D places it, float targets read back exactly.
#include <cstring>

#include "GpuTestSupport.h"

namespace
{
  using namespace GpuTest;

  class GpuGlTest : public GlDeviceTest
  {
  };

  TEST_F(GpuGlTest, AClearColourReadsBack)
  {
    Target target;
    MakeTarget(target, 4, 4, DXGI_FORMAT_R8G8B8A8_UNORM);
    const float colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    m_context->ClearRenderTargetView(target.view, colour);
    const std::vector<uint8_t> pixels = Read(target.texture);
    ASSERT_EQ(64u, pixels.size());
    for (size_t i = 0; i < 16; ++i)
    {
      EXPECT_EQ(255, pixels[i * 4 + 0]);
      EXPECT_NEAR(128, pixels[i * 4 + 1], 1);
      EXPECT_EQ(0, pixels[i * 4 + 2]);
      EXPECT_EQ(255, pixels[i * 4 + 3]);
    }
  }
}
