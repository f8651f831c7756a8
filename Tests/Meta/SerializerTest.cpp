/*
 * Reads small XML texts and a fixture file through a cursor-like reader and checks the values, the
 * moves and the reports. A document is created from a text or a path, and it hands out readers
 * that start at the root element. Typed reads go through a map from type names to functions, which
 * the fixture fills before a test and empties after it. Readers depend on their document, so they
 * are freed first. Failed moves and reads must leave both the cursor and the caller's value as
 * they were.
 */
#include <gtest/gtest.h>

#include <string>

#include "Support/GfTest.h"
#include "Meta/Serializer.h"
#include "Meta/SerializerDocument.h"
#include "Meta/SerializerReader.h"
#include "Utilities/Allocator.h"

using namespace Glimmerfen;

namespace
{
  // Several values test the edges of parsing. 4294967338 is 4294967296 + 42, so its low 32 bits
  // are 42. The text " -7x" has a space before the number and a letter after it, and e has no text
  // at all.
  const char* kTyped = "<R><i>42</i><f>2.5</f><c>300</c><s>abc</s><b>false</b><b0>0</b0><e/>"
                       "<big>4294967338</big><neg> -7x</neg></R>";

  // A document in memory with its reader, freed in the right order.
  struct Reading
  {
    // The serializer is a temporary that is gone once the document has been made, so the document
    // must not need it later. A document that fails to load still yields a reader, which the
    // failure tests use.
    explicit Reading(const char* pathOrText, bool fromMemory = true)
      : document(SerializerBase().AllocateDocument(pathOrText, fromMemory)), reader(document->AllocateReader())
    {
    }
    ~Reading()
    {
      // The reader came from the document and walks its nodes, so it goes first.
      GF_DELETE(reader);
      GF_DELETE(document);
    }
    // Members are initialised in the order of their declaration. The document has to stand above
    // the reader, whose initialiser calls it.
    XmlDocument* document;
    DocumentReader* reader;
  };

  class Serializers : public ::testing::Test
  {
  protected:
    void SetUp() override { RegisterSerializerReaders(); }
    void TearDown() override { ReleaseSerializerReaders(); }

    // Moves to the named child of the root, reads it through the map entry of the type, and
    // moves back.
    template <typename T>
    T Read(DocumentReader& reader, const char* element, const char* type)
    {
      // Starts from the zero value of T, so a failed lookup or read returns something defined.
      T value{};
      SerializerReadFunction read = FindSerializerReader(type);
      EXPECT_NE(read, nullptr) << type;
      EXPECT_TRUE(reader.GoToChild(element)) << element;
      // The check above records a failure but does not stop the function, so a missing entry must
      // not be called.
      if (read)
      {
        EXPECT_TRUE(read(&value, reader));
      }
      // Returns the cursor to the root, so calls can follow one another in any order on the same
      // reader.
      EXPECT_TRUE(reader.GoToParent());
      return value;
    }
  };
}

TEST_F(Serializers, TypedReadsFromADocumentInMemory)
{
  Reading r(kTyped);
  DocumentReader& reader = *r.reader;
  EXPECT_EQ(Read<int>(reader, "i", "int"), 42);
  EXPECT_FLOAT_EQ(Read<float>(reader, "f", "float"), 2.5f);
  EXPECT_EQ(Read<char>(reader, "c", "char"), static_cast<char>(44));  // 300 kept in one byte
  // The element is found by its XML name and the function by the type name. The two are
  // independent, and the test pairs them by hand.
  EXPECT_STREQ(Read<HashString>(reader, "s", "HashString").GetCString(), "abc");
  EXPECT_FALSE(Read<bool>(reader, "b", "bool"));
  EXPECT_TRUE(Read<bool>(reader, "b0", "bool"));  // only "false" is false
  EXPECT_EQ(Read<int>(reader, "big", "int"), 42);  // beyond 32 bits: the low 32 bits
  // The leading space is skipped and reading stops at the x.
  EXPECT_EQ(Read<int>(reader, "neg", "int"), -7);
  // No text reads as the empty text.
  EXPECT_EQ(Read<int>(reader, "e", "int"), 0);
  // Follows from the rule that only "false" is false: the empty text is a different text, so it is
  // true.
  EXPECT_TRUE(Read<bool>(reader, "e", "bool"));
  EXPECT_EQ(Read<HashString>(reader, "e", "HashString").GetLength(), 0);
  EXPECT_TRUE(GfTest::TakeReports().empty());
}

TEST_F(Serializers, MapHoldsTheFiveBasicTypes)
{
  for (const char* type : {"bool", "float", "int", "char", "HashString"})
    EXPECT_NE(FindSerializerReader(type), nullptr) << type;
  // The map knows these five names and not every type that can be registered. An unknown name
  // gives null without a fallback.
  EXPECT_EQ(FindSerializerReader("double"), nullptr);
  EXPECT_EQ(FindSerializerReader("Vector3"), nullptr);
  // TearDown releases once more after this, so a second release must do no harm.
  ReleaseSerializerReaders();
  EXPECT_EQ(FindSerializerReader("int"), nullptr);
}

TEST_F(Serializers, MovesThatFindNothingLeaveTheCursor)
{
  Reading r("<R><a>1</a><b>2</b><c><d>4</d></c></R>");
  DocumentReader& reader = *r.reader;
  int value = 0;
  EXPECT_FALSE(reader.GoToParent());  // the root's parent is the document
  EXPECT_FALSE(reader.GoToChild("missing"));
  EXPECT_FALSE(reader.GoToNextSibling());
  // A null name counts as a name that is not found.
  EXPECT_FALSE(reader.GoToChild(nullptr));

  ASSERT_TRUE(reader.GoToFirstChild());
  // After four failed moves the cursor must still be on the root, whose first child is a with the
  // value 1.
  ASSERT_TRUE(reader.ReadInt(&value));
  EXPECT_EQ(value, 1);
  ASSERT_TRUE(reader.GoToNextSibling());
  ASSERT_TRUE(reader.ReadInt(&value));
  EXPECT_EQ(value, 2);
  EXPECT_FALSE(reader.GoToFirstChild());  // b has no children; still on b
  // Reading 2 again proves that the failed move stayed on b. The return value alone would not show
  // it.
  ASSERT_TRUE(reader.ReadInt(&value));
  EXPECT_EQ(value, 2);
  ASSERT_TRUE(reader.GoToNextSibling());
  ASSERT_TRUE(reader.GoToChild("d"));
  ASSERT_TRUE(reader.ReadInt(&value));
  EXPECT_EQ(value, 4);
  // d is the only child of c, and the search for a sibling does not climb to the level above.
  EXPECT_FALSE(reader.GoToNextSibling());
  // The two moves go from d to c and from c to R. The third has nowhere to go, and the read of a
  // below confirms that the cursor is still on R.
  ASSERT_TRUE(reader.GoToParent());
  ASSERT_TRUE(reader.GoToParent());
  EXPECT_FALSE(reader.GoToParent());
  ASSERT_TRUE(reader.GoToChild("a"));
  ASSERT_TRUE(reader.ReadInt(&value));
  EXPECT_EQ(value, 1);
}

TEST_F(Serializers, DocumentNodesNavigate)
{
  XmlDocument document("<R><x>1</x><y/></R>", true);
  DocumentNode* root = document.LoadDocument();
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->GetElementName(), "R");
  // The root holds elements but no text of its own, and that is reported as null, not as an empty
  // string.
  EXPECT_EQ(root->GetText(), nullptr);
  DocumentNode* x = root->GetChildElement("x");
  ASSERT_NE(x, nullptr);
  EXPECT_STREQ(x->GetText(), "1");
  DocumentNode* y = x->GetNextSiblingElement();
  ASSERT_NE(y, nullptr);
  EXPECT_STREQ(y->GetElementName(), "y");
  EXPECT_EQ(y->GetNextSiblingElement(), nullptr);
  DocumentNode* parent = y->GetParentElement();
  ASSERT_NE(parent, nullptr);
  EXPECT_STREQ(parent->GetElementName(), "R");
  // The document above the root is not an element, so the root has no parent element.
  EXPECT_EQ(root->GetParentElement(), nullptr);
  DocumentNode* first = root->GetFirstChildElement();
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->GetElementName(), "x");
  // Each navigation call returned a node that the caller has to free. root and parent stand for
  // the same element R but are separate objects, as are x and first, so this loop deletes five
  // nodes.
  for (DocumentNode* node : {root, x, y, parent, first})
    GF_DELETE(node);
}

TEST_F(Serializers, ReadsFromAFile)
{
  const std::string path = GfTest::FixturePath("Xml/Typed.xml");
  Reading r(path.c_str(), false);
  EXPECT_FALSE(r.document->IsFromMemory());
  EXPECT_EQ(Read<int>(*r.reader, "count", "int"), 7);
  EXPECT_FLOAT_EQ(Read<float>(*r.reader, "scale", "float"), 0.25f);
}

TEST_F(Serializers, UnloadableDocumentsAreReportedOnceAndTheReaderMovesNowhere)
{
  // These strings stay alive through the loop because the cases keep bare pointers to their
  // characters.
  const std::string missing = GfTest::FixturePath("Xml/DoesNotExist.xml");
  const std::string directory = GfTest::FixturePath("Xml");
  struct Case
  {
    const char* pathOrText;
    bool fromMemory;
  };
  // Three texts fail in parsing: an unclosed element, text without markup, and nothing at all. Two
  // paths fail in loading: a missing file and a directory.
  const Case cases[] = {
    {"<R><a>1</a>", true},
    {"junk", true},
    {"", true},
    {missing.c_str(), false},
    {directory.c_str(), false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.pathOrText);
    Reading r(c.pathOrText, c.fromMemory);
    const auto reports = GfTest::TakeReports();
    // Creating the reader has already triggered the load, so the report is there before the first
    // move. The size is asserted because the next lines index the list.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].level, 0);
    EXPECT_EQ(reports[0].function, "Glimmerfen::XmlDocument::LoadDocument");
    EXPECT_EQ(reports[0].message, std::string("Failed to load document: {") + c.pathOrText + "}");
    EXPECT_FALSE(r.reader->GoToFirstChild());
    EXPECT_FALSE(r.reader->GoToChild("a"));
    EXPECT_FALSE(r.reader->GoToParent());
    EXPECT_FALSE(r.reader->GoToNextSibling());
    // The 5 is a marker. A read without a node must return false and must not write a zero over
    // it.
    int value = 5;
    EXPECT_FALSE(r.reader->ReadInt(&value));
    EXPECT_EQ(value, 5);
  }
}

TEST_F(Serializers, ADocumentWithoutElementsIsReportedByTheReader)
{
  // This text is well-formed, so loading succeeds and LoadDocument stays silent. The reader then
  // finds no root element and makes the report itself.
  Reading r("<?xml version=\"1.0\"?><!-- only a comment -->");
  EXPECT_TRUE(GfTest::TookOneReport(0, "Glimmerfen::XmlDocumentReader::XmlDocumentReader",
                                    "Failed to load document {<?xml version=\"1.0\"?><!-- only a comment -->}"));
  HashString text("kept");
  EXPECT_FALSE(r.reader->ReadHashString(&text));
  EXPECT_STREQ(text.GetCString(), "kept");
}

TEST_F(Serializers, TwoReadersShareOneDocument)
{
  XmlDocument* document = SerializerBase().AllocateDocument("<R><a>1</a><b>2</b></R>", true);
  DocumentReader* first = document->AllocateReader();
  // Moving the first reader before the second is created puts it on a node that the second load
  // could disturb.
  ASSERT_TRUE(first->GoToChild("b"));
  DocumentReader* second = document->AllocateReader();
  ASSERT_TRUE(second->GoToChild("a"));
  int a = 0, b = 0;
  EXPECT_TRUE(first->ReadInt(&b));  // the first reader's node outlives the second load
  EXPECT_TRUE(second->ReadInt(&a));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  GF_DELETE(first);
  GF_DELETE(second);
  GF_DELETE(document);

  // A failed document is reported by its first load only.
  XmlDocument broken("<R>", true);
  DocumentReader* one = broken.AllocateReader();
  DocumentReader* two = broken.AllocateReader();
  EXPECT_TRUE(GfTest::TookOneReport(0, "Glimmerfen::XmlDocument::LoadDocument", "Failed to load document: {<R>}"));
  // The second reader was given the same failed document. It gets no report of its own but is just
  // as unable to move.
  EXPECT_FALSE(two->GoToFirstChild());
  GF_DELETE(one);
  GF_DELETE(two);
}

TEST_F(Serializers, ThereIsNoWriter)
{
  XmlDocument document("<R/>", true);
  // Asking for a writer gives null and one report, so callers have to check the result.
  EXPECT_EQ(document.AllocateWriter(), nullptr);
  EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::XmlDocument::AllocateWriter", "Not implemented"));
}
