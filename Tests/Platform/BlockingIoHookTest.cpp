/*
 * Runs the sound code's blocking file hook against files written below a scratch folder, checking
 * how a name or numeric id becomes a path, what a failed open leaves behind and how reads end. The
 * fixture brings up memory, then the stream manager, then the hook, and takes them down in
 * reverse, expecting one virtual allocation and one virtual free over that life. Several checks
 * read the journal, a shared list of text lines logged by the calls, so the order of calls before
 * such a check matters. The last two tests do without the fixture because they need start-up to be
 * incomplete or refused.
 */
#include <gtest/gtest.h>

#include "Platform/Sound/BlockingIoHook.h"
#include "Platform/Sound/SoundJournal.h"
#include "Platform/Sound/SoundMemory.h"
#include "SoundTestSupport.h"

namespace SoundTest
{
  using namespace Sound;

  class BlockingIoHookTest : public testing::Test
  {
  protected:
    // A failed ASSERT ends set-up at once; GoogleTest then skips the test body but still runs
    // TearDown.
    void SetUp() override
    {
      InstallCountingHooks();
      ASSERT_EQ(MemoryMgr::Init(MemoryMgr::Settings{}), kSuccess);
      ASSERT_NE(StreamMgr::Create(StreamMgrSettings{}), nullptr);
      ASSERT_EQ(m_hook.Init(DeviceSettings{}, false), kSuccess);
      m_base = ScratchFolder();
      m_hook.SetBasePath(m_base);
    }
    void TearDown() override
    {
      m_hook.Term();
      StreamManager::m_pStreamMgr->Destroy();
      MemoryMgr::Term();
      // Read after the shutdown calls, so that memory given back by them is counted.
      EXPECT_EQ(Counts().virtualAllocs, 1);
      EXPECT_EQ(Counts().virtualFrees, 1);
    }

    BlockingIoHook m_hook;
    std::string m_base;
  };

  TEST_F(BlockingIoHookTest, ResolvesNamesAndIdsBelowTheBasePath)
  {
    m_hook.SetLanguage("English(US)");
    struct Case
    {
      const char* name;  // empty: by id
      // The last case uses the largest 32-bit id, which would come out as "-1.bnk" if it were
      // printed as a signed number.
      uint32_t id;
      FileSystemFlags flags;
      const char* expected;
    } cases[] = {
        {"SoundBanks/Init.bnk", 0, {FileSystemFlags::kBank, false}, "SoundBanks/Init.bnk"},
        {"Voice.wav", 0, {FileSystemFlags::kMedia, true}, "English(US)/Voice.wav"},
        {"", 1234, {FileSystemFlags::kBank, false}, "1234.bnk"},
        {"", 1234, {FileSystemFlags::kMedia, false}, "1234.wem"},
        {"", 77, {FileSystemFlags::kMedia, true}, "English(US)/77.wem"},
        {"", 4294967295u, {FileSystemFlags::kBank, false}, "4294967295.bnk"},
    };
    for (const Case& c : cases)
    {
      const std::string path = m_base + c.expected;
      WriteFile(path, "12345");
      FileDesc file;
      const Result opened = *c.name ? m_hook.Open(c.name, OpenMode::Read, c.flags, file) : m_hook.Open(c.id, OpenMode::Read, c.flags, file);
      ASSERT_EQ(opened, kSuccess) << c.expected;
      EXPECT_EQ(file.fileSize, 5) << c.expected;
      EXPECT_EQ(m_hook.Close(file), kSuccess);
      // Close logs a line of its own, so the line of the open is the second from the end. The size
      // 5 is the length of "12345".
      EXPECT_EQ(Journal()[Journal().size() - 2], "BlockingIoHook::Open(\"" + path + "\") -> 1 size 5");
    }
  }

  TEST_F(BlockingIoHookTest, AMissingFileIsNotFoundAndLeavesNothingOpen)
  {
    FileDesc file;
    EXPECT_EQ(m_hook.Open("SoundBanks/Nowhere.bnk", OpenMode::Read, FileSystemFlags{}, file), kFileNotFound);
    EXPECT_EQ(file.handle, nullptr);
    EXPECT_EQ(m_hook.Open(9u, OpenMode::Read, FileSystemFlags{FileSystemFlags::kMedia, false}, file), kFileNotFound);
    EXPECT_EQ(Journal().back(), "BlockingIoHook::Open(\"" + m_base + "9.wem\") -> 6");
  }

  TEST_F(BlockingIoHookTest, TheBasePathGetsItsSlashAndALanguageCannotClimbOut)
  {
    m_hook.SetBasePath("..");
    EXPECT_EQ(m_hook.GetBasePath(), "../");
    EXPECT_EQ(m_hook.SetLanguage(".."), kInvalidParameter);
    EXPECT_EQ(m_hook.SetLanguage("a/b"), kInvalidParameter);
    // Both names above were refused, so no language is set and the language flag adds no folder.
    EXPECT_EQ(m_hook.ResolvePath("x.wem", FileSystemFlags{FileSystemFlags::kMedia, true}), "../x.wem");
  }

  TEST_F(BlockingIoHookTest, AReadAtTheEndIsShortAndAWholeFileComesInBlocks)
  {
    const std::string contents(40000, 'x');
    WriteFile(m_base + "big.bin", contents + "end");
    FileDesc file;
    ASSERT_EQ(m_hook.Open("big.bin", OpenMode::Read, FileSystemFlags{}, file), kSuccess);
    char buffer[16];
    uint32_t got = 0;
    // Asks for 16 bytes at offset 40000 of a 40003-byte file. Only 3 are left, and the short read
    // still succeeds, with the true count in got.
    EXPECT_EQ(m_hook.Read(file, Transfer{40000, 16}, buffer, got), kSuccess);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(std::string(buffer, 3), "end");
    m_hook.Close(file);

    std::string read;
    // Drops the lines of the open and read above, so that only the reads of ReadWholeFile are
    // counted below.
    ClearJournal();
    EXPECT_EQ(StreamMgr::ReadWholeFile("big.bin", FileSystemFlags{}, read), kSuccess);
    EXPECT_EQ(read, contents + "end");
    int reads = 0;
    for (const std::string& line : Journal())
      reads += line.rfind("BlockingIoHook::Read(", 0) == 0 ? 1 : 0;
    // 40003 bytes in blocks of 16384 are 16384 + 16384 + 7235, with no extra empty read at the
    // end.
    EXPECT_EQ(reads, 3) << "16 KB blocks";
  }

  TEST(BlockingIoHook, WithoutAStreamManagerThereIsNoDevice)
  {
    InstallCountingHooks();
    BlockingIoHook hook;
    // m_pStreamMgr is shared by the whole process, so this relies on earlier tests having
    // destroyed their manager.
    EXPECT_EQ(hook.Init(DeviceSettings{}, false), kFail);
    FileDesc file;
    EXPECT_EQ(hook.Open("anything", OpenMode::Read, FileSystemFlags{}, file), kFileNotFound);
    std::string read;
    EXPECT_EQ(StreamMgr::ReadWholeFile("anything", FileSystemFlags{}, read), kNotInitialized);
  }

  TEST(BlockingIoHook, OnlySynchronousOpeningIsOffered)
  {
    InstallCountingHooks();
    ASSERT_EQ(MemoryMgr::Init(MemoryMgr::Settings{}), kSuccess);
    ASSERT_NE(StreamMgr::Create(StreamMgrSettings{}), nullptr);
    BlockingIoHook hook;
    // The set-up matches the fixture's, so the true flag alone causes the refusal.
    EXPECT_EQ(hook.Init(DeviceSettings{}, true), kInvalidParameter);
    StreamManager::m_pStreamMgr->Destroy();
    MemoryMgr::Term();
  }
}
