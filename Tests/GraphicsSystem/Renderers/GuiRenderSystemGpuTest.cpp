// The GUI renderer on EGL: a GUI element shows its texture times its tint whatever its lighting
// flag says, the scene renderer never draws it, scene objects in front of it hide it, a space
// without a scene renderer shows it through the default camera, and a skinned one draws in its
// bind pose.
#include "SceneTestSupport.h"

#include <cstdlib>
#include <string>

#include "GraphicsSystem/Renderers/GuiRenderSystem.h"

namespace GraphicsTest
{
  namespace
  {
    // The camera looks along +y from (0, -6, 0); no lights, so a lit surface shows only its
    // ambient part.
    std::string Level(const std::string& systems, const std::string& objects)
    {
      return "<Space m_name=\"Scene\">\n" + systems +
             "  <GameObjectComposition m_name=\"Eye\"><Transform m_position=\"[0, -6, 0]\" m_rotX=\"1.5707963\"/>"
             "<Camera/></GameObjectComposition>\n" +
             objects + "</Space>\n";
    }

    // A white cube (the default diffuse texture) at y, tinted orange.
    std::string Cube(const char* name, const char* flags, const char* y = "0", const char* scale = "2")
    {
      return std::string("<GameObjectComposition m_name=\"") + name + "\"><Transform m_position=\"[0, " + y +
             ", 0]\" m_scale=\"" + scale + "\"/><DrawComponent m_mesh=\"cube.mesh\" m_tint=\"[1, 0.5, 0.25]\" " +
             flags + "/></GameObjectComposition>\n";
    }

    const char* const kBoth = "  <SceneRenderSystem/>\n  <GuiRenderSystem/>\n";

    bool Near(const Rgb& pixel, const Rgb& expected, int tolerance)
    {
      return std::abs(pixel.r - expected.r) <= tolerance && std::abs(pixel.g - expected.g) <= tolerance &&
             std::abs(pixel.b - expected.b) <= tolerance;
    }

    const Rgb kOrange{255, 128, 64};
  }

  class GuiRenderSystemGpuTest : public SceneFixture
  {
  protected:
    // The file is written before the scene starts, when the resource tree is read.
    void Prepare(const std::string& name, const std::string& xml) { Write("Objects/" + name + ".xml", xml); }
    ObjectHandle Create(const std::string& name)
    {
      return m_sceneFactory->CreateGameObject((name + ".xml").c_str(), m_scene);
    }
  };

  TEST_F(GuiRenderSystemGpuTest, ALitGuiElementIsDrawnUnlit)
  {
    StartScene(Level(kBoth, Cube("Panel", "m_guiElement=\"1\" m_applyLighting=\"1\"")));
    Frame();
    const Rgb centre = PixelAt(m_width / 2, m_height / 2);
    EXPECT_TRUE(Near(centre, kOrange, 3)) << centre.r << " " << centre.g << " " << centre.b;
    // The cube is 2 units wide 5 units from the eye: the corner shows the sky.
    EXPECT_FALSE(Near(PixelAt(1, 1), kOrange, 40));
  }

  TEST_F(GuiRenderSystemGpuTest, TheSceneRendererAloneNeverDrawsAGuiElement)
  {
    Prepare("Plain", Cube("Plain", "m_applyLighting=\"1\""));
    Prepare("Panel", Cube("Panel", "m_guiElement=\"1\" m_applyLighting=\"1\""));
    StartScene(Level("  <SceneRenderSystem/>\n", ""));
    Frame();
    const Rgb sky = PixelAt(m_width / 2, m_height / 2);
    // The control: the same cube without the GUI flag is drawn by the scene (ambient only).
    ObjectHandle plain = Create("Plain");
    Frame();
    const Rgb lit = PixelAt(m_width / 2, m_height / 2);
    EXPECT_GT(std::abs(lit.Sum() - sky.Sum()), 60) << "the control cube is not seen";
    m_sceneFactory->MarkGocForDeletion(plain);
    m_sceneFactory->DestroyMarkedObjects();
    Create("Panel");
    Frame();
    const Rgb centre = PixelAt(m_width / 2, m_height / 2);
    EXPECT_TRUE(Near(centre, sky, 2)) << centre.r << " " << centre.g << " " << centre.b << " sky " << sky.r << " "
                                      << sky.g << " " << sky.b;
  }

  TEST_F(GuiRenderSystemGpuTest, AGuiPanelBehindASceneBoxIsHiddenWhereTheBoxIs)
  {
    // The panel (4 units wide) 2 units behind the origin, the box (1 unit) 2 units in front.
    Prepare("Front", Cube("Front", "m_guiElement=\"1\"", "-4", "0.5"));
    StartScene(Level(kBoth, Cube("Panel", "m_guiElement=\"1\"", "2", "4") +
                                "<GameObjectComposition m_name=\"Box\"><Transform m_position=\"[0, -2, 0]\"/>"
                                "<DrawComponent m_mesh=\"cube.mesh\" m_tint=\"[0.2, 0.9, 0.2]\"/></GameObjectComposition>\n"));
    Frame();
    const Rgb box = PixelAt(m_width / 2, m_height / 2);
    const Rgb beside = PixelAt(m_width / 2 + m_width / 5, m_height / 2);
    EXPECT_TRUE(Near(beside, kOrange, 3)) << beside.r << " " << beside.g << " " << beside.b;
    EXPECT_FALSE(Near(box, kOrange, 40)) << "the panel shows through the box";
    EXPECT_GT(box.g, box.r) << "the box's green tint";

    // In front of the box, the same panel covers it.
    Create("Front");
    Frame();
    const Rgb front = PixelAt(m_width / 2, m_height / 2);
    EXPECT_TRUE(Near(front, kOrange, 3)) << front.r << " " << front.g << " " << front.b;
  }

  TEST_F(GuiRenderSystemGpuTest, WithoutASceneRendererAPanelShowsThroughTheDefaultCamera)
  {
    // A menu's space: the GUI alone and no camera. The default camera at (0, 0, -4.5) sees along
    // -z with y up; the quad faces +z, towards it, and winds counter-clockwise as it sees it.
    StartScene("<Space m_name=\"Menu\">\n  <GuiRenderSystem/>\n"
               "  <GameObjectComposition m_name=\"Panel\"><Transform m_position=\"[0.5, 0, -9]\" m_scale=\"2\"/>"
               "<DrawComponent m_mesh=\"quad.mesh\" m_guiElement=\"1\" m_tint=\"[1, 0.5, 0.25]\"/>"
               "</GameObjectComposition>\n</Space>\n");
    Frame();
    // The panel is 2 units wide, moved half a unit right: the middle and a point right of it
    // are panel, a point as far left of the middle is not.
    const int step = m_width / 6;
    const Rgb centre = PixelAt(m_width / 2, m_height / 2), right = PixelAt(m_width / 2 + step, m_height / 2);
    EXPECT_TRUE(Near(centre, kOrange, 3)) << centre.r << " " << centre.g << " " << centre.b;
    EXPECT_TRUE(Near(right, kOrange, 3)) << right.r << " " << right.g << " " << right.b;
    EXPECT_EQ(PixelAt(m_width / 2 - step, m_height / 2).Sum(), 0) << "the cleared back buffer";
  }

  TEST_F(GuiRenderSystemGpuTest, ASkinnedGuiElementDrawsUnlitInItsBindPose)
  {
    // The arm is a tube from y = 0 to y = 3; scaled by 3 and seen from 14 units above, it runs up
    // the middle of the screen.
    StartScene("<Space m_name=\"Scene\">\n" + std::string(kBoth) +
               "  <GameObjectComposition m_name=\"Eye\"><Transform m_position=\"[0, 4.5, 14]\"/><Camera/>"
               "</GameObjectComposition>\n"
               "  <GameObjectComposition m_name=\"Arm\"><Transform m_scale=\"3\"/><Skeleton m_skeletonFile=\"arm.skel\"/>"
               "<DrawComponent m_mesh=\"arm.mesh\" m_skinned=\"1\" m_guiElement=\"1\" m_tint=\"[1, 0.5, 0.25]\"/>"
               "</GameObjectComposition>\n</Space>\n");
    Frame();
    const float rowsPerUnit = m_height / (2.0f * 14.0f * 0.41421356f);
    int covered = 0;
    for (int y = 0; y < m_height; ++y)
    {
      const float worldY = 4.5f + (m_height / 2.0f - (y + 0.5f)) / rowsPerUnit;
      const Rgb pixel = PixelAt(m_width / 2, y);
      if (worldY > 0.5f && worldY < 8.5f)
      {
        EXPECT_TRUE(Near(pixel, kOrange, 3)) << "row " << y << ": " << pixel.r << " " << pixel.g << " " << pixel.b;
        ++covered;
      }
      else if (worldY < -0.5f || worldY > 9.5f)
      {
        // Seen from above, the sky dome's lower half is orange too, but not the tint itself.
        EXPECT_FALSE(Near(pixel, kOrange, 8)) << "row " << y << " (y = " << worldY << ") past the arm's ends";
      }
    }
    EXPECT_GT(covered, 10);
  }
}
