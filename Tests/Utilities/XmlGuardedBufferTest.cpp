#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Support/GuardedBuffer.h"
#include "Utilities/XmlParse.h"

using namespace Glimmerfen;

namespace
{

  const char* const kTruncated[] = {
    // A document cut inside a two-byte sequence of an attribute value, as an editor cut it.
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Space m_name=\"StartLevel\"><GameObjectComposition m_name=\"A\xdf",
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>text\xef",
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a b='\xf0",
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>&#x",
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>&",
    "\xef\xbb\xbf<a>\xe0",
  };
}

TEST(XmlGuardedBuffer, TextCutInsideACharacterParsesWithoutReadingPastItsBuffer)
{
  GfTest::GuardedBuffer guarded;
  ASSERT_TRUE(guarded.Ready());
  for (const char* text : kTruncated)
  {
    std::string bytes(text);
    bytes.append(kXmlParserPadding, '\0');
    TiXmlDocument document;
    XmlParseFault fault;
    EXPECT_FALSE(ParseXmlBuffer(guarded.Place(bytes), bytes.size(), document, fault)) << text;
    EXPECT_FALSE(fault.description.empty()) << text;
    EXPECT_TRUE(document.Error()) << text;
  }
}

TEST(XmlGuardedBuffer, ABufferWithoutItsPaddingIsRefused)
{
  GfTest::GuardedBuffer guarded;
  ASSERT_TRUE(guarded.Ready());
  const std::string bytes = std::string(kTruncated[0]) + '\0';
  TiXmlDocument document;
  XmlParseFault fault;
  EXPECT_FALSE(ParseXmlBuffer(guarded.Place(bytes), bytes.size(), document, fault));
  EXPECT_NE(fault.description.find("NULs"), std::string::npos);
}

// The guard is what makes the first test mean something: with only the one NUL a C string has,
// the parser runs into the guard page.
TEST(XmlGuardedBufferDeathTest, TheParserAloneReadsPastASingleNul)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
    {
      GfTest::GuardedBuffer guarded;
      const std::string bytes = std::string(kTruncated[0]) + '\0';
      TiXmlDocument document;
      document.Parse(guarded.Place(bytes), nullptr, TIXML_DEFAULT_ENCODING);
      std::fprintf(stderr, "parsed %d\n", document.Error());
    },
    "");
}
