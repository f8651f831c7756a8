// Bitmap components: placing by screen fractions, the quad's corners and when it is sent again,
// resizing from a script, and copies that never share a quad.
#include "Renderers/RendererTestSupport.h"

#include "Core/CoreEvents.h"
#include "GraphicsSystem/Components/BitmapComponent.h"
#include "GraphicsSystem/Resources/MeshResource.h"
#include "GraphicsSystem/Resources/Vertex.h"
#include "Utilities/Allocator.h"

namespace
{
  using namespace GraphicsTest;

  // These tests place bitmaps on an 800 by 600 screen with a recording back end, then read the
  // quad's vertices and the journal of device calls. Initialize turns screen fractions into a top
  // left pixel position and provides the quad, and UpdateBuffers fills its corners for a given
  // place, so a test calls them in that order before it looks at corners. The fixture owns every
  // bitmap made through Make and deletes them before the renderer goes down.
  class BitmapComponentTest : public RendererFixture
  {
  protected:
    void TearDown() override
    {
      for (BitmapComponent* bitmap : m_made)
        GF_DELETE(bitmap);
      RendererFixture::TearDown();
    }
    BitmapComponent* Make()
    {
      m_made.push_back(GF_NEW(BitmapComponent)());
      return m_made.back();
    }
    static std::vector<float> Corner(BitmapComponent& bitmap, int i)
    {
      // The quad has to exist, so Initialize comes first. The result is x, y, u and v of one
      // vertex.
      const Vertex* v = reinterpret_cast<const Vertex*>(bitmap.GetQuad()->VertexBytes(i));
      return {v->position[0], v->position[1], v->uv[0], v->uv[1]};
    }
    std::vector<BitmapComponent*> m_made;
  };

  TEST_F(BitmapComponentTest, PlacedByFractionsOfTheScreenWithCornersAroundTheCentre)
  {
    StartGame(800, 600, Gpu::BackEnd::Recording);
    BitmapComponent* bitmap = Make();
    EXPECT_EQ(0x6269746Du, bitmap->GetTypeCode());
    bitmap->Initialize(HashString("cb.png"), 200, 100, 0.5f, 0.5f);
    // Half the screen less half the size: 800 * 0.5 - 100 = 300 across and 600 * 0.5 - 50 = 250
    // down.
    EXPECT_EQ(300.0f, bitmap->m_x);
    EXPECT_EQ(250.0f, bitmap->m_y);
    ASSERT_NE(nullptr, bitmap->GetQuad());
    bitmap->UpdateBuffers(300, 250);
    // Vertices are measured from the screen centre with y upwards: left is 300 - 400 = -100 and
    // top is 300 - 250 = 50. The two triangles share the bottom right and top left corners, and v
    // is 0 at the top.
    const std::vector<std::vector<float>> expected = {{-100, -50, 0, 1}, {-100, 50, 0, 0}, {100, -50, 1, 1},
                                                      {100, -50, 1, 1},  {-100, 50, 0, 0}, {100, 50, 1, 0}};
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(expected[i], Corner(*bitmap, i)) << i;
    EXPECT_NE(nullptr, bitmap->GetTexture()) << "the texture was loaded by name";
  }

  TEST_F(BitmapComponentTest, AnOddWidthIsHalvedDownAndASecondInitializeKeepsThePosition)
  {
    StartGame(800, 600, Gpu::BackEnd::Recording);
    BitmapComponent* bitmap = Make();
    bitmap->Initialize(HashString("cb.png"), 101, 100, 0.5f, 0.5f);
    // 101 / 2 is 50 in whole numbers, so x is 400 - 50 = 350 and not 349.5.
    EXPECT_EQ(350.0f, bitmap->m_x);
    MeshResource* quad = bitmap->GetQuad();
    bitmap->Initialize(HashString("cb.png"), 10, 10, 0.1f, 0.1f);
    // Placing it afresh would give 800 * 0.1 - 5 = 75. Only the anchor takes the new value.
    EXPECT_EQ(350.0f, bitmap->m_x);
    EXPECT_EQ(0.1f, bitmap->m_anchorX);
    EXPECT_EQ(quad, bitmap->GetQuad()) << "the quad is kept, not leaked";
  }

  TEST_F(BitmapComponentTest, DrawingTwiceAtOnePlaceSendsTheQuadOnce)
  {
    StartGame(800, 600, Gpu::BackEnd::Recording);
    BitmapComponent* bitmap = Make();
    bitmap->Initialize(HashString("cb.png"), 20, 20, 0.5f, 0.5f);
    // Counts are compared as differences, so whatever Initialize wrote to the journal does not
    // matter.
    const size_t before = JournalCount("Unmap 336");
    bitmap->UpdateBuffers(10, 10);
    bitmap->UpdateBuffers(10, 10);
    const size_t once = JournalCount("Unmap 336");
    bitmap->UpdateBuffers(11, 10);
    EXPECT_EQ(1u, once - before);
    EXPECT_EQ(1u, JournalCount("Unmap 336") - once) << "a new place sends it again";
    // The left edge is now 11 - 400 = -389, so the new place reached the vertices.
    EXPECT_EQ(-389.0f, Corner(*bitmap, 0)[0]);
  }

  TEST_F(BitmapComponentTest, ResizingFromAScriptMovesByTheNewSize)
  {
    StartGame(800, 600, Gpu::BackEnd::Recording);
    BitmapComponent* bitmap = Make();
    bitmap->Initialize(HashString("cb.png"), 20, 20, 0.5f, 0.5f);
    bitmap->UpdateSizeAndPosition(0.25f, 0.75f, Vector3(64, 32, 7));
    EXPECT_EQ(64, bitmap->m_width);
    EXPECT_EQ(32, bitmap->m_height);
    // 800 * 0.25 - 32 = 168 and 600 * 0.75 - 16 = 434, both using the new size. The stored anchor
    // keeps the value from Initialize.
    EXPECT_EQ(168.0f, bitmap->m_x);
    EXPECT_EQ(434.0f, bitmap->m_y);
    EXPECT_EQ(0.5f, bitmap->m_anchorX);
  }

  TEST_F(BitmapComponentTest, ACopyHasItsOwnQuad)
  {
    StartGame(800, 600, Gpu::BackEnd::Recording);
    BitmapComponent* bitmap = Make();
    bitmap->Initialize(HashString("cb.png"), 20, 20, 0.5f, 0.5f);
    bitmap->m_depth = 4;
    BitmapComponent* copy = Make();
    *copy = *bitmap;
    EXPECT_EQ(4u, copy->m_depth);
    // TearDown deletes both components, so a quad carried over by the assignment would have two
    // owners.
    EXPECT_EQ(nullptr, copy->GetQuad());
    copy->Initialize(copy->m_texture, 20, 20, 0.5f, 0.5f);
    EXPECT_NE(bitmap->GetQuad(), copy->GetQuad());
  }
}
