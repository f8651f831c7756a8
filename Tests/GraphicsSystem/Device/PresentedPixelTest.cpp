// What the player sees, as a script reads it: pixels of the last presented frame from the
// top-left, red, green and blue from 0 to 1, and -1 where there is no such pixel or no kept frame.
#include "Renderers/SceneTestSupport.h"

#include "GraphicsSystem/Device/GraphicsSuperSystem.h"
#include "Support/GfTest.h"

namespace GraphicsTest
{
  class PresentedPixelTest : public SceneFixture
  {
  protected:
    // A white box lit from the eye, above the middle of the frame.
    void StartBoxAbove()
    {
      StartScene("<Space m_name=\"Scene\">\n  <SceneRenderSystem/>\n"
                 "  <GameObjectComposition m_name=\"Eye\"><Transform m_position=\"[0, -6, 0]\" m_rotX=\"1.5707963\"/>"
                 "<Camera/></GameObjectComposition>\n"
                 "  <GameObjectComposition m_name=\"Sun\"><Light m_type=\"0\" m_direction=\"[0, 1, 0]\" "
                 "m_diffuse=\"[1, 1, 1]\"/></GameObjectComposition>\n"
                 "  <GameObjectComposition m_name=\"Box\"><Transform m_position=\"[0, 0, 1.2]\"/>"
                 "<DrawComponent m_mesh=\"cube.mesh\"/></GameObjectComposition>\n</Space>\n");
      m_graphicsConfig->shadowQuality = 0;
      Frame();
    }
    static bool White(const Vector3& p) { return p.x > 0.8f && p.y > 0.8f && p.z > 0.8f; }
  };

  TEST_F(PresentedPixelTest, TheTopOfTheFrameIsRowZero)
  {
    StartBoxAbove();
    const unsigned middle = static_cast<unsigned>(m_width / 2);
    const Vector3 above = m_graphics->PyGetPresentedPixel(middle, static_cast<unsigned>(m_height / 4));
    const Vector3 below = m_graphics->PyGetPresentedPixel(middle, static_cast<unsigned>(m_height * 3 / 4));
    EXPECT_TRUE(White(above)) << above.x << " " << above.y << " " << above.z;
    EXPECT_FALSE(White(below)) << below.x << " " << below.y << " " << below.z;
    const Rgb raw = PixelAt(static_cast<int>(middle), m_height / 4);
    EXPECT_FLOAT_EQ(above.x, raw.r / 255.0f);
    EXPECT_FLOAT_EQ(above.y, raw.g / 255.0f);
    EXPECT_FLOAT_EQ(above.z, raw.b / 255.0f);
    EXPECT_TRUE(GfTest::TakeReports().empty());
  }

  TEST_F(PresentedPixelTest, OutsideTheFrameEveryChannelIsMinusOne)
  {
    StartBoxAbove();
    const unsigned w = static_cast<unsigned>(m_width), h = static_cast<unsigned>(m_height);
    for (const auto& [x, y] : {std::pair{w, 0u}, std::pair{0u, h}, std::pair{w + 100, h + 100}})
    {
      const Vector3 p = m_graphics->PyGetPresentedPixel(x, y);
      EXPECT_EQ(p.x, -1.0f) << x << "," << y;
      EXPECT_EQ(p.y, -1.0f) << x << "," << y;
      EXPECT_EQ(p.z, -1.0f) << x << "," << y;
    }
    EXPECT_GE(m_graphics->PyGetPresentedPixel(w - 1, h - 1).x, 0.0f);
  }
}
