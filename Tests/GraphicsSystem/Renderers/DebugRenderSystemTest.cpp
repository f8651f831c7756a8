// The debug renderer: what a line and a sphere queue, which draws a frame issues, and on the GPU
// that the geometry shows in the frame it was queued for and is gone in the next.
#include "Renderers/RendererTestSupport.h"

#include "GraphicsSystem/Renderers/DebugRenderSystem.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"

namespace
{
  using namespace GraphicsTest;

  // Owns one debug renderer at a time and counts recorded draws by topology, which is how lines
  // and spheres are told apart.
  class DebugRenderSystemTest : public RendererFixture
  {
  protected:
    void TearDown() override
    {
      // Deleted while the graphics device still exists, since the base fixture's teardown comes
      // after it.
      if (m_debug)
        GF_DELETE(m_debug);
      RendererFixture::TearDown();
    }
    DebugRenderSystem* Make()
    {
      m_debug = GF_NEW(DebugRenderSystem)();
      return m_debug;
    }
    size_t DrawsOf(Gpu::D3D11_PRIMITIVE_TOPOLOGY topology) const
    {
      size_t n = 0;
      // The comparison adds 1 for a match and 0 otherwise.
      for (const Gpu::RecordedDraw& draw : Gpu::RecordedDraws())
        n += draw.topology == topology;
      return n;
    }
    DebugRenderSystem* m_debug = nullptr;
  };

  TEST_F(DebugRenderSystemTest, ALineQueuesTwoVerticesWithItsColourAsNormal)
  {
    StartGame(320, 240, Gpu::BackEnd::Recording);
    DebugRenderSystem* debug = Make();
    EXPECT_EQ(0, debug->m_priority);
    debug->DrawLine(Vector3(1, 2, 3), Vector3(4, 5, 6), GfColor(1, 0.5f, 0.25f, 0.1f), 0, 0, 0);
    ASSERT_EQ(2u, debug->GetLines().GetCount());
    const Vertex& from = debug->GetLines().GetVertices()[0];
    const Vertex& to = debug->GetLines().GetVertices()[1];
    // The eight values are position, normal and uv in turn. Red, green and blue travel in the
    // normal; the alpha of 0.1 has no place there and the uv stays zero.
    EXPECT_EQ((std::vector<float>{1, 2, 3, 1, 0.5f, 0.25f, 0, 0}),
              (std::vector<float>{from.position[0], from.position[1], from.position[2], from.normal[0], from.normal[1],
                                  from.normal[2], from.uv[0], from.uv[1]}));
    EXPECT_EQ((std::vector<float>{4, 5, 6}), (std::vector<float>{to.position[0], to.position[1], to.position[2]}));
    debug->DrawLine(Vector3(0, 0, 0), Vector3(1, 1, 1));
    // Each line adds two vertices, so index 3 is the end point of the second line.
    EXPECT_EQ(1.0f, debug->GetLines().GetVertices()[3].normal[1]) << "the short form draws white";

    const unsigned capacity = debug->GetLines().GetCapacity();
    Frame({debug});
    EXPECT_EQ(0u, debug->GetLines().GetCount());
    EXPECT_EQ(capacity, debug->GetLines().GetCapacity()) << "the buffer keeps its room";
  }

  TEST_F(DebugRenderSystemTest, ASphereIsScaledByItsRadiusThenMovedToItsCentre)
  {
    StartGame(320, 240, Gpu::BackEnd::Recording);
    DebugRenderSystem* debug = Make();
    debug->DrawSphere(Vector3(7, -2, 3), 2.5f);
    ASSERT_EQ(1u, debug->GetSpheres().size());
    const DebugRenderSystem::SphereRecord& sphere = *debug->GetSpheres().front();
    // Scale sits on the diagonal and the centre in the last row, unscaled. Moving first and
    // scaling afterwards would give 17.5, -5, 7.5 there instead of 7, -2, 3.
    const float expected[16] = {2.5f, 0, 0, 0, 0, 2.5f, 0, 0, 0, 0, 2.5f, 0, 7, -2, 3, 1};
    for (int i = 0; i < 16; ++i)
      EXPECT_FLOAT_EQ(expected[i], (&sphere.world._11)[i]) << i;
    EXPECT_EQ((std::vector<float>{1, 1, 1, 1}),
              (std::vector<float>{sphere.color.r, sphere.color.g, sphere.color.b, sphere.color.a}));
  }

  // Which draws a frame issues: one indexed triangle draw per sphere, one line-list draw for all
  // lines, none of either kind when nothing of it was queued.
  TEST_F(DebugRenderSystemTest, AFrameDrawsOnlyWhatWasQueued)
  {
    struct Case
    {
      int lines, spheres;
    };
    // Covers nothing, lines alone, spheres alone and both together. Each case starts its own core
    // and renderer, so nothing queued or recorded carries over.
    for (const Case c : {Case{0, 0}, Case{3, 0}, Case{0, 2}, Case{2, 3}})
    {
      StartGame(320, 240, Gpu::BackEnd::Recording);
      DebugRenderSystem* debug = Make();
      for (int i = 0; i < c.lines; ++i)
        debug->DrawLine(Vector3(0, 0, 0), Vector3(1, 0, 0));
      for (int i = 0; i < c.spheres; ++i)
        debug->DrawSphere(Vector3(0, 0, 0), 1);
      Gpu::RecordedDraws().clear();
      Frame({debug});
      EXPECT_EQ(c.lines ? 1u : 0u, DrawsOf(Gpu::D3D11_PRIMITIVE_TOPOLOGY_LINELIST)) << c.lines << " " << c.spheres;
      EXPECT_EQ(static_cast<size_t>(c.spheres), DrawsOf(Gpu::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST));
      // Three lines make one draw of 6 vertices, however many lines there are in it. A sphere is
      // always 918 indices, that is 306 triangles.
      for (const Gpu::RecordedDraw& draw : Gpu::RecordedDraws())
        EXPECT_EQ(draw.topology == Gpu::D3D11_PRIMITIVE_TOPOLOGY_LINELIST ? 2u * c.lines : 918u, draw.count);
      Gpu::RecordedDraws().clear();
      Frame({debug});
      EXPECT_TRUE(Gpu::RecordedDraws().empty()) << "the queue is emptied by the draw";
      GF_DELETE(m_debug);
      // Reset so that TearDown does not delete the same renderer again after the last case; the
      // core must also be shut down before the next case starts one.
      m_debug = nullptr;
      ShutDownCore();
    }
  }

  // The default camera stands at (0, 0, -4.5) and sees what lies further down -z.
  TEST_F(DebugRenderSystemTest, ALineAndASphereShowForTheirFrameOnly)
  {
    StartGame(160, 120, Gpu::BackEnd::OpenGl);
    DebugRenderSystem* debug = Make();
    // The line lies at the camera's height, so it lands on the middle rows of the 120, and it
    // reaches far enough to both sides to cross the whole picture.
    debug->DrawLine(Vector3(-50, 0, -10), Vector3(50, 0, -10), GfColor(1, 0, 0, 1), 0, 0, 0);
    debug->DrawSphere(Vector3(0, 3, -14), 1.5f, GfColor(0, 1, 0, 1), 0, 0);
    const Image first = Frame({debug});
    // Channel 0 is red and channel 1 green, so the two shapes can be counted apart. The line is
    // sought in rows 55 to 64 and the sphere in the rows above them, up to 54.
    const int redOnTheMiddleRows = first.CountAbove(0, 128, 0, 55, 159, 64);
    const int greenAboveTheLine = first.CountAbove(1, 128, 40, 0, 120, 54);
    if (redOnTheMiddleRows < 100 || greenAboveTheLine < 10)
      first.Keep("DebugRenderSystemTest-first");
    EXPECT_GE(redOnTheMiddleRows, 100) << "a line across the whole width";
    EXPECT_EQ(0, first.CountAbove(0, 128, 0, 0, 159, 40)) << "nothing red far from the line";
    EXPECT_GE(greenAboveTheLine, 10) << "the wire sphere above the line";
    EXPECT_LT(greenAboveTheLine, 40 * 54) << "a wire frame, not a filled disc";

    // Nothing is queued in between, so leftover red or green anywhere in the picture would mean
    // that the first frame's geometry was drawn twice or its image not cleared.
    const Image second = Frame({debug});
    EXPECT_EQ(0, second.CountAbove(0, 128, 0, 0, 159, 119));
    EXPECT_EQ(0, second.CountAbove(1, 128, 0, 0, 159, 119));
  }
}
