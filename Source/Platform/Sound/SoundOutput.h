#pragma once
// Where voices are heard. The engine decides each voice's gain, pitch and place; an output only
// plays buffers with those settings. OpenAL Soft plays them (SoundOutputOpenAl.cpp); the
// headless output (SoundOutputHeadless.h) keeps them as records that tests read.
#include <cstdint>
#include <memory>

#include "Platform/Sound/SoundTypes.h"

namespace Sound
{
  struct PcmView
  {
    const int16_t* samples = nullptr;  // interleaved
    std::size_t frames = 0;
    uint16_t channels = 1;
    uint32_t sampleRate = 0;
  };

  struct VoiceSettings
  {
    float gain = 1.0f;   // linear
    float pitch = 1.0f;  // playback-rate factor
    bool loop = false;
    // Positional voices fade linearly with distance from the listener (at the origin) down to
    // silence at maxDistance; the others play at their gain wherever they are.
    bool positional = false;
    Vector position;
    float maxDistance = 0.0f;
  };

  using BufferHandle = uint32_t;  // 0: none
  using VoiceHandle = uint32_t;   // 0: none

  class SoundOutput
  {
  public:
    virtual ~SoundOutput() = default;
    virtual const char* Name() const = 0;
    // False when there is nothing to play on; the engine then takes the silent output.
    virtual bool Open() = 0;
    virtual void Close() = 0;

    virtual BufferHandle CreateBuffer(const PcmView& pcm) = 0;
    virtual void DestroyBuffer(BufferHandle buffer) = 0;
    virtual VoiceHandle StartVoice(BufferHandle buffer, const VoiceSettings& settings, bool paused) = 0;
    virtual void UpdateVoice(VoiceHandle voice, const VoiceSettings& settings) = 0;
    // Pausing keeps the play position; resuming goes on from it.
    virtual void SetVoicePaused(VoiceHandle voice, bool paused) = 0;
    // Ends the voice and forgets it.
    virtual void StopVoice(VoiceHandle voice) = 0;
    // True once a voice that does not loop has played to its end.
    virtual bool VoiceFinished(VoiceHandle voice) = 0;
    // The time since the last render, for outputs that keep no clock of their own.
    virtual void Advance(double seconds) = 0;
  };

  // OpenAL Soft on the default device; with `nullDriver` its null back-end (nothing is heard,
  // nothing needs a device) unless the environment already picks one.
  std::unique_ptr<SoundOutput> CreateOpenAlOutput(bool nullDriver);
}
