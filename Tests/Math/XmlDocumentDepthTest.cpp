/*
 * Loads XML text that is nested very deeply or cut short and checks that a refused load leaves one
 * report and no child to read. The text comes from memory or from a temporary file, and a
 * shallower document loaded afterwards shows that a refusal does not spoil later loads.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Meta/SerializerDocument.h"
#include "Meta/SerializerReader.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

using namespace Glimmerfen;

namespace
{
  std::string Repeat(const std::string& piece, int times)
  {
    std::string text;
    for (int i = 0; i < times; ++i)
      text += piece;
    return text;
  }

  // Loads through a reader and tells whether the reader found a first child, taking the one
  // report a failed load gives.
  bool ReaderFindsAChild(const std::string& pathOrText, bool fromMemory, std::vector<GfTest::Report>& reports)
  {
    XmlDocument* document = SerializerBase().AllocateDocument(pathOrText.c_str(), fromMemory);
    DocumentReader* reader = document->AllocateReader();
    const bool moved = reader->GoToFirstChild();
    // The document made this reader, so the reader goes first. Reports are taken last, so any
    // raised during release count too.
    GF_DELETE(reader);
    GF_DELETE(document);
    reports = GfTest::TakeReports();
    return moved;
  }
}

TEST(XmlDocumentDepth, FortyThousandLevelsAreRefusedFromMemoryAndFromAFile)
{
  const std::string deep = Repeat("<a>", 40000) + Repeat("</a>", 40000);
  const std::string path = (std::filesystem::temp_directory_path() / "gf_deep_serializer.xml").string();
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // loader opens it.
  std::ofstream(path, std::ios::binary) << deep;
  for (const bool fromMemory : {true, false})
  {
    SCOPED_TRACE(fromMemory ? "memory" : "file");
    std::vector<GfTest::Report> reports;
    EXPECT_FALSE(ReaderFindsAChild(fromMemory ? deep : path, fromMemory, reports));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].level, kWarning);
    EXPECT_EQ(reports[0].function, "Glimmerfen::XmlDocument::LoadDocument");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(reports[0].message.rfind("Failed to load document: {", 0), 0u);
  }
  std::remove(path.c_str());

  // The reader still works on the next document.
  std::vector<GfTest::Report> reports;
  EXPECT_TRUE(ReaderFindsAChild(Repeat("<a>", 1000) + Repeat("</a>", 1000), true, reports));
  EXPECT_TRUE(reports.empty());
}

TEST(XmlDocumentDepth, TextCutInsideACharacterIsAFailedLoad)
{
  std::vector<GfTest::Report> reports;
  // The byte 0xdf opens a two-byte UTF-8 character, and the text ends before its second byte.
  EXPECT_FALSE(ReaderFindsAChild("<?xml version=\"1.0\" encoding=\"UTF-8\"?><R><a m=\"A\xdf", true, reports));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].function, "Glimmerfen::XmlDocument::LoadDocument");
}
