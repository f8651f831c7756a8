#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "AudioTestSupport.h"
#include "Platform/Os.h"
#include "Platform/Sound/SoundEngine.h"
#include "Platform/Sound/SoundOutput.h"
#include "Platform/Sound/WavReader.h"

namespace AudioTest
{
  using PlaybackTest = AudioFixture;

  namespace
  {
    std::string ReadAll(const std::string& path)
    {
      std::ifstream file(path, std::ios::binary);
      return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

    struct Level
    {
      double seconds = 0.0;  // from the first to the last sample above the threshold
      double rms = 0.0;      // over that span, full scale 1
    };

    Level Measure(const Sound::WavData& wav, double threshold)
    {
      std::size_t first = wav.samples.size(), last = 0;
      for (std::size_t i = 0; i < wav.samples.size(); ++i)
        if (std::abs(wav.samples[i]) > threshold)
        {
          first = std::min(first, i);
          last = i;
        }
      Level level;
      if (first >= wav.samples.size())
        return level;
      double sum = 0.0;
      for (std::size_t i = first; i <= last; ++i)
        sum += static_cast<double>(wav.samples[i]) * wav.samples[i];
      level.seconds = static_cast<double>((last - first) / wav.channels) / wav.sampleRate;
      level.rms = std::sqrt(sum / static_cast<double>(last - first + 1)) / 32768.0;
      return level;
    }
  }

  // The sample game end to end through OpenAL Soft: its wave-file back-end writes what is mixed,
  // and the file is measured. The mixer runs in real time, so the test waits for the voice to end.
  TEST_F(PlaybackTest, TheSampleGamesMenuSoundIsWrittenByOpenAlsWaveOutput)
  {
    const std::filesystem::path folder(m_base);
    const std::string written = (folder / "played.wav").string();
    {
      std::ofstream(folder / "alsoft.conf") << "[general]\ndrivers=wave\n[wave]\nfile=" << written << "\n";
    }
    setenv("ALSOFT_CONF", (folder / "alsoft.conf").c_str(), 1);
    unsetenv("ALSOFT_DRIVERS");
    Sound::SetDefaultOutput(nullptr);
    // The game's own layout: its banks are "../SoundBanks/" from "Game/Run".
    std::filesystem::current_path(std::filesystem::path(GF_FIXTURES_DIR) / ".." / ".." / "Game" / "Run");

    StartAudio();
    ASSERT_STREQ(Sound::SoundEngine::GetOutput()->Name(), "OpenAL");
    m_audio->PlaySoundDirect("MenuSelect");
    m_audio->Update(nullptr);
    ASSERT_EQ(Sound::SoundEngine::PlayingVoiceCount(), 1u);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Sound::SoundEngine::PlayingVoiceCount() > 0 && std::chrono::steady_clock::now() < deadline)
    {
      Platform::Sleep(2);
      m_audio->Update(nullptr);
    }
    EXPECT_EQ(Sound::SoundEngine::PlayingVoiceCount(), 0u) << "the voice played to its end";
    m_audio->ShutDown();  // closes the device, which completes the file
    unsetenv("ALSOFT_CONF");

    Sound::WavData played, source;
    std::string error;
    ASSERT_TRUE(Sound::ReadWav(ReadAll(written), played, error)) << error;
    ASSERT_TRUE(Sound::ReadWav(ReadAll("../SoundBanks/Media/MenuSelect.wav"), source, error)) << error;

    // OpenAL spreads a mono voice in the middle over both sides, each somewhat quieter.
    const Level heard = Measure(played, 32.0);
    const Level made = Measure(source, 32.0 / 0.6);
    ASSERT_GT(heard.seconds, 0.0) << "nothing was heard";
    EXPECT_NEAR(heard.seconds, made.seconds, 0.01) << "the whole sound, once";
    EXPECT_GT(heard.rms, 0.05) << "not silence";
    EXPECT_GT(heard.rms / made.rms, 0.4) << "at the bus's full volume";
    EXPECT_LT(heard.rms / made.rms, 1.0);
  }
}
