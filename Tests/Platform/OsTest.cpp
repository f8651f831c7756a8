/*
 * Checks the platform layer's counter, current directory, local time, folder listing and folder
 * watch, partly on the real system and partly on fakes. Tests that touch the disk build a small
 * tree in the TempTree fixture and compare paths relative to its root, written with '/'. Watch
 * tests gather reports through PollFor, because changes may arrive over several polls. The
 * performance counter is shared by the whole process: a test that installs a fake must hand back
 * the real one before the fake goes out of scope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Os.h"
#include "Platform/OsHeadless.h"

namespace fs = std::filesystem;

namespace
{
  // A fresh folder below the system's temporary directory, removed with the fixture.
  class TempTree : public testing::Test
  {
  protected:
    void SetUp() override
    {
      // The serial number separates fixtures within one process, and the clock reading makes a
      // clash with another process's folder unlikely.
      static std::atomic<int> serial{0};
      m_root = fs::temp_directory_path() /
               ("gf-os-" + std::to_string(Platform::MonotonicNanoseconds()) + "-" + std::to_string(serial++));
      fs::create_directories(m_root);
    }
    void TearDown() override
    {
      // The overload with an error code does not throw for file system errors, so a failed
      // clean-up does not turn a passed test into a failed one.
      std::error_code ignored;
      fs::remove_all(m_root, ignored);
    }
    void Write(const std::string& relative, const std::string& text)
    {
      // For a plain name such as "b.txt" the parent is the root itself, and creating a folder that
      // exists is not an error.
      fs::create_directories((m_root / relative).parent_path());
      // The stream closes at the end of the statement, so the text is written out before the
      // caller goes on to list or poll.
      std::ofstream(m_root / relative, std::ios::binary) << text;
    }
    std::string Root() const { return m_root.string(); }

    // Polls until every expected path was reported; a bounded number of polls, no timed waits.
    static std::vector<std::string> PollFor(Platform::DirectoryWatch& watch, const std::vector<std::string>& expected)
    {
      // Gathers paths over all polls and keeps one copy of each, as a single file may be reported
      // in several polls. An empty expected list is met at once, which makes the call exactly one
      // Poll. When the attempts run out, the caller gets what was seen and has to check it.
      std::vector<std::string> seen;
      for (int attempt = 0; attempt < 1000; ++attempt)
      {
        for (const std::string& path : watch.Poll())
          if (std::find(seen.begin(), seen.end(), path) == seen.end())
            seen.push_back(path);
        if (std::all_of(expected.begin(), expected.end(),
                        [&](const std::string& p) { return std::find(seen.begin(), seen.end(), p) != seen.end(); }))
          break;
        Platform::Sleep(0);
      }
      return seen;
    }

    fs::path m_root;
  };

  bool Contains(const std::vector<std::string>& list, const std::string& item)
  {
    return std::find(list.begin(), list.end(), item) != list.end();
  }
}

// At 1000 ticks a second from a start of 5, adding 20 ticks gives 25, and half a second adds 500
// to give 525. Reading twice without advancing returns the same value.
TEST(OsCounter, FakeCounterStandsStillUntilAdvanced)
{
  Platform::FakePerformanceCounter fake(1000, 5);
  Platform::SetPerformanceCounter(&fake);
  EXPECT_EQ(Platform::QueryPerformanceFrequency(), 1000);
  EXPECT_EQ(Platform::QueryPerformanceCounter(), 5);
  EXPECT_EQ(Platform::QueryPerformanceCounter(), 5);
  fake.Advance(20);
  EXPECT_EQ(Platform::QueryPerformanceCounter(), 25);
  fake.AdvanceSeconds(0.5);
  EXPECT_EQ(Platform::QueryPerformanceCounter(), 525);
  // Null puts the real counter back, which the frequency of one tick per nanosecond confirms. It
  // has to happen here because the fake lives on this test's stack.
  Platform::SetPerformanceCounter(nullptr);
  EXPECT_EQ(Platform::QueryPerformanceFrequency(), 1000000000);
}

TEST(OsCounter, RealCounterIsMonotonicInNanoseconds)
{
  Platform::SetPerformanceCounter(nullptr);
  int64_t previous = Platform::QueryPerformanceCounter();
  for (int i = 0; i < 1000; ++i)
  {
    const int64_t now = Platform::QueryPerformanceCounter();
    // Equal readings are allowed, since two calls may fall within one step of the clock.
    ASSERT_GE(now, previous);
    previous = now;
  }
  Platform::Sleep(0);  // yields and comes back
  EXPECT_GE(Platform::QueryPerformanceCounter(), previous);
}

TEST(OsEnvironment, CurrentDirectoryAndLocalTimeMatchTheStandardLibrary)
{
  EXPECT_EQ(Platform::GetCurrentDirectory(), fs::current_path().string());
  // The second may turn over during the call, so the result may match any second from before to
  // after.
  const std::time_t before = std::time(nullptr);
  const Platform::LocalDateTime now = Platform::GetLocalDateTime();
  const std::time_t after = std::time(nullptr);
  bool matched = false;
  for (std::time_t t = before; t <= after; ++t)
  {
    const std::tm* local = std::localtime(&t);
    // tm_year counts from 1900 and tm_mon from 0, so July is 6 there and 7 in LocalDateTime.
    matched |= local->tm_year + 1900 == now.year && local->tm_mon + 1 == now.month && local->tm_mday == now.day &&
               local->tm_hour == now.hour && local->tm_min == now.minute && local->tm_sec == now.second;
  }
  EXPECT_TRUE(matched);
}

TEST_F(TempTree, ListingSortsEachFolderCaseInsensitivelyWithTiesByBytes)
{
  // The names are written out of order, and "A.txt" beside "a.txt" needs a file system that tells
  // case apart.
  for (const char* name : {"b.txt", "a.txt", "A.txt", "C.txt", "_x.txt", "Sub/z.py", "Sub/Y.py", "sub2/k", "ab", "\xc3\xa9"})
    Write(name, "x");
  std::vector<Platform::DirEntry> entries;
  ASSERT_TRUE(Platform::ListTree(Root(), entries));
  std::vector<std::string> paths;
  for (const auto& entry : entries)
    paths.push_back(entry.path + (entry.isDirectory ? "/" : ""));
  // '_' sorts before the letters, as it does against lower case; a prefix before its extensions;
  // bytes above 127 after every ASCII name.
  const std::vector<std::string> expected = {"_x.txt", "A.txt", "a.txt", "ab",     "b.txt",  "C.txt",
                                             "Sub/",   "Sub/Y.py", "Sub/z.py", "sub2/", "sub2/k", "\xc3\xa9"};
  // A folder comes right before its own contents, and sorting happens within each folder. "A.txt"
  // and "a.txt" tie when case is ignored, and the byte 0x41 before 0x61 decides.
  EXPECT_EQ(paths, expected);
  // Entry 7 is "Sub/Y.py": name holds the last part alone, while path runs from the root.
  EXPECT_EQ(entries[7].name, "Y.py");
}

TEST_F(TempTree, ListingDoesNotFollowFolderLinks)
{
  Write("Real/file", "x");
  fs::create_directory_symlink(m_root / "Real", m_root / "Loop");
  // This link leads back to the root, so a listing that followed it would go round in a loop. Both
  // links must appear as entries marked isLink, with nothing listed below them.
  fs::create_directory_symlink(m_root, m_root / "Real/Up");
  std::vector<Platform::DirEntry> entries;
  ASSERT_TRUE(Platform::ListTree(Root(), entries));
  std::vector<std::string> paths;
  for (const auto& entry : entries)
    paths.push_back(entry.path + (entry.isLink ? "@" : ""));
  EXPECT_EQ(paths, (std::vector<std::string>{"Loop@", "Real", "Real/file", "Real/Up@"}));
}

TEST_F(TempTree, ListingAMissingFolderFailsAndAddsNothing)
{
  // Starts with one entry to show that a failed listing neither clears nor extends the caller's
  // list.
  std::vector<Platform::DirEntry> entries(1);
  EXPECT_FALSE(Platform::ListTree(Root() + "/absent", entries));
  EXPECT_EQ(entries.size(), 1u);
  EXPECT_EQ(Platform::CreateDirectoryWatch(Root() + "/absent"), nullptr);
}

TEST_F(TempTree, WatchReportsWrittenCreatedAndRenamedFilesInEveryFolder)
{
  Write("Level.xml", "<a/>");
  Write("Scripts/Old.py", "pass");
  auto watch = Platform::CreateDirectoryWatch(Root());
  ASSERT_NE(watch, nullptr);
  // Files that were there before the watch began are not reported as changes.
  EXPECT_TRUE(watch->Poll().empty());

  std::ofstream(m_root / "Level.xml", std::ios::app) << "<b/>";
  Write("Scripts/New.py", "pass");
  // An editor's save: write a temporary file, rename it over the old one.
  Write("Scripts/.Old.py.swp", "print(1)");
  // The new contents arrive under the temporary name, so the watch must report the target of the
  // rename for "Scripts/Old.py" to be seen.
  fs::rename(m_root / "Scripts/.Old.py.swp", m_root / "Scripts/Old.py");

  const std::vector<std::string> expected = {"Level.xml", "Scripts/New.py", "Scripts/Old.py"};
  const auto seen = PollFor(*watch, expected);
  // Looks for the expected paths rather than for an equal list, so a report of the temporary file
  // does no harm.
  for (const auto& path : expected)
    EXPECT_TRUE(Contains(seen, path)) << path;
  EXPECT_FALSE(Contains(seen, "Scripts")) << "folders are not reported as changed files";
  EXPECT_TRUE(watch->Poll().empty()) << "each change is reported once";
}

TEST_F(TempTree, WatchFollowsFoldersMadeAfterItStarted)
{
  auto watch = Platform::CreateDirectoryWatch(Root());
  ASSERT_NE(watch, nullptr);
  fs::create_directories(m_root / "Fresh");
  PollFor(*watch, {});  // lets the watch see the new folder before the file lands in it
  Write("Fresh/Mesh.txt", "v");
  const auto seen = PollFor(*watch, {"Fresh/Mesh.txt"});
  EXPECT_TRUE(Contains(seen, "Fresh/Mesh.txt"));
}

// The fake hands out injected paths in the order they came in and is empty after one Poll, with no
// disk involved.
TEST(OsHeadlessWatch, ReportsExactlyTheInjectedChangesOnce)
{
  Platform::FakeDirectoryWatch watch;
  EXPECT_TRUE(watch.Poll().empty());
  watch.Inject("Scripts/a.py");
  watch.Inject("b.xml");
  EXPECT_EQ(watch.Poll(), (std::vector<std::string>{"Scripts/a.py", "b.xml"}));
  EXPECT_TRUE(watch.Poll().empty());
}
