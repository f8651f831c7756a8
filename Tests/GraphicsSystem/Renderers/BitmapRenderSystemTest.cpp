// The bitmap renderer: layer order, placement after a resize, bitmaps that are destroyed, the
// overlay's keys and frame-rate line, and on the GPU where a bitmap lands and how it blends.
#include "Renderers/RendererTestSupport.h"

#include <filesystem>
#include <random>

#include "Core/CoreEvents.h"
#include "GraphicsSystem/Device/GraphicsEvents.h"
#include "GraphicsSystem/Renderers/BitmapRenderSystem.h"
#include "GraphicsSystem/Resources/MeshResource.h"
#include "GraphicsSystem/Resources/Vertex.h"
#include "GraphicsSystem/Text/TextRenderer.h"
#include "Input/InputEvents.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"

namespace
{
  using namespace GraphicsTest;
  namespace fs = std::filesystem;

  // Owns the system and the bitmaps a test makes. Bitmaps reach the system through its event
  // handlers, called directly, so no space or game object is needed.
  class BitmapRenderSystemTest : public RendererFixture
  {
  protected:
    void TearDown() override
    {
      // The system goes before the bitmaps because its list holds plain pointers to them, and both
      // go before the base fixture takes the graphics down.
      if (m_system)
        GF_DELETE(m_system);
      for (BitmapComponent* bitmap : m_bitmaps)
        GF_DELETE(bitmap);
      RendererFixture::TearDown();
      if (!m_root.empty())
        fs::remove_all(m_root);
    }
    BitmapRenderSystem* Make()
    {
      m_system = GF_NEW(BitmapRenderSystem)();
      return m_system;
    }
    // Feeds the system a creation event as the engine would, so Make must have been called. The x
    // and y passed in are fractions of the screen; the handler replaces m_x and m_y with pixels,
    // which the tests then read.
    BitmapComponent* Created(unsigned depth, int width = 200, int height = 100, float x = 0.5f, float y = 0.5f,
                             const char* texture = "cb.png")
    {
      BitmapComponent* bitmap = GF_NEW(BitmapComponent)();
      bitmap->m_depth = depth;
      bitmap->m_width = width, bitmap->m_height = height, bitmap->m_x = x, bitmap->m_y = y;
      bitmap->m_texture = HashString(texture);
      m_bitmaps.push_back(bitmap);
      ComponentLifetimeEvent event(ObjectHandle(), bitmap);
      m_system->OnBitmapCreated(&event);
      return bitmap;
    }
    // The game's shaders, font and panel, and a white picture, in a tree of the test's.
    void StartWithWhitePicture(int width, int height)
    {
      m_root = fs::temp_directory_path() / ("gf-bitmaps-" + std::to_string(std::random_device{}()));
      fs::create_directories(m_root);
      fs::copy(GameResources() + "Shaders", m_root / "Shaders");
      for (const char* file : {"fontdata.txt", "font.dds", "cb.png"})
        fs::copy_file(GameResources() + "Generated/" + file, m_root / file);
      // 4 by 4 pixels of four bytes, all 255, so what is drawn shows the blending alone and not
      // the picture's content.
      Gpu::WritePng((m_root / "white.png").string(), 4, 4, std::vector<uint8_t>(4 * 4 * 4, 255));
      StartGraphics(width, height, Gpu::BackEnd::OpenGl, m_root.string() + "/");
      m_graphics->GetDeviceManager()->m_swapChain->KeepPresentedFrames(true);
    }
    BitmapRenderSystem* m_system = nullptr;
    std::vector<BitmapComponent*> m_bitmaps;
    fs::path m_root;
  };

  TEST_F(BitmapRenderSystemTest, BitmapsAreDrawnByLayerAndInCreationOrderWithinOne)
  {
    StartGame(800, 600, Gpu::BackEnd::Recording);
    Make();
    EXPECT_EQ(1, m_system->m_priority);
    BitmapComponent* a = Created(2);
    BitmapComponent* b = Created(1);
    BitmapComponent* c = Created(1);
    BitmapComponent* d = Created(3);
    // The depths are 2, 1, 1 and 3 for a, b, c and d. The lower layer comes first, and b stays
    // ahead of c because it was created earlier.
    EXPECT_EQ((std::list<BitmapComponent*>{b, c, a, d}), m_system->GetBitmaps());
    EXPECT_EQ(300.0f, a->m_x) << "placed from its fractions when created";
    // Only the list entry goes away; the bitmap itself stays in m_bitmaps and is freed by
    // TearDown.
    ComponentLifetimeEvent destroyed(ObjectHandle(), c);
    m_system->OnBitmapDestroyed(&destroyed);
    EXPECT_EQ((std::list<BitmapComponent*>{b, a, d}), m_system->GetBitmaps()) << "a destroyed bitmap leaves the list";
  }

  TEST_F(BitmapRenderSystemTest, AResizePlacesBitmapsByTheirFractionsAgain)
  {
    StartGame(800, 600, Gpu::BackEnd::Recording);
    Make();
    BitmapComponent* bitmap = Created(1);
    const float backgroundX = m_system->GetBackground().m_x;
    GraphicsEvent resize(1024, 768);
    m_system->OnResolutionChanged(&resize);
    // The fraction marks the bitmap's centre: 0.5 * 1024 - 200 / 2 = 412 across and 0.5 * 768 -
    // 100 / 2 = 334 down. At 800 wide the same sum gave 300, so the fractions must survive the
    // first placement.
    EXPECT_EQ(412.0f, bitmap->m_x);
    EXPECT_EQ(334.0f, bitmap->m_y);
    EXPECT_EQ(1024, bitmap->m_screenWidth);
    EXPECT_EQ(backgroundX, m_system->GetBackground().m_x) << "the overlay keeps its place";
  }

  TEST_F(BitmapRenderSystemTest, TheOverlayIsToggledAndEditedFromKeys)
  {
    StartGame(800, 600, Gpu::BackEnd::Recording);
    Make();
    EXPECT_EQ(4u, m_system->GetLines().size());
    EXPECT_EQ(0u, m_system->GetLines()[0].find("Graphics Card: "));
    EXPECT_EQ(0u, m_system->GetLines()[1].find("Video Memory: "));
    struct Step
    {
      unsigned button, state;
      bool shown;
      std::vector<std::string> typed;  // the lines from index 3 on
    };
    // The steps run on one system and build on each other, so a row's expected text includes what
    // earlier rows typed, and one failing row can make later ones fail too. Code 148 toggles the
    // overlay, 145 deletes the last character and 154 opens a new line. Letters arrive as capitals
    // and are stored in lower case.
    const Step steps[] = {
        {'A', 1, false, {">"}},          // hidden: typing does nothing
        {148, 0, false, {">"}},          // a release, or a pad's press, is not a key press
        {148, 1, true, {">"}},           // the grave accent shows it
        {'H', 1, true, {">h"}},          {'I', 1, true, {">hi"}},
        {32, 1, true, {">hi "}},         {'3', 1, true, {">hi "}},  // keys other than letters do nothing
        {145, 1, true, {">hi"}},         {145, 1, true, {">h"}},
        {145, 1, true, {">"}},           {145, 1, true, {">"}},     // the prompt stays
        {'Q', 0, true, {">"}},           {154, 1, true, {">", ">"}},
        {'Z', 1, true, {">", ">z"}},     {148, 1, false, {">", ">z"}},
        {'Y', 1, false, {">", ">z"}},    {148, 1, true, {">", ">z"}},  // typed text survives hiding
    };
    for (const Step& step : steps)
    {
      m_system->HandleKey(step.button, step.state);
      EXPECT_EQ(step.shown, m_system->IsOverlayShown()) << step.button;
      EXPECT_EQ(step.typed, std::vector<std::string>(m_system->GetLines().begin() + 3, m_system->GetLines().end()))
          << step.button << " " << step.state;
    }
    EXPECT_EQ(100.0f, m_system->GetLineOffset()) << "each Enter moves the next line 20 pixels lower";
    // The four lines from the start plus the one that Enter opened; each line has its own
    // sentence.
    EXPECT_EQ(5u, m_system->GetSentences().size());
    EXPECT_EQ(256u, m_system->GetSentences()[4]->capacity);
  }

  TEST_F(BitmapRenderSystemTest, KeyEventsReachTheOverlayByTheirButtonAndState)
  {
    StartGame(800, 600, Gpu::BackEnd::Recording);
    Make();
    HardwareInputEvent key;
    key.button = 148, key.buttonState = 1;
    m_system->OnKey(&key);
    EXPECT_TRUE(m_system->IsOverlayShown());
    key.button = 'W';
    m_system->OnKey(&key);
    EXPECT_EQ(">w", m_system->GetLines()[3]);
    key.buttonState = 0;
    m_system->OnKey(&key);
    EXPECT_EQ(">w", m_system->GetLines()[3]) << "a pad's press (state 0) never reaches the console";
    // A plain event carries no button or state, so the handler has to cope with their absence
    // instead of reading them blindly.
    BaseEvent other(nullptr);
    m_system->OnKey(&other);
    EXPECT_EQ(">w", m_system->GetLines()[3]) << "an event without the members changes nothing";
  }

  TEST_F(BitmapRenderSystemTest, ATypedLineStopsAtItsSentencesRoom)
  {
    StartGame(800, 600, Gpu::BackEnd::Recording);
    Make();
    m_system->HandleKey(148, 1);
    m_system->HandleKey(154, 1);
    for (int i = 0; i < 300; ++i)
      m_system->HandleKey('K', 1);
    EXPECT_EQ(256u, m_system->GetLines()[4].size());
    EXPECT_TRUE(GfTest::TakeReports().empty()) << "no report for every key past the end";
  }

  TEST_F(BitmapRenderSystemTest, TheFrameRateLineIsFormattedAtEveryUpdate)
  {
    StartGame(800, 600, Gpu::BackEnd::Recording);
    Make();
    UpdateEvent update;
    m_system->Update(&update);
    // -1 is the value before anything has set a frame rate; it is formatted like any other number.
    EXPECT_EQ("FPS: -1.00", m_system->GetLines()[2]);
    m_system->m_fps = 59.94f;
    m_system->Update(&update);
    EXPECT_EQ("FPS: 59.94", m_system->GetLines()[2]);
    m_system->m_fps = 1.0e9f;
    m_system->Update(&update);
    // The full text would be "FPS: 1000000000.00". The prefix with its space takes 5 characters,
    // which leaves 6 digits of the number.
    EXPECT_EQ("FPS: 100000", m_system->GetLines()[2]) << "cut to the line's 11 characters, never past them";
  }

  TEST_F(BitmapRenderSystemTest, DrawingAfterDeInitDrawsNoOverlay)
  {
    StartGame(320, 240, Gpu::BackEnd::Recording);
    Make();
    m_system->HandleKey(148, 1);
    // Cleared just before the frame, so the count holds this frame's draws alone.
    Gpu::RecordedDraws().clear();
    Frame({m_system});
    EXPECT_EQ(5u, Gpu::RecordedDraws().size()) << "the panel and four lines";
    m_system->DeInit();
    Gpu::RecordedDraws().clear();
    Frame({m_system});
    EXPECT_TRUE(Gpu::RecordedDraws().empty()) << "the sentences are gone, and so is the overlay";
  }

  TEST_F(BitmapRenderSystemTest, OnTheGpuABitmapCoversItsBoxAndItsAlphaBlends)
  {
    StartWithWhitePicture(160, 120);
    Make();
    BitmapComponent* bitmap = Created(1, 40, 20, 0.25f, 0.25f, "white.png");
    EXPECT_EQ(20.0f, bitmap->m_x);
    EXPECT_EQ(20.0f, bitmap->m_y);
    const Image opaque = Frame({m_system});
    // The box is 40 by 20 pixels with its corner at (20, 20), hence columns 20 to 59 and rows 20
    // to 39. The lower bound of 38 * 18 forgives a missing pixel on every side, and the upper one
    // allows 120 stray pixels, about one ring around the box.
    const int inside = opaque.CountAbove(0, 200, 20, 20, 59, 39);
    const int everywhere = opaque.CountAbove(0, 200, 0, 0, 159, 119);
    EXPECT_GE(inside, 38 * 18);
    EXPECT_LE(everywhere - inside, 2 * (40 + 20)) << "nothing beyond a pixel around the box";
    if (inside < 38 * 18 || everywhere - inside > 120)
      opaque.Keep("BitmapRenderSystemTest-opaque");

    bitmap->SetAlpha(0.5f);
    const Image half = Frame({m_system});
    const int r = half.At(40, 30)[0];
    // The pixel is the middle of the box. Half of 255 over black is 127.5, and the tolerance of 3
    // absorbs rounding on the GPU.
    EXPECT_NEAR(128, r, 3) << "half of white over black";
  }
}
