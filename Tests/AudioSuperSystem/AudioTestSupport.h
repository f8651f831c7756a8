#pragma once
// The fixture of the audio-system tests: a scratch game laid out as the real one ("Run/" as the
// working directory holding "Resources/", "SoundBanks/" beside it), a Core with a Factory,
// "LevelSpace" and a ResourceManager over it, and an AudioSuperSystem on the headless output
// with a hand-driven clock and a recording rumble sink.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AudioSuperSystem/AudioSuperSystem.h"
#include "Core/Core.h"
#include "Core/Factory.h"
#include "Core/ResourceManager.h"
#include "Platform/OsHeadless.h"
#include "Platform/Sound/SoundMotion.h"
#include "Platform/Sound/SoundOutputHeadless.h"

namespace AudioTest
{
  using namespace Glimmerfen;

  // The five banks with the engine's eight event names and a few of the tests' own: "Beep" on
  // SFX, "Tune" looping on Music, "Rumble" on Motion, the "Loudness" curve on SFX, the trigger
  // "Hit" and the state group "Mood".
  void WriteStandardBanks(const std::string& soundBanks, bool withInitBank = true);
  // A WAV file of a tone.
  std::string MakeTone(double seconds, uint32_t rate = 8000);

  class AudioFixture : public testing::Test
  {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Lets the test write or leave out banks before the audio system starts.
    virtual void WriteBanks() { WriteStandardBanks(m_base + "SoundBanks/"); }
    // Builds the configuration object from a document of the scratch resources ("Config.xml",
    // "MuteConfig.xml" with both mute flags, "NoAudioConfig.xml") and starts the audio system.
    void StartAudio(const char* configuration = "Config.xml");
    ObjectHandle Build(const char* document);
    // RenderAudio after the clock moved on.
    void Render(double seconds = 0.0);
    bool JournalHas(const std::string& part) const;
    int JournalCount(const std::string& part) const;
    // The journal lines that start with one of the prefixes, in order.
    std::vector<std::string> JournalCalls(const std::vector<std::string>& prefixes) const;

    std::string m_base;
    std::filesystem::path m_previousDirectory;
    Core* m_core = nullptr;
    Factory* m_factory = nullptr;
    ResourceManager* m_resources = nullptr;
    AudioSuperSystem* m_audio = nullptr;
    ObjectHandle m_level;
    ObjectHandle m_configuration;
    Sound::HeadlessOutput m_output;
    Sound::RecordingRumbleSink m_rumble;
    Platform::FakePerformanceCounter m_counter{1000000000};
  };
}
