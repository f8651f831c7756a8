/*
 * Simulates playback on a clock that moves only when Advance is called. A buffer is reduced to its
 * length in seconds, and a voice is a record that Advance carries towards that length. Buffer and
 * voice handles count up separately from 1, which leaves 0 to report failure.
 */
#include "Platform/Sound/SoundOutputHeadless.h"

#include <cmath>

namespace Sound
{
  void HeadlessOutput::Close()
  {
    m_voices.clear();
    m_buffers.clear();
  }

  BufferHandle HeadlessOutput::CreateBuffer(const PcmView& pcm)
  {
    if (!pcm.samples || pcm.frames == 0 || pcm.sampleRate == 0)
      return 0;
    const BufferHandle handle = m_nextBuffer++;
    // Frames already cover all channels: 22050 frames at 44100 Hz last 0.5 s, mono or stereo.
    m_buffers[handle] = static_cast<double>(pcm.frames) / pcm.sampleRate;
    return handle;
  }

  void HeadlessOutput::DestroyBuffer(BufferHandle buffer) { m_buffers.erase(buffer); }

  VoiceHandle HeadlessOutput::StartVoice(BufferHandle buffer, const VoiceSettings& settings, bool paused)
  {
    auto found = m_buffers.find(buffer);
    if (found == m_buffers.end())
      return 0;
    const VoiceHandle handle = m_nextVoice++;
    // The length is copied into the voice, so it plays on even if its buffer is destroyed.
    m_voices[handle] = Voice{buffer, settings, paused, 0.0, found->second, false};
    return handle;
  }

  void HeadlessOutput::UpdateVoice(VoiceHandle voice, const VoiceSettings& settings)
  {
    if (auto found = m_voices.find(voice); found != m_voices.end())
      found->second.settings = settings;
  }

  void HeadlessOutput::SetVoicePaused(VoiceHandle voice, bool paused)
  {
    if (auto found = m_voices.find(voice); found != m_voices.end())
      found->second.paused = paused;
  }

  void HeadlessOutput::StopVoice(VoiceHandle voice) { m_voices.erase(voice); }

  bool HeadlessOutput::VoiceFinished(VoiceHandle voice)
  {
    auto found = m_voices.find(voice);
    // An unknown handle counts as finished, so a caller polling it can let go of it.
    return found == m_voices.end() || found->second.finished;
  }

  void HeadlessOutput::Advance(double seconds)
  {
    for (auto& [handle, voice] : m_voices)
    {
      if (voice.paused || voice.finished || voice.length <= 0.0)
        continue;
      // Pitch scales time: 0.1 s at pitch 2 moves the position by 0.2 s.
      voice.position += seconds * voice.settings.pitch;
      if (voice.position < voice.length)
        continue;
      // The remainder keeps the overshoot, even over several loops: 2.5 s in a 1 s buffer becomes
      // 0.5 s.
      if (voice.settings.loop)
        voice.position = std::fmod(voice.position, voice.length);
      else
      {
        voice.position = voice.length;
        voice.finished = true;
      }
    }
  }

  float HeadlessOutput::HeardGain(const VoiceSettings& settings)
  {
    if (!settings.positional)
      return settings.gain;
    // Without a range the voice is silent, which also keeps zero out of the division below.
    if (settings.maxDistance <= 0.0f)
      return 0.0f;
    const Vector& p = settings.position;
    const float distance = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    // Gain 0.8 at distance 5 of 20 fades by 0.75 to 0.6; past the maximum the fade is negative and
    // is cut to 0.
    const float fade = 1.0f - distance / settings.maxDistance;
    return settings.gain * (fade > 0.0f ? fade : 0.0f);
  }
}
