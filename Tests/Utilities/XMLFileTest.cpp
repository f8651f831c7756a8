/*
 * Loads XML through XMLFile and checks the tree it builds, its two cursors per node, and the
 * reports left by documents that fail to load. Inputs come either from fixtures on disk or from
 * TempFile, where the exact bytes matter. Document holds the loaded file for the length of a
 * scope, and Text turns names and values into strings that can be compared. Reports gather in a
 * shared store that GfTest::TakeReports empties, so a test that expects a certain number must read
 * them right after the load that causes them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "Support/GfTest.h"
#include "Utilities/Allocator.h"
#include "Utilities/XMLFile.h"

using namespace Glimmerfen;

namespace
{
  // A null HashString becomes "<null>", because building a std::string from a null pointer is
  // undefined. A missing name then shows up as a readable mismatch.
  std::string Text(const HashString& s) { return s.GetCString() ? s.GetCString() : "<null>"; }

  // A document written by the test itself, for byte-exact inputs.
  class TempFile
  {
  public:
    // The test name and a random number go into the file name, so tests running side by side do
    // not write over each other's file.
    explicit TempFile(const std::string& bytes)
    {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      m_path = (std::filesystem::temp_directory_path() /
                (std::string("gf_xml_") + info->name() + "_" + std::to_string(std::random_device()()) + ".xml"))
                 .string();
      // Binary mode keeps "\r\n" and other bytes as given. The stream is a temporary that closes
      // at the end of this statement, so the content is on disk before a parser opens the path.
      std::ofstream(m_path, std::ios::binary) << bytes;
    }
    ~TempFile() { std::remove(m_path.c_str()); }
    const char* Path() const { return m_path.c_str(); }

  private:
    std::string m_path;
  };

  // Pairs GF_NEW with GF_DELETE, so the file is also freed when an ASSERT leaves the test early.
  struct Document
  {
    explicit Document(const std::string& path) : file(GF_NEW(XMLFile)(path.c_str())) {}
    ~Document() { GF_DELETE(file); }
    XMLFile* file;
  };
}

TEST(XMLFile, RootIsTheFirstElementAfterDeclarationAndComment)
{
  Document doc(GfTest::FixturePath("Xml/Declared.xml"));
  XMLNode* root = doc.file->GetRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Text(root->GetName()), "Top");
  EXPECT_EQ(root->GetChildCount(), 3u);  // the comment inside makes no node
  EXPECT_TRUE(GfTest::TakeReports().empty());
}

TEST(XMLFile, AttributesComeInDocumentOrder)
{
  Document doc(GfTest::FixturePath("Xml/Declared.xml"));
  XMLNode* root = doc.file->GetRoot();
  ASSERT_NE(root, nullptr);

  const XMLAttribute* first = root->NextAttribute();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Text(first->name), "b");
  EXPECT_EQ(Text(first->value), "2");
  // A lookup in between does not move the cursor.
  const XMLAttribute* found = root->FindAttribute("a");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(Text(found->value), "1");
  EXPECT_EQ(root->FindAttribute("c"), nullptr);
  const XMLAttribute* second = root->NextAttribute();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Text(second->name), "a");
  EXPECT_EQ(Text(second->value), "1");
  EXPECT_EQ(root->NextAttribute(), nullptr);
  EXPECT_EQ(root->NextAttribute(), nullptr);  // stays at the end

  root->ResetAttributeIterator();
  // Compares pointers: after the reset the cursor yields the same attribute object again, not an
  // equal copy.
  EXPECT_EQ(root->NextAttribute(), first);
}

TEST(XMLFile, ChildCursorAndFindChild)
{
  Document doc(GfTest::FixturePath("Xml/Declared.xml"));
  XMLNode* root = doc.file->GetRoot();
  ASSERT_NE(root, nullptr);

  // The first of the two children named Item.
  XMLNode* item = root->FindChild("Item");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(Text(item->FindAttribute("name")->value), "first");
  EXPECT_EQ(root->FindChild("Missing"), nullptr);

  // The walk starts at the first child although FindChild has run twice by now, so a search does
  // not move the child cursor.
  const char* names[] = {"Item", "Group", "Item"};
  for (const char* name : names)
  {
    XMLNode* child = root->NextChild();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(Text(child->GetName()), name);
  }
  EXPECT_EQ(root->NextChild(), nullptr);
  root->ResetChildIterator();
  EXPECT_EQ(root->NextChild(), item);
}

TEST(XMLFile, CountNodesIsTheSubtreeSize)
{
  Document doc(GfTest::FixturePath("Xml/Declared.xml"));
  XMLNode* root = doc.file->GetRoot();
  ASSERT_NE(root, nullptr);
  XMLNode* group = root->FindChild("Group");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetChildCount(), 3u);
  // The count includes the node itself: Group and its three leaves make 4. The root adds itself
  // and the two Item children, 1 + 1 + 4 + 1 = 7.
  EXPECT_EQ(group->CountNodes(), 4u);
  EXPECT_EQ(root->CountNodes(), 7u);
  EXPECT_EQ(group->FindChild("Leaf")->CountNodes(), 1u);

  // The shape of the classic example: a root with two children, one of which has three.
  TempFile file("<R><A><x/><y/><z/></A><B/></R>");
  Document small(file.Path());
  ASSERT_NE(small.file->GetRoot(), nullptr);
  // R, A, x, y, z and B make 6.
  EXPECT_EQ(small.file->GetRoot()->CountNodes(), 6u);
}

TEST(XMLFile, TextIsTrimmedAndCondensed)
{
  Document doc(GfTest::FixturePath("Xml/Declared.xml"));
  XMLNode* root = doc.file->GetRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Text(root->FindChild("Item")->GetValue()), "text");
  XMLNode* group = root->FindChild("Group");
  EXPECT_EQ(Text(group->FindChild("Words")->GetValue()), "a b");
  // Blank and absent texts are both the null HashString.
  EXPECT_EQ(group->FindChild("Leaf")->GetValue().GetCString(), nullptr);
  EXPECT_EQ(group->FindChild("Item")->GetValue().GetCString(), nullptr);
  // An element holding only elements has no text either.
  EXPECT_EQ(root->GetValue().GetCString(), nullptr);
}

TEST(XMLFile, IndexAccessLeavesTheCursorsAlone)
{
  Document doc(GfTest::FixturePath("Xml/Declared.xml"));
  XMLNode* root = doc.file->GetRoot();
  ASSERT_NE(root, nullptr);
  // Both cursors are moved one step first, so that a walk by index which reset or advanced them
  // would show in the last two checks.
  ASSERT_EQ(Text(root->NextChild()->GetName()), "Item");
  ASSERT_EQ(Text(root->NextAttribute()->name), "b");

  // A nested walk of the same node by index, as a reader building from a cached document does.
  std::string seen;
  for (unsigned i = 0; i < root->GetChildCount(); ++i)
    seen += Text(root->GetChild(i)->GetName()) + " ";
  for (unsigned i = 0; i < root->GetAttributeCount(); ++i)
    seen += Text(root->GetAttribute(i)->name) + " ";
  EXPECT_EQ(seen, "Item Group Item b a ");
  // An index equal to the count gives null: the three children have indices 0 to 2, the two
  // attributes 0 and 1.
  EXPECT_EQ(root->GetChild(3), nullptr);
  EXPECT_EQ(root->GetAttribute(2), nullptr);

  // The outer walks go on where they were.
  EXPECT_EQ(Text(root->NextChild()->GetName()), "Group");
  EXPECT_EQ(Text(root->NextAttribute()->name), "a");
}

TEST(XMLFile, MissingEndTagIsReportedWithRowAndColumnAndLeavesNoRoot)
{
  const std::string path = GfTest::FixturePath("Xml/MissingEndTag.xml");
  Document doc(path);
  EXPECT_EQ(doc.file->GetRoot(), nullptr);  // no half document
  const auto reports = GfTest::TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].level, 1);
  EXPECT_EQ(reports[0].function, "Glimmerfen::XMLFile::XMLFile");
  EXPECT_EQ(reports[0].message, "Failed to load xml file " + path +
                                  ". The file may be an illegal XML file.\nError:\n  (5, 1):Error reading end tag.");
  // The message holds the fault alone, while the full text also names what was being loaded when
  // it arose.
  EXPECT_NE(reports[0].text.find("Loading xml document " + path), std::string::npos);
}

TEST(XMLFile, WindowsLineEndsGiveTheSameRows)
{
  // Child is still open when </Root> arrives on the fifth line. Each "\r\n" must count as one line
  // end to give row 5; counted as two, the row would be 9.
  TempFile file("<Root>\r\n<Child>\r\n<Leaf/>\r\n<Other/>\r\n</Root>\r\n");
  Document doc(file.Path());
  EXPECT_EQ(doc.file->GetRoot(), nullptr);
  EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::XMLFile::XMLFile", "(5, 1):Error reading end tag."));

  TempFile good("<Root>\r\n  <Child a=\"1\">x\r\ny</Child>\r\n</Root>");
  Document fine(good.Path());
  ASSERT_NE(fine.file->GetRoot(), nullptr);
  // The line break inside the text is white space like any other and shrinks to one blank.
  EXPECT_EQ(Text(fine.file->GetRoot()->FindChild("Child")->GetValue()), "x y");
}

TEST(XMLFile, UnreadableFilesAreReportedAndLeaveNoRoot)
{
  struct Case
  {
    std::string path;
    std::string detail;
  };
  // These objects must outlive the loop below, as their destructors delete the files that the
  // cases name by path.
  const TempFile empty("");
  const TempFile commentOnly("<?xml version=\"1.0\"?><!-- nothing else -->");
  const TempFile junk("junk");
  const Case cases[] = {
    {GfTest::FixturePath("Xml/DoesNotExist.xml"), "(0, 0):Failed to open file"},
    {GfTest::FixturePath("Xml"), "(0, 0):Failed to open file"},  // a directory
    {"", "(0, 0):Failed to open file"},
    {empty.Path(), "Error document empty."},
    {commentOnly.Path(), "(0, 0):The document holds no element."},
    {junk.Path(), "Error document empty."},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path);
    Document doc(c.path);
    EXPECT_EQ(doc.file->GetRoot(), nullptr);
    // This check uses up the report it looks at. The file is therefore loaded a second time below,
    // to get a fresh report whose message can be searched for the detail.
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::XMLFile::XMLFile", "Failed to load xml file " + c.path));
    Document again(c.path);
    const auto reports = GfTest::TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].message.find(c.detail), std::string::npos) << reports[0].message;
  }
  // A null path is an empty one.
  Document none(std::string{});
  XMLFile* nullPath = GF_NEW(XMLFile)(nullptr);
  EXPECT_EQ(nullPath->GetRoot(), nullptr);
  GF_DELETE(nullPath);
  // One report from the empty path and one from the null path.
  EXPECT_EQ(GfTest::TakeReports().size(), 2u);
}
