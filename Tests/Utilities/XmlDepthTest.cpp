/*
 * Checks the scan that finds elements nested too deep in raw XML text, and the way XMLFile applies
 * it when loading. The first tests call FindElementDeeperThan and PositionOf directly on strings;
 * the later ones write a file and load it, to see a document at the limit built whole and a deeper
 * one refused. The scan has to agree with the parser on what counts as an element, so the case
 * table is mostly about text in which tags are hidden, swallowed or passed over.
 */
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "Support/GfTest.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"
#include "Utilities/XMLFile.h"
#include "Utilities/XmlDepth.h"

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

  // Nested(2) gives "<a><a></a></a>": one element per level and no siblings.
  std::string Nested(int depth) { return Repeat("<a>", depth) + Repeat("</a>", depth); }

  class TempFile
  {
  public:
    explicit TempFile(const std::string& bytes)
    {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      m_path = (std::filesystem::temp_directory_path() /
                (std::string("gf_depth_") + info->name() + "_" + std::to_string(std::random_device()()) + ".xml"))
                 .string();
      // The unnamed stream closes at the end of the statement, so the bytes are complete before
      // XMLFile opens the path.
      std::ofstream(m_path, std::ios::binary) << bytes;
    }
    ~TempFile() { std::remove(m_path.c_str()); }
    const char* Path() const { return m_path.c_str(); }

  private:
    std::string m_path;
  };

  struct DepthCase
  {
    const char* what;
    std::string text;
    // True when the scan must return the offset of an element below the limit, false when it must
    // return npos.
    bool refused;
  };
}

TEST(XmlDepth, CountsOnlyWhatTheParserReadsAsElements)
{
  // Elements on level 3 still pass; the first one on level 4 is found.
  const unsigned limit = 3;
  // In the UTF-8 cases a lead byte takes the bytes after it along. 0xE0 opens a three-byte
  // sequence, so in "\xe0<b><c><d>" it covers "<b" as well; only a, c and d remain as levels, and
  // the limit of 3 holds. Read byte by byte, the same text has a, b, c and d and is refused. The
  // cases with an embedded NUL pass a length, since a std::string made from the bare literal would
  // stop at that NUL.
  const DepthCase cases[] = {
    {"three levels", Nested(3), false},
    {"four levels", Nested(4), true},
    {"siblings do not add up", Repeat("<a>" + Repeat("<b/>", 10) + "<b><c/></b></a>", 5), false},
    {"an empty element is a level", "<a><b><c><d/></c></b></a>", true},
    {"empty elements at the limit", "<a><b><c/><c/></b></a>", false},
    {"a comment hides tags", "<a><b><c><!-- <d><e> --></c></b></a>", false},
    {"CDATA hides tags", "<a><b><c><![CDATA[<d><e>]]></c></b></a>", false},
    {"a quoted value hides tags", "<a><b><c x=\"<d>\" y='<e>'></c></b></a>", false},
    {"an end tag in a comment closes nothing", "<a><!-- </a> --><b><c><d></d></c></b></a>", true},
    {"an end tag in a value closes nothing", "<a x=\"</a>\"><b><c><d></d></c></b></a>", true},
    {"an end tag in CDATA closes nothing", "<a><![CDATA[</a>]]><b><c><d></d></c></b></a>", true},
    {"text between elements", "<a>x<b>y<c>z<d>w</d></c></b></a>", true},
    {"unclosed levels count", "<a><b><c><d>", true},
    // Once a declaration names UTF-8, a lead byte swallows the quote that seems to end a value.
    {"UTF-8 lead byte swallows a quote",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><b x=\"\xdf\"><c><d>\"/></d></c></b></a>", false},
    {"without a declaration bytes are bytes",
     "<a><b x=\"\xdf\"><c><d>\"/></d></c></b></a>", true},
    {"a lead byte in text swallows a '<'",
     "<?xml version=\"1.0\"?><a>\xe0<b><c><d></d></c></a>", false},
    {"a legacy declaration steps bytes",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xe0<b><c><d></d></c></b></a>", true},
    {"an entity in the encoding name is walked both ways",
     "<?xml encoding=\"&#85;TF-8\"?><a>\xe0<b><c><d></d></c></b></a>", true},
    {"a BOM means UTF-8", "\xef\xbb\xbf<a>\xe0<b><c><d></d></c></a>", false},
    // A character reference runs to the next ';' and its digits are checked back to the
    // nearest '#' or 'x' only, so these references each hide two end tags.
    {"a decimal reference hides tags", "<a><b>&#</b></a>#;<c><d></d></c></b></a>", true},
    {"a hex reference hides tags", "<a><b>&#x</b></a>x;<c><d></d></c></b></a>", true},
    {"a reference in a value hides the quote", "<a><b x=\"&#\"#;\"><c><d></d></c></b></a>", true},
    {"a reference with no ';' ends the parse", "<a><b>&#12<c><d></d></c></b></a>", false},
    {"text at top level ends the parse", "x" + Nested(10), false},
    {"an unknown tag is passed over", "<a><!DOCTYPE x><b><c><d></d></c></b></a>", true},
    {"a '<' not opening a name is passed over", "<a><1><b><c/></b></a>", false},
    {"past an embedded NUL the parser sees nothing", std::string("<a><b>\0<c><d></d></c>", 22), false},
    {"a step over an embedded NUL goes on",
     std::string("<?xml version=\"1.0\"?><a><b>\xdf\0<c><d></d></c></b></a>", 51), true},
  };
  // The loop sets no trace, so the case's label is streamed into the failure message to tell which
  // input went wrong.
  for (const DepthCase& c : cases)
    EXPECT_EQ(FindElementDeeperThan(c.text, limit) != std::string_view::npos, c.refused) << c.what;
}

TEST(XmlDepth, ThePositionIsThatOfTheFirstElementTooDeep)
{
  const std::string text = "<a>\n  <b/>\n  <b>\n    <c>\n";
  // With a limit of 2, <a> and the open <b> are allowed, and <b/> has closed itself again. The <c>
  // is on level 3, in the fourth line after four blanks, so its '<' is at row 4, column 5, both
  // counted from 1.
  const std::size_t offset = FindElementDeeperThan(text, 2);
  ASSERT_NE(offset, std::string_view::npos);
  const XmlTextPosition at = PositionOf(text, offset);
  EXPECT_EQ(at.row, 4);
  EXPECT_EQ(at.column, 5);
}

TEST(XmlDepth, ADocumentAtTheLimitIsBuiltWhole)
{
  TempFile file(Nested(static_cast<int>(kMaxXmlDepth)));
  XMLFile* document = GF_NEW(XMLFile)(file.Path());
  ASSERT_NE(document->GetRoot(), nullptr);
  // The document is a single chain with one element per level, so the node count equals the depth.
  EXPECT_EQ(document->GetRoot()->CountNodes(), kMaxXmlDepth);
  // Freed before the reports are read, so a report raised while the tree is taken down would fail
  // the test too.
  GF_DELETE(document);
  EXPECT_TRUE(GfTest::TakeReports().empty());
}

TEST(XmlDepth, ADocumentFortyThousandDeepIsRefusedWithOneReport)
{
  // The tags are left unclosed, which is a fault of its own. The single report expected below is
  // about the depth.
  TempFile file(Repeat("<a>", 40000));
  XMLFile* document = GF_NEW(XMLFile)(file.Path());
  EXPECT_EQ(document->GetRoot(), nullptr);
  GF_DELETE(document);
  const auto reports = GfTest::TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].level, kError);
  EXPECT_EQ(reports[0].function, "Glimmerfen::XMLFile::XMLFile");
  EXPECT_NE(reports[0].message.find(file.Path()), std::string::npos) << reports[0].message;
  // The first 1000 tags of three characters fill columns 1 to 3000 of row 1, so the element on
  // level 1001 starts at column 3001.
  EXPECT_NE(reports[0].message.find("(1, 3001):Elements nest deeper than 1000 levels."), std::string::npos)
    << reports[0].message;
}

TEST(XmlDepth, AWideDocumentKeepsItsOrder)
{
  TempFile file("<r><a><x/><y/></a><b/><c><z><w/></z></c></r>");
  XMLFile* document = GF_NEW(XMLFile)(file.Path());
  XMLNode* root = document->GetRoot();
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->GetChildCount(), 3u);
  EXPECT_STREQ(root->GetChild(0)->GetName().GetCString(), "a");
  EXPECT_STREQ(root->GetChild(0)->GetChild(1)->GetName().GetCString(), "y");
  EXPECT_STREQ(root->GetChild(1)->GetName().GetCString(), "b");
  EXPECT_STREQ(root->GetChild(2)->GetChild(0)->GetChild(0)->GetName().GetCString(), "w");
  // r, a, x, y, b, c, z and w.
  EXPECT_EQ(root->CountNodes(), 8u);
  GF_DELETE(document);
}
