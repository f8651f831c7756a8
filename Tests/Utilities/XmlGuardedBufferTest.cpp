#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <tinyxml.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Utilities/XmlParse.h"

using namespace Glimmerfen;

namespace
{
  // Two pages with the second made inaccessible: bytes copied to the end of the first are
  // followed by nothing readable, so a parser that reads one byte too far faults, even though
  // the parser itself is not built with the sanitizers.
  class GuardedBuffer
  {
  public:
    GuardedBuffer()
    {
      m_page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
      void* block = mmap(nullptr, 2 * m_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (block == MAP_FAILED)
        return;
      m_block = static_cast<char*>(block);
      if (mprotect(m_block + m_page, m_page, PROT_NONE) != 0)
      {
        munmap(m_block, 2 * m_page);
        m_block = nullptr;
      }
    }
    ~GuardedBuffer()
    {
      if (m_block)
        munmap(m_block, 2 * m_page);
    }
    bool Ready() const { return m_block != nullptr; }

    // The bytes laid out to end at the guard page.
    const char* Place(const std::string& bytes)
    {
      char* start = m_block + m_page - bytes.size();
      std::memcpy(start, bytes.data(), bytes.size());
      return start;
    }

  private:
    std::size_t m_page = 0;
    char* m_block = nullptr;
  };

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
  GuardedBuffer guarded;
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
  GuardedBuffer guarded;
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
      GuardedBuffer guarded;
      const std::string bytes = std::string(kTruncated[0]) + '\0';
      TiXmlDocument document;
      document.Parse(guarded.Place(bytes), nullptr, TIXML_DEFAULT_ENCODING);
      std::fprintf(stderr, "parsed %d\n", document.Error());
    },
    "");
}
