#pragma once
// The headless output: plays nothing and keeps each voice as a record (settings, paused, play
// position advanced by the time given at each render). The engine falls back to it when no
// device opens; tests install one to see what would be heard.
#include <map>
#include <vector>

#include "Platform/Sound/SoundOutput.h"

namespace Sound
{
  class HeadlessOutput final : public SoundOutput
  {
  public:
    struct Voice
    {
      BufferHandle buffer = 0;
      VoiceSettings settings;
      bool paused = false;
      double position = 0.0;  // seconds into the buffer
      double length = 0.0;    // seconds of the buffer
      bool finished = false;
    };

    const char* Name() const override { return "headless"; }
    bool Open() override { return true; }
    void Close() override;
    BufferHandle CreateBuffer(const PcmView& pcm) override;
    void DestroyBuffer(BufferHandle buffer) override;
    VoiceHandle StartVoice(BufferHandle buffer, const VoiceSettings& settings, bool paused) override;
    void UpdateVoice(VoiceHandle voice, const VoiceSettings& settings) override;
    void SetVoicePaused(VoiceHandle voice, bool paused) override;
    void StopVoice(VoiceHandle voice) override;
    bool VoiceFinished(VoiceHandle voice) override;
    void Advance(double seconds) override;

    // The voices that have been started and not stopped, by handle.
    const std::map<VoiceHandle, Voice>& Voices() const { return m_voices; }
    std::size_t BufferCount() const { return m_buffers.size(); }
    // The gain a listener at the origin hears: the voice's gain, faded by distance when positional.
    static float HeardGain(const VoiceSettings& settings);

  private:
    std::map<BufferHandle, double> m_buffers;  // length in seconds
    std::map<VoiceHandle, Voice> m_voices;
    uint32_t m_nextBuffer = 1;
    uint32_t m_nextVoice = 1;
  };
}
