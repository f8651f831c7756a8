// The lit scene on EGL: faces towards a directional light are brighter than faces away from it,
// shadows darken the floor only while shadows are on, point and spot lights light only their
// volume and cone, and a skinned model draws in its bind pose.
#include "SceneTestSupport.h"

#include <cstdlib>
#include <vector>

#include "Core/GraphicsConfig.h"
#include "Core/Transform.h"
#include "GraphicsSystem/Components/DrawComponent.h"
#include "GraphicsSystem/Components/Light.h"
#include "GraphicsSystem/Renderers/SceneRenderSystem.h"

namespace GraphicsTest
{
  namespace
  {
    // A scene with the renderer, a camera and the objects; the default camera looks along +y
    // from (0, -6, 0).
    std::string Level(const std::string& objects,
                      const std::string& eye = "m_position=\"[0, -6, 0]\" m_rotX=\"1.5707963\"")
    {
      return "<Space m_name=\"Scene\">\n  <SceneRenderSystem/>\n"
             "  <GameObjectComposition m_name=\"Eye\"><Transform " + eye + "/><Camera/></GameObjectComposition>\n" +
             objects + "</Space>\n";
    }

    // Looking straight down on the floor from above the origin.
    const char* const kAbove = "m_position=\"[0, 0, 10]\"";

    const char* const kFloor =
        "  <GameObjectComposition m_name=\"Floor\"><Transform m_scale=\"10\"/>"
        "<DrawComponent m_mesh=\"plane.mesh\"/></GameObjectComposition>\n";

    std::vector<Rgb> Row(SceneFixture& scene, int y, int width)
    {
      std::vector<Rgb> row;
      for (int x = 0; x < width; ++x)
        row.push_back(scene.PixelAt(x, y));
      return row;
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
    const Rgb left = PixelAt(m_width / 2 - 10, m_height / 2), right = PixelAt(m_width / 2 + 10, m_height / 2);
    const Rgb sky = PixelAt(2, 2);
    EXPECT_GT(right.Sum(), left.Sum() + 150) << "lit " << right.Sum() << " unlit " << left.Sum();
    // The unlit face still shows the ambient part, and the sky is drawn behind the cube.
    EXPECT_GT(left.Sum(), 0);
    EXPECT_GT(sky.Sum(), 150);
    EXPECT_TRUE(Renderer()->GetDeferredTechnique().GetVisibleList().empty());
  }

  TEST_F(SceneLightingGpuTest, AFloorPixelInACubesShadowIsDarkerOnlyWhileShadowsAreOn)
  {
    // The sun falls slanted; the cube above the floor throws its shadow beside itself.
    const std::string level = Level(std::string(kFloor) +
                                        "  <GameObjectComposition m_name=\"Sun\"><Light m_type=\"0\" "
                                        "m_direction=\"[0.5, 0.3, -1]\" m_diffuse=\"[1, 1, 1]\"/></GameObjectComposition>\n"
                                        "  <GameObjectComposition m_name=\"Box\"><Transform m_position=\"[-1, -1, 1.5]\"/>"
                                        "<DrawComponent m_mesh=\"cube.mesh\"/></GameObjectComposition>\n",
                                    kAbove);
    StartScene(level);
    auto frame = [&](unsigned quality) {
      m_graphicsConfig->shadowQuality = quality;
      Frame();
      std::vector<Rgb> pixels;
      for (int y = 0; y < m_height; ++y)
        for (const Rgb& p : Row(*this, y, m_width))
          pixels.push_back(p);
      return pixels;
    };
    const std::vector<Rgb> shadowed = frame(1), plain = frame(0);
    int darker = 0, equal = 0;
    for (size_t i = 0; i < shadowed.size(); ++i)
    {
      darker += shadowed[i].Sum() + 120 < plain[i].Sum();
      equal += std::abs(shadowed[i].Sum() - plain[i].Sum()) <= 6;
    }
    // The shadow covers a patch of floor; everything else (the lit floor, the cube's top) is the
    // same with and without shadows.
    EXPECT_GT(darker, 20);
    EXPECT_GT(equal, static_cast<int>(shadowed.size()) * 3 / 4);
    // A floor pixel far from the cube stays lit by the sun.
    const Rgb litFar = PixelAt(m_width - 4, 4);
    EXPECT_EQ(Renderer()->GetShadowLight(), Object("Sun")->FindComponent<Light>());

    // A cube that casts no shadow leaves the floor as it is without shadows.
    Object("Box")->FindComponent<DrawComponent>()->m_shadowCaster = false;
    const std::vector<Rgb> noCaster = frame(1);
    int stillDarker = 0;
    for (size_t i = 0; i < noCaster.size(); ++i)
      stillDarker += noCaster[i].Sum() + 120 < plain[i].Sum();
    EXPECT_EQ(stillDarker, 0);
    EXPECT_GT(litFar.Sum(), 300);
  }

  TEST_F(SceneLightingGpuTest, APointLightLightsTheFloorInsideItsRadiusOnly)
  {
    StartScene(Level(std::string(kFloor) +
                         "  <GameObjectComposition m_name=\"Lamp\"><Transform m_position=\"[0, 0, 0.5]\"/>"
                         "<Light m_type=\"1\" m_radius=\"3\" m_diffuse=\"[3, 3, 3]\"/></GameObjectComposition>\n",
                     kAbove));
    Frame();
    // The view is about 11 units wide at the floor: 1 unit from the lamp is lit, 5 units is not.
    const float pixelsPerUnit = m_width / (2.0f * 10.0f * 0.41421356f * m_width / m_height);
    const Rgb inside = PixelAt(m_width / 2 + static_cast<int>(1.0f * pixelsPerUnit), m_height / 2);
    const Rgb outside = PixelAt(m_width / 2 + static_cast<int>(5.0f * pixelsPerUnit), m_height / 2);
    EXPECT_GT(inside.Sum(), outside.Sum() + 200) << inside.Sum() << " vs " << outside.Sum();
    // Outside the radius only the ambient part of the white floor remains.
    EXPECT_LT(outside.Sum(), 3 * 60);

    // Moved far off the screen, the lamp is culled and lights nothing.
    Object("Lamp")->FindComponent<Transform>()->SetTranslation(Vector3(0.0f, 200.0f, 0.5f));
    Frame();
    EXPECT_LT(PixelAt(m_width / 2 + static_cast<int>(1.0f * pixelsPerUnit), m_height / 2).Sum(), 3 * 60);
  }

  TEST_F(SceneLightingGpuTest, ASpotLightLightsItsConeOnly)
  {
    // Pointing straight down from 4 units up with a 15 to 20 degree cone: lit within about one unit.
    StartScene(Level(std::string(kFloor) +
                         "  <GameObjectComposition m_name=\"Spot\"><Transform m_position=\"[0, 0, 4]\"/>"
                         "<Light m_type=\"2\" m_radius=\"10\" m_innerAngle=\"15\" m_outerAngle=\"20\" "
                         "m_diffuse=\"[3, 3, 3]\"/></GameObjectComposition>\n",
                     kAbove));
    Frame();
    Frame();
    const float pixelsPerUnit = m_width / (2.0f * 10.0f * 0.41421356f * m_width / m_height);
    const Rgb inCone = PixelAt(m_width / 2 + static_cast<int>(0.5f * pixelsPerUnit), m_height / 2);
    const Rgb outOfCone = PixelAt(m_width / 2 + static_cast<int>(2.5f * pixelsPerUnit), m_height / 2);
    EXPECT_GT(inCone.Sum(), outOfCone.Sum() + 200) << inCone.Sum() << " vs " << outOfCone.Sum();
    EXPECT_LT(outOfCone.Sum(), 3 * 60);
    const Vector3 direction = Object("Spot")->FindComponent<Light>()->m_direction;
    EXPECT_NEAR(direction.z, -1.0f, 1e-5f);
  }

  TEST_F(SceneLightingGpuTest, ASkinnedModelDrawsInItsBindPose)
  {
    // The arm is a tube from y = 0 to y = 3; scaled by 3 and seen from above, it runs up the
    // middle of the screen.
    StartScene(Level(std::string(kSun) +
                         "  <GameObjectComposition m_name=\"Arm\"><Transform m_scale=\"3\"/>"
                         "<Skeleton m_skeletonFile=\"arm.skel\"/>"
                         "<DrawComponent m_mesh=\"arm.mesh\" m_skinned=\"1\"/></GameObjectComposition>\n",
                     "m_position=\"[0, 4.5, 14]\""));
    Frame();
    Frame();
    ASSERT_EQ(Renderer()->GetSkinnedTechnique().GetDrawList().size(), 1u);
    std::vector<Rgb> withArm;
    for (int y = 0; y < m_height; ++y)
      withArm.push_back(PixelAt(m_width / 2, y));
    Object("Arm")->FindComponent<DrawComponent>()->SetIsVisible(false);
    Frame();
    // Rows of the arm's length differ from the sky behind it; rows past its ends do not.
    const float rowsPerUnit = m_height / (2.0f * 14.0f * 0.41421356f);
    int covered = 0, spilled = 0;
    for (int y = 0; y < m_height; ++y)
    {
      const float worldY = 4.5f + (m_height / 2.0f - (y + 0.5f)) / rowsPerUnit;
      const bool onArm = worldY > 0.3f && worldY < 8.7f, offArm = worldY < -0.5f || worldY > 9.5f;
      const bool differs = std::abs(withArm[y].Sum() - PixelAt(m_width / 2, y).Sum()) > 30;
      covered += onArm && differs;
      spilled += offArm && differs;
      EXPECT_FALSE(onArm && !differs) << "row " << y << " (y = " << worldY << ") shows no arm";
    }
    EXPECT_GT(covered, 10);
    EXPECT_EQ(spilled, 0);
  }

  TEST_F(SceneLightingGpuTest, AFrameAfterARendererThatLeftDepthWritesOffIsStillLit)
  {
    StartScene(Level(std::string(kSun) +
                     "  <GameObjectComposition m_name=\"Box\"><Transform m_rotZ=\"0.7853982\" m_scale=\"2\"/>"
                     "<DrawComponent m_mesh=\"cube.mesh\"/></GameObjectComposition>\n"));
    Frame();
    const Rgb lit = PixelAt(m_width / 2 + 10, m_height / 2);
    // As the particle renderer leaves it at the end of a frame: depth test without writes.
    m_graphics->GetDeviceContext()->SetDepthReadOnly(m_graphics->GetMainDepth());
    Frame();
    const Rgb after = PixelAt(m_width / 2 + 10, m_height / 2);
    EXPECT_GT(lit.Sum(), 300);
    EXPECT_NEAR(after.Sum(), lit.Sum(), 6);
  }
}
