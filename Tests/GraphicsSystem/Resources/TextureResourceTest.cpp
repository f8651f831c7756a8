// The "Texture" factory over a loader that stands in for the device: one load per name, a null
// view with two reports when a file does not load, and hot reloads that keep the last good view.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GraphicsSystem/Resources/TextureResource.h"
#include "GraphicsTestSupport.h"
#include "Support/GfTest.h"
#include "Utilities/ErrorReport.h"

namespace GraphicsTest
{
  namespace
  {
    // "Decodes" files that start with "image": the view is a number naming the load; other files
    // fail with the device's report.
    class FakeDevice : public TextureLoader
    {
    public:
      // Installs itself as the global loader and takes itself out on destruction, so no pointer to
      // a dead device stays behind. Two of these at once would replace each other.
      FakeDevice() { SetTextureLoader(this); }
      ~FakeDevice() override { SetTextureLoader(nullptr); }

      void* CreateTextureFromFile(const char* path) override
      {
        // Counted before the file is opened, so failed loads count as well.
        ++loads;
        std::ifstream file(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // Searching back from position 0 only tests the start of the text. A file that does not
        // open reads as empty text and fails here too.
        if (text.rfind("image", 0) != 0)
        {
          GF_ERROR("Glimmerfen::DeviceContext::CreateTextureFromFile", "Texture failed to load");
          return nullptr;
        }
        // The text is stored first and the new size is the view, so views count from 1. The first
        // load gives 1 and no good load can look like a null view; Of takes the 1 off again.
        views.push_back(text);
        return reinterpret_cast<void*>(views.size());
      }
      // Only notes the number. The text stays in `views`, so Of still works for a released view
      // and the later numbers do not shift.
      void ReleaseTexture(void* view) override { released.push_back(reinterpret_cast<size_t>(view)); }
      // The file text a view was made from.
      const std::string& Of(void* view) const { return views.at(reinterpret_cast<size_t>(view) - 1); }

      int loads = 0;
      std::vector<std::string> views;
      std::vector<size_t> released;
    };
  }

  class TextureFiles : public GraphicsFixture
  {
  protected:
    TextureResource* Texture(const char* name) { return static_cast<TextureResource*>(Get("Texture", name)); }
    // As a member it is installed before the test body calls Start, and it is destroyed only after
    // TearDown has run.
    FakeDevice m_device;
  };

  TEST_F(TextureFiles, AskingTwiceLoadsTheFileOnce)
  {
    Write("brick.png", std::string("image brick"));
    Start();
    TextureResource* first = Texture("brick.png");
    ASSERT_NE(first, nullptr);
    // The same pointer together with a single load shows that the second request was answered
    // without the loader.
    EXPECT_EQ(Texture("brick.png"), first);
    EXPECT_EQ(m_device.loads, 1);
    EXPECT_EQ(m_device.Of(first->m_view), "image brick");
    // The view is looked up by the file's name, not by its path.
    EXPECT_EQ(GetTextureView(HashString("brick.png")), first->m_view);
    EXPECT_EQ(first->GetType(), HashString("Texture"));
  }

  TEST_F(TextureFiles, AFileThatDoesNotLoadGivesTwoReportsAndANullView)
  {
    Write("broken.png", std::string("garbage"));
    Start();
    TextureResource* texture = Texture("broken.png");
    // A failed load still gives a resource; only its view is null, so users of a texture have to
    // check the view.
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->m_view, nullptr);
    const auto reports = GfTest::TakeReports();
    // The loader reports first and the factory after it.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].message, "Texture failed to load");
    EXPECT_EQ(reports[1].function, "Glimmerfen::TextureResourceFactory::Create");
    EXPECT_EQ(reports[1].message, "Creation of Texture Failed");
    EXPECT_EQ(GetTextureView(HashString("broken.png")), nullptr);
  }

  TEST_F(TextureFiles, ABrokenEditKeepsTheLastGoodTextureAndTheNextGoodEditReplacesIt)
  {
    Write("sky.jpg", std::string("image blue"));
    Start();
    TextureResource* texture = Texture("sky.jpg");
    void* blue = texture->m_view;
    ASSERT_NE(blue, nullptr);

    // Does not start with "image", so the loader refuses it.
    Write("sky.jpg", std::string("half-written"));
    ChangeAndReload("sky.jpg");
    auto reports = GfTest::TakeReports();
    // The loader and both factory layers find it wrong; the designer is told once, by path.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].text.find("Reloading {" + PathOf("sky.jpg") + "}"), std::string::npos) << reports[0].text;
    EXPECT_EQ(Texture("sky.jpg"), texture);
    // The failed reload must leave the old view in place and unreleased; the release list further
    // down holds blue just once.
    EXPECT_EQ(texture->m_view, blue);

    Write("sky.jpg", std::string("image red"));
    ChangeAndReload("sky.jpg");
    EXPECT_TRUE(GfTest::TakeReports().empty());
    TextureResource* reloaded = Texture("sky.jpg");
    ASSERT_NE(reloaded->m_view, nullptr);
    EXPECT_EQ(m_device.Of(reloaded->m_view), "image red");
    // Blue is released only when red has replaced it, and exactly once.
    EXPECT_EQ(m_device.released, std::vector<size_t>{reinterpret_cast<size_t>(blue)});
    // Blue, the refused edit and red: three loads.
    EXPECT_EQ(m_device.loads, 3);
  }

  TEST_F(TextureFiles, ATextureThatFailedIsFilledByALaterGoodEdit)
  {
    Write("late.png", std::string("not yet"));
    Start();
    EXPECT_EQ(Texture("late.png")->m_view, nullptr);
    // Drops the reports of the first, failed load so that the check after the reload sees only its
    // own.
    GfTest::TakeReports();
    Write("late.png", std::string("image at last"));
    ChangeAndReload("late.png");
    EXPECT_TRUE(GfTest::TakeReports().empty());
    ASSERT_NE(Texture("late.png")->m_view, nullptr);
    EXPECT_EQ(m_device.Of(Texture("late.png")->m_view), "image at last");
  }

  TEST_F(TextureFiles, WithoutALoaderNoTextureLoads)
  {
    Write("any.png", std::string("image any"));
    Start();
    // Takes out the loader that m_device installed. With no loader to complain, the factory's
    // report is the only one, where a bad file gives two.
    SetTextureLoader(nullptr);
    EXPECT_EQ(Texture("any.png")->m_view, nullptr);
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::TextureResourceFactory::Create", "Creation of Texture Failed"));
    EXPECT_EQ(m_device.loads, 0);
  }
}
