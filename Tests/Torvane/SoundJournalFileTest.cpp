// The sound journal written out at the end of a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Platform/Sound/SoundJournal.h"
#include "Torvane/SoundJournalFile.h"

namespace
{
  using namespace Glimmerfen;
  namespace fs = std::filesystem;

  class SoundJournalFileTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The test's name is part of the folder name, so tests run side by side in separate
      // processes do not delete each other's files.
      m_dir = fs::temp_directory_path() / ("gf-sound-journal-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
      // Clears what a run that died before TearDown may have left behind.
      fs::remove_all(m_dir);
      fs::create_directories(m_dir);
      // The journal is shared by the process, so lines from an earlier test would otherwise end up
      // in this test's file.
      Sound::ClearJournal();
    }
    void TearDown() override
    {
      Sound::ClearJournal();
      fs::remove_all(m_dir);
    }

    static std::string Read(const fs::path& path)
    {
      // Binary mode keeps line endings untranslated, so the comparison is byte for byte.
      std::ifstream file(path, std::ios::binary);
      std::ostringstream text;
      text << file.rdbuf();
      return text.str();
    }

    fs::path m_dir;
  };

  TEST_F(SoundJournalFileTest, WritesEveryLineInOrder)
  {
    Sound::JournalLine("SoundEngine::PostEvent(\"%s\", %u) -> %u", "Pickup", 0u, 3u);
    Sound::JournalLine("SoundEngine::SetState(\"%s\", \"%s\") -> %d", "GameMusic", "Level", 1);
    const fs::path path = m_dir / "sound.log";
    // The old text must be replaced, not appended to. The temporary stream closes at the end of
    // this statement, so the text is on disk before the journal is written.
    std::ofstream(path) << "left over from an earlier run\n";
    std::string error;
    ASSERT_TRUE(WriteSoundJournal(path.string(), error)) << error;
    EXPECT_EQ(Read(path), "SoundEngine::PostEvent(\"Pickup\", 0) -> 3\n"
                          "SoundEngine::SetState(\"GameMusic\", \"Level\") -> 1\n");
  }

  TEST_F(SoundJournalFileTest, AnEmptyJournalGivesAnEmptyFile)
  {
    const fs::path path = m_dir / "sound.log";
    std::string error;
    ASSERT_TRUE(WriteSoundJournal(path.string(), error)) << error;
    // file_size throws for a missing file, so existence is asserted first.
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
  }

  TEST_F(SoundJournalFileTest, APlaceThatCannotBeWrittenIsNamed)
  {
    // Gives the writer a line to store, so that the refusals do not depend on an empty journal.
    Sound::JournalLine("SoundEngine::Term()");
    struct Case
    {
      const char* what;
      fs::path path;
    } cases[] = {
      {"a directory", m_dir},
      {"a missing folder", m_dir / "missing" / "sound.log"},
    };
    for (const Case& c : cases)
    {
      SCOPED_TRACE(c.what);
      std::string error;
      EXPECT_FALSE(WriteSoundJournal(c.path.string(), error));
      EXPECT_NE(error.find("\"" + c.path.string() + "\""), std::string::npos) << error;
    }
  }
}
