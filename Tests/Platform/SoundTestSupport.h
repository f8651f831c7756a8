#pragma once
// Shared pieces of the sound-layer tests: a scratch folder with banks and WAV files written by
// the test, WAV bytes made in code, and an engine brought up on the headless output with
// counting memory hooks, a hand-driven clock and a recording rumble sink.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/OsHeadless.h"
#include "Platform/Sound/BlockingIoHook.h"
#include "Platform/Sound/SoundMotion.h"
#include "Platform/Sound/SoundOutputHeadless.h"

namespace SoundTest
{
  enum class SampleFormat
  {
    Pcm8,
    Pcm16,
    Float32,
  };

  // A RIFF WAVE file of a sine tone at half scale.
  std::string MakeWav(double seconds, uint32_t rate = 8000, uint16_t channels = 1, SampleFormat format = SampleFormat::Pcm16,
                      double frequency = 440.0);

  // A fresh folder below the test temp folder, named after the running test; ends in '/'.
  std::string ScratchFolder();
  void WriteFile(const std::string& path, const std::string& contents);

  // Counts what went through the memory hooks (malloc and mmap underneath).
  struct HookCounts
  {
    int allocs = 0, frees = 0, virtualAllocs = 0, virtualFrees = 0;
  };
  HookCounts& Counts();
  void InstallCountingHooks();

  // Memory manager, stream manager, I/O hook (base path = a scratch folder), sound engine on a
  // headless output, music engine; a fake clock and a rumble sink. Term in TearDown checks
  // that every hook allocation was given back.
  class EngineFixture : public testing::Test
  {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `text` as SoundBanks/<name> below the base path and loads it.
    int LoadBankText(const std::string& name, const std::string& text);
    // Runs RenderAudio after the clock moved on by `seconds`.
    void Render(double seconds = 0.0);
    // Registers the four players' rumble as the audio system does: device, listener p + 1.
    void SetUpMotion();
    // The only voice of the output, or null.
    const Sound::HeadlessOutput::Voice* OnlyVoice() const;
    bool JournalHas(const std::string& part) const;

    std::string m_base;
    Sound::BlockingIoHook m_hook;
    Sound::HeadlessOutput m_output;
    Sound::RecordingRumbleSink m_rumble;
    Platform::FakePerformanceCounter m_clock{1000000000};
  };
}
