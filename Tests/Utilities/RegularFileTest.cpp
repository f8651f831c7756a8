/*
 * Checks that reading a file by path accepts regular files up to a size limit and turns down other
 * kinds without hanging on them. The fixture makes a temporary folder with one example of each
 * kind; the tests run the low-level read and then the XML document class over them, and compare
 * the result code or the report.
 */
#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "Platform/RegularFile.h"
#include "Support/GuardedBuffer.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"
#include "Utilities/XMLFile.h"

namespace fs = std::filesystem;

namespace
{
  // A folder holding one of each kind of file a path can name.
  class FileKinds : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The random number keeps test runs that share the temporary folder out of each other's way.
      m_root = fs::temp_directory_path() / ("gf-file-kinds-" + std::to_string(std::random_device()()));
      fs::create_directories(m_root / "folder");
      std::ofstream(m_root / "small.txt", std::ios::binary) << "twelve bytes";
      ASSERT_TRUE(GfTest::MakeFifo((m_root / "fifo").string()));
      // The device never runs out of bytes, so a read that waited for the end would not return. A
      // fifo without a writer is as bad, since opening it for reading can block.
      fs::create_symlink("/dev/zero", m_root / "zero");
      std::ofstream(m_root / "big.txt", std::ios::binary) << "x";
      fs::resize_file(m_root / "big.txt", 1u << 20);  // sparse: nothing is written
    }
    // Removes the links themselves and does not follow them, so the device behind "zero" is
    // untouched.
    void TearDown() override { fs::remove_all(m_root); }
    std::string Path(const char* name) const { return (m_root / name).string(); }

    fs::path m_root;
  };
}

// The limit is inclusive: the 12-byte file is read with a limit of 12 and is too large with 11.
TEST_F(FileKinds, OnlyARegularFileWithinTheLimitIsRead)
{
  struct Case
  {
    const char* name;
    std::size_t limit;
    Platform::FileRead expected;
  };
  const Case cases[] = {
    {"small.txt", 12, Platform::FileRead::Read},
    {"small.txt", 11, Platform::FileRead::TooLarge},
    {"big.txt", (1u << 20) - 1, Platform::FileRead::TooLarge},
    {"fifo", 1u << 20, Platform::FileRead::NotRegular},
    {"zero", 1u << 20, Platform::FileRead::NotRegular},
    {"folder", 1u << 20, Platform::FileRead::NotRegular},
    {"missing", 1u << 20, Platform::FileRead::Missing},
  };
  for (const Case& c : cases)
  {
    // Filled beforehand to show that a failed read empties the buffer instead of leaving old
    // content in it.
    std::string bytes = "left over";
    EXPECT_EQ(Platform::ReadRegularFile(Path(c.name).c_str(), c.limit, bytes), c.expected) << c.name;
    EXPECT_EQ(bytes, c.expected == Platform::FileRead::Read ? "twelve bytes" : "") << c.name;
  }
}

TEST_F(FileKinds, AnXmlDocumentThatIsNoRegularFileIsReportedLikeAMissingOne)
{
  for (const char* name : {"fifo", "zero", "folder"})
  {
    Glimmerfen::XMLFile* document = GF_NEW(Glimmerfen::XMLFile)(Path(name).c_str());
    // A failed open still yields an object, without a root, which the caller has to delete as
    // usual.
    EXPECT_EQ(document->GetRoot(), nullptr) << name;
    GF_DELETE(document);
    EXPECT_TRUE(GfTest::TookOneReport(Glimmerfen::kError, "Glimmerfen::XMLFile::XMLFile", "(0, 0):Failed to open file"))
      << name;
  }
}
