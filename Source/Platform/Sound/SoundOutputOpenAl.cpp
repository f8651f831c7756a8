// The OpenAL Soft output: one buffer per media, one source per voice. The listener stays at the
// origin; positional voices use the linear clamped distance model, the others play relative to
// the listener without attenuation.
#include <AL/al.h>
#include <AL/alc.h>

#include <cstdlib>
#include <unordered_set>

#include "Platform/Sound/SoundOutput.h"

namespace Sound
{
  namespace
  {
    // The handles given out are OpenAL's own names. The two sets hold the names created here, and
    // the methods look a handle up in them first, so one that is not listed never reaches OpenAL.
    class OpenAlOutput final : public SoundOutput
    {
    public:
      explicit OpenAlOutput(bool nullDriver) : m_nullDriver(nullDriver) {}
      ~OpenAlOutput() override { Close(); }

      const char* Name() const override { return "OpenAL"; }

      bool Open() override
      {
        // OpenAL Soft reads its driver list once per process, at its first call; a choice the
        // environment (or a test's configuration) already made stands.
        const char* drivers = std::getenv("ALSOFT_DRIVERS");
        // Has to run before alcOpenDevice, or the driver choice comes too late. An empty variable
        // counts as no choice.
        if (m_nullDriver && (!drivers || !*drivers))
          setenv("ALSOFT_DRIVERS", "null", 1);
        m_device = alcOpenDevice(nullptr);
        if (!m_device)
          return false;
        m_context = alcCreateContext(m_device, nullptr);
        if (!m_context || !alcMakeContextCurrent(m_context))
        {
          // Close copes with a half-opened output: without a context it skips the OpenAL calls and
          // only closes the device.
          Close();
          return false;
        }
        alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
        alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
        return true;
      }

      void Close() override
      {
        // Deleting sources and buffers needs the context, so they go before it. Sources go first
        // because OpenAL refuses to delete a buffer that is still attached to one.
        if (m_context)
        {
          for (ALuint source : m_sources)
            alDeleteSources(1, &source);
          for (ALuint buffer : m_buffers)
            alDeleteBuffers(1, &buffer);
          // A context should not be current when it is destroyed, and the device can only be
          // closed once its context is gone. Clearing the pointers afterwards lets the destructor
          // call Close again without effect.
          alcMakeContextCurrent(nullptr);
          alcDestroyContext(m_context);
        }
        m_sources.clear();
        m_buffers.clear();
        m_context = nullptr;
        if (m_device)
          alcCloseDevice(m_device);
        m_device = nullptr;
      }

      BufferHandle CreateBuffer(const PcmView& pcm) override
      {
        if (!m_context || !pcm.samples || pcm.frames == 0 || (pcm.channels != 1 && pcm.channels != 2))
          return 0;
        // OpenAL keeps an error until it is read, so an old one is dropped here; the check below
        // then speaks only for these calls.
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        // The size is in bytes: 1000 stereo frames are 1000 * 2 * 2 = 4000.
        alBufferData(buffer, pcm.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.samples,
                     static_cast<ALsizei>(pcm.frames * pcm.channels * sizeof(int16_t)), static_cast<ALsizei>(pcm.sampleRate));
        if (alGetError() != AL_NO_ERROR)
        {
          alDeleteBuffers(1, &buffer);
          return 0;
        }
        m_buffers.insert(buffer);
        return buffer;
      }

      void DestroyBuffer(BufferHandle buffer) override
      {
        // Voices playing this buffer must be stopped beforehand, since an attached buffer cannot
        // be deleted.
        if (m_buffers.erase(buffer))
        {
          ALuint name = buffer;
          alDeleteBuffers(1, &name);
        }
      }

      VoiceHandle StartVoice(BufferHandle buffer, const VoiceSettings& settings, bool paused) override
      {
        if (!m_buffers.count(buffer))
          return 0;
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        // The number of sources is limited; when they run out the caller gets 0 and no voice
        // exists.
        if (alGetError() != AL_NO_ERROR)
          return 0;
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        // Applied before playing, so the first samples already have the right gain and place.
        Apply(source, settings);
        m_sources.insert(source);
        if (paused)
          alSourcePause(source);  // from the initial state: paused at the start
        else
          alSourcePlay(source);
        return source;
      }

      void UpdateVoice(VoiceHandle voice, const VoiceSettings& settings) override
      {
        if (m_sources.count(voice))
          Apply(voice, settings);
      }

      void SetVoicePaused(VoiceHandle voice, bool paused) override
      {
        if (!m_sources.count(voice))
          return;
        ALint state = AL_STOPPED;
        alGetSourcei(voice, AL_SOURCE_STATE, &state);
        // Pausing a source that has never played leaves it in AL_INITIAL, so resuming must accept
        // that state too for voices started paused. A stopped source is left alone, because
        // playing it would start it again from the beginning.
        if (paused && state == AL_PLAYING)
          alSourcePause(voice);
        else if (!paused && (state == AL_PAUSED || state == AL_INITIAL))
          alSourcePlay(voice);
      }

      void StopVoice(VoiceHandle voice) override
      {
        if (m_sources.erase(voice))
        {
          ALuint source = voice;
          alSourceStop(source);
          alDeleteSources(1, &source);
        }
      }

      bool VoiceFinished(VoiceHandle voice) override
      {
        if (!m_sources.count(voice))
          return true;
        ALint state = AL_STOPPED;
        alGetSourcei(voice, AL_SOURCE_STATE, &state);
        // Paused and not yet played sources are not AL_STOPPED, so a voice that waits on a paused
        // bus is not taken for finished.
        return state == AL_STOPPED;
      }

      void Advance(double) override {}

    private:
      // Both branches set the relative flag, position and rolloff, so a voice can change between
      // positional and not while it plays, with nothing left over from the other mode.
      static void Apply(ALuint source, const VoiceSettings& settings)
      {
        alSourcef(source, AL_GAIN, settings.gain);
        alSourcef(source, AL_PITCH, settings.pitch);
        alSourcei(source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
        if (settings.positional)
        {
          alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
          alSource3f(source, AL_POSITION, settings.position.x, settings.position.y, settings.position.z);
          // With reference distance 0 and rolloff 1 the linear model becomes 1 - distance /
          // maxDistance, so distance 5 of 20 leaves 0.75 of the gain, as in
          // HeadlessOutput::HeardGain.
          alSourcef(source, AL_REFERENCE_DISTANCE, 0.0f);
          alSourcef(source, AL_MAX_DISTANCE, settings.maxDistance);
          alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
        }
        else
        {
          alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
          alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
          alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        }
      }

      bool m_nullDriver;
      ALCdevice* m_device = nullptr;
      ALCcontext* m_context = nullptr;
      std::unordered_set<ALuint> m_sources;
      std::unordered_set<ALuint> m_buffers;
    };
  }

  std::unique_ptr<SoundOutput> CreateOpenAlOutput(bool nullDriver) { return std::make_unique<OpenAlOutput>(nullDriver); }
}
