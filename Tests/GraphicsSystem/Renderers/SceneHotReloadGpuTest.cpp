// Editing a shader file of the running game: the next frames draw with the new program, and an
// edit that does not compile keeps the last good one on screen.
#include "SceneTestSupport.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "Support/GfTest.h"

namespace GraphicsTest
{
  class SceneHotReloadGpuTest : public SceneFixture
  {
  protected:
    // The game's watch, driven by the test: the file counts as changed, then frames of 0.25 s
    // pass until the resource manager reloads it.
    void Edit(const std::string& name, const std::string& text)
    {
      Write(name, text);
      m_edits->m_changed.push_back(PathOf(name));
      for (int frame = 0; frame < 3; ++frame)
      {
        m_resources->Update(nullptr);
        m_resources->EndOfFrame();
      }
      Frame();
    }

    ScriptedWatch* m_edits = nullptr;
  };

  TEST_F(SceneHotReloadGpuTest, AnEditedShaderDrawsTheNextFrameAndABrokenEditKeepsTheLastGoodOne)
  {
    StartScene("<Space m_name=\"Scene\">\n  <SceneRenderSystem/>\n"
               "  <GameObjectComposition m_name=\"Eye\"><Transform m_position=\"[0, -6, 0]\" m_rotX=\"1.5707963\"/>"
               "<Camera/></GameObjectComposition>\n"
               "  <GameObjectComposition m_name=\"Sun\"><Light m_type=\"0\" m_direction=\"[0, 1, 0]\" "
               "m_diffuse=\"[1, 1, 1]\"/></GameObjectComposition>\n"
               "  <GameObjectComposition m_name=\"Box\"><Transform m_scale=\"2\"/>"
               "<DrawComponent m_mesh=\"cube.mesh\"/></GameObjectComposition>\n</Space>\n");
    auto watch = std::make_unique<ScriptedWatch>();
    m_edits = watch.get();
    m_resources->SetDirectoryWatch(std::move(watch));
    m_resources->SetTimeStepSource([] { return 0.25f; });
    m_graphicsConfig->shadowQuality = 0;
    Frame();
    const Rgb before = PixelAt(m_width / 2, m_height / 2);
    EXPECT_GT(before.Sum(), 300);  // the lit face of the white cube

    // The final pass without shadows, edited to paint every lit object pure green.
    std::stringstream original;
    original << std::ifstream(PathOf("Shaders/FinalPassNoShadowing.hlsl")).rdbuf();
    std::string green = original.str();
    const std::string colourLine = "  output.colour = float4(lerp(colour, fogcolor, fog), 1.0);";
    const size_t at = green.find(colourLine);
    ASSERT_NE(at, std::string::npos);
    green.replace(at, colourLine.size(), "  output.colour = float4(0.0, 1.0, 0.0, 1.0);");
    Edit("Shaders/FinalPassNoShadowing.hlsl", green);
    EXPECT_TRUE(GfTest::TakeReports().empty());
    const Rgb edited = PixelAt(m_width / 2, m_height / 2);
    EXPECT_EQ(edited.r, 0);
    EXPECT_EQ(edited.g, 255);
    EXPECT_EQ(edited.b, 0);

    // A broken edit is reported and the green program stays.
    Edit("Shaders/FinalPassNoShadowing.hlsl", green + "\nthis does not compile\n");
    const std::vector<GfTest::Report> reports = GfTest::TakeReports();
    ASSERT_FALSE(reports.empty());
    for (const GfTest::Report& report : reports)
      EXPECT_EQ(report.message.find("Shader Compilation Error: "), 0u) << report.message;
    const Rgb kept = PixelAt(m_width / 2, m_height / 2);
    EXPECT_EQ(kept.g, 255);
    EXPECT_EQ(kept.r, 0);
  }
}
