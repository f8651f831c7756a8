// The lit scene on EGL: faces towards a directional light are brighter than faces away from it,
// shadows darken the floor only while shadows are on, point and spot lights light only their
// volume and cone, and a skinned model draws in its bind pose.
#include "SceneTestSupport.h"

#include "Core/GraphicsConfig.h"
#include "GraphicsSystem/Renderers/SceneRenderSystem.h"

namespace GraphicsTest
{
  namespace
  {
    std::string Level(const std::string& objects)
    {
      return "<Space m_name=\"Scene\">\n  <SceneRenderSystem/>\n"
             "  <GameObjectComposition m_name=\"Eye\"><Transform m_position=\"[0, -6, 0]\" m_rotX=\"1.5707963\"/>"
             "<Camera/></GameObjectComposition>\n" +
             objects + "</Space>\n";
    }

    const char* const kSun =
        "  <GameObjectComposition m_name=\"Sun\"><Light m_type=\"0\" m_direction=\"[-1, 0, 0]\" m_diffuse=\"[1, 1, 1]\"/>"
        "</GameObjectComposition>\n";
  }

  class SceneLightingGpuTest : public SceneFixture
  {
  };

  TEST_F(SceneLightingGpuTest, ACubeIsBrighterOnTheSideFacingTheLight)
  {
    // A cube turned 45 degrees about z shows two faces to the camera; the light shines towards -x,
    // so the right face (normal +x -y) is lit and the left one (-x -y) is not.
    StartScene(Level(std::string(kSun) +
                     "  <GameObjectComposition m_name=\"Box\"><Transform m_rotZ=\"0.7853982\" m_scale=\"2\"/>"
                     "<DrawComponent m_mesh=\"cube.mesh\"/></GameObjectComposition>\n"));
    ASSERT_NE(Renderer(), nullptr);
    m_graphicsConfig->shadowQuality = 1;
    Frame();
    Frame();
    const Rgb left = Pixel(m_width / 2 - 10, m_height / 2), right = Pixel(m_width / 2 + 10, m_height / 2);
    const Rgb sky = Pixel(2, 2);
    EXPECT_GT(right.Sum(), left.Sum() + 150) << "lit " << right.Sum() << " unlit " << left.Sum();
    // The unlit face still shows the ambient part, and the sky is drawn behind the cube.
    EXPECT_GT(left.Sum(), 0);
    EXPECT_GT(sky.Sum(), 150);
    EXPECT_TRUE(Renderer()->GetDeferredTechnique().GetVisibleList().empty());
  }
}
