/*
 * Plays the sample game's own banks on the headless output instead of the scratch banks. The tests
 * start the audio system from the game's run folder, then drive it by direct sounds, sound states
 * and posted events. Results are read from the journal and, after a Render, from the output's list
 * of voices.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "AudioTestSupport.h"
#include "Platform/Sound/SoundEngine.h"

namespace AudioTest
{
  class SampleGameSoundTest : public AudioFixture
  {
  protected:
    // The directory must change before StartAudio, because the banks are found by a path relative
    // to it.
    void StartInTheGame()
    {
      std::filesystem::current_path(std::filesystem::path(GF_FIXTURES_DIR) / ".." / ".." / "Game" / "Run");
      StartAudio();
    }
  };

  TEST_F(SampleGameSoundTest, TheGamesFiveBanksLoadAndDefineTheEnginesEventNames)
  {
    StartInTheGame();
    // The match includes the value after the arrow, so a LoadBank call with another result does
    // not pass.
    for (const char* bank : {"Init", "GameplaySound", "MenuSound", "MotionBank", "MusicBank"})
      EXPECT_TRUE(JournalHas(std::string("SoundEngine::LoadBank(\"SoundBanks/") + bank + ".bnk\") -> 1")) << bank;
    for (const char* event : {"silence", "MuteAllSound", "UnMuteAllSound", "MuteAllMusic", "UnMuteAllMusic", "StopAllGameSound",
                              "PauseAllGameSound", "UnPauseAllGameSound"})
      EXPECT_NE(Sound::SoundEngine::PostEvent(event, m_audio->GetGameObjectId()), 0u) << event;
  }

  TEST_F(SampleGameSoundTest, MutingSoundLeavesTheMusicAndPausingTheGameLeavesTheMenus)
  {
    StartInTheGame();
    m_audio->SetSoundState("GameMusic", "Level");
    m_audio->PlaySoundDirect("Jump");
    m_audio->PlaySoundDirect("MenuMove");
    Render();
    ASSERT_EQ(m_output.Voices().size(), 3u) << "the music, the jump and the menu sound";
    m_audio->MuteSound();
    Render();
    int silent = 0;
    for (const auto& [handle, voice] : m_output.Voices())
      silent += voice.settings.gain == 0.0f ? 1 : 0;
    EXPECT_EQ(silent, 2) << "the jump and the menu sound";
    m_audio->UnMuteSound();
    m_audio->PlaySoundDirect("PauseAllGameSound");
    Render(0.01);
    int paused = 0;
    for (const auto& [handle, voice] : m_output.Voices())
      paused += voice.paused ? 1 : 0;
    EXPECT_EQ(paused, 1) << "only the jump is game sound";
    m_audio->SetSoundState("GameMusic", "Menu");
    Render();
    // A paused voice stays in the list: three voices less the music leaves the jump and the menu
    // sound.
    EXPECT_EQ(m_output.Voices().size(), 2u) << "the music stopped";
  }
}
