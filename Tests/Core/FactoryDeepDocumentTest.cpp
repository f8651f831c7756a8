/*
 * Asks the Factory for documents nested 40,000 elements deep and checks that they are refused with
 * a single error report. The fixture writes the documents to a temporary resource tree and points
 * the Factory at it. The test then requests an object, a level and an object with a deep archetype
 * in turn. It takes the reports after each refusal, so the next count starts from zero. A small
 * valid document at the end shows that the Factory can still build.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "FactoryTestSupport.h"
#include "Support/GfTest.h"

namespace FactoryTest
{
  namespace
  {
    namespace fs = std::filesystem;

    std::string Repeat(const std::string& piece, int times)
    {
      std::string text;
      for (int i = 0; i < times; ++i)
        text += piece;
      return text;
    }

    // A resource tree of documents nested 40,000 deep, each of a kind the Factory reads.
    class DeepDocuments : public Built
    {
    protected:
      void SetUp() override
      {
        Built::SetUp();
        m_root = fs::temp_directory_path() / ("gf-deep-" + std::to_string(std::random_device()()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "Resources");
        // The tags are opened but not closed, so the text is also ill-formed at its end. The
        // expected report names the depth, which means that parsing stops at the limit before it
        // gets there.
        const std::string deep = Repeat("<GameObjectComposition>", 40000);
        Write("DeepObject.xml", deep);
        Write("DeepLevel.xml", "<Space m_name=\"DeepLevel\">" + deep);
        Write("DeepArchetype.xml", deep);
        Write("UsesDeepArchetype.xml", "<GameObjectComposition m_name=\"User\" m_archetype=\"DeepArchetype.xml\"/>");
        Write("Fine.xml", "<GameObjectComposition m_name=\"Fine\"><TestComponent m_value=\"7\"/></GameObjectComposition>");
        m_deepResources = new ResourceManager((m_root / "Resources").string() + "/");
        m_deepResources->SetDirectoryWatch(nullptr);
        m_factory->SetResourceManager(m_deepResources);
      }
      void TearDown() override
      {
        // The Factory goes back to m_resources before m_deepResources is deleted, so it is not
        // left with a dangling pointer.
        m_factory->SetResourceManager(m_resources);
        Built::TearDown();
        delete m_deepResources;
        fs::remove_all(m_root);
      }
      void Write(const char* name, const std::string& text) const
      {
        // The temporary stream closes at the end of the statement, so the file is complete when
        // Write returns.
        std::ofstream(m_root / "Resources" / name, std::ios::binary) << text;
      }

      fs::path m_root;
      ResourceManager* m_deepResources = nullptr;
    };

    void ExpectOneDepthReport(const char* file)
    {
      const auto reports = GfTest::TakeReports();
      // ASSERT_EQ leaves this helper, not the calling test; it guards the reads of reports[0]
      // below.
      ASSERT_EQ(reports.size(), 1u) << file;
      EXPECT_EQ(reports[0].level, kError);
      EXPECT_EQ(reports[0].function, "Glimmerfen::XMLFile::XMLFile");
      EXPECT_NE(reports[0].message.find(std::string(file) + ". The file may be an illegal XML file."), std::string::npos)
        << reports[0].message;
      EXPECT_NE(reports[0].message.find("Elements nest deeper than"), std::string::npos) << reports[0].message;
    }
  }

  TEST_F(DeepDocuments, EachKindIsRefusedWithOneReportAndTheNextDocumentBuilds)
  {
    EXPECT_FALSE(m_factory->CreateGameObject("DeepObject.xml", m_level).IsValid());
    ExpectOneDepthReport("DeepObject.xml");

    EXPECT_FALSE(m_factory->BuildFromFile("DeepLevel.xml", m_level).IsValid());
    ExpectOneDepthReport("DeepLevel.xml");
    EXPECT_FALSE(m_factory->GetHandleByName("DeepLevel").IsValid());

    // As with an archetype that does not parse, the object that names it is not built.
    EXPECT_FALSE(m_factory->CreateGameObject("UsesDeepArchetype.xml", m_level).IsValid());
    ExpectOneDepthReport("DeepArchetype.xml");
    EXPECT_FALSE(m_factory->GetHandleByName("User").IsValid());

    const ObjectHandle fine = Keep(m_factory->CreateGameObject("Fine.xml", m_level));
    ASSERT_TRUE(fine.IsValid());
    EXPECT_EQ(Get<TestComponent>(fine)->m_value, 7);
    EXPECT_TRUE(GfTest::TakeReports().empty());
  }
}
