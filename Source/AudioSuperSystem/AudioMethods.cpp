/*
 * Starts the sound layer in five dependent steps, each filling a settings struct, changing at most
 * one field of it and returning false on failure. Steps that succeeded before a failure stay up,
 * because nothing is undone here; AudioSuperSystem::vShutDown takes the layers down in the reverse
 * order.
 */
#include "AudioSuperSystem/AudioMethods.h"

#include "Core/PlatformOptions.h"
#include "Platform/Sound/BlockingIoHook.h"
#include "Platform/Sound/SoundEngine.h"
#include "Platform/Sound/SoundMemory.h"
#include "Platform/Sound/SoundStreaming.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace AudioMethods
  {
    bool InitAudio(Sound::BlockingIoHook& ioHook)
    {
      constexpr const char* kFunction = "Glimmerfen::AudioMethods::InitAudio";
      // No call fetches defaults for this step: apart from the pool count, the struct's own
      // initial values are used.
      Sound::MemoryMgr::Settings memory;
      memory.maxNumPools = Sound::kMaxMemoryPools;
      if (Sound::MemoryMgr::Init(memory) != Sound::kSuccess)
      {
        GF_ERROR(kFunction, "Could not create the memory manager.");
        return false;
      }

      Sound::StreamMgrSettings streaming;
      Sound::StreamMgr::GetDefaultSettings(streaming);
      // Create is tested for truth, where the other steps compare a result with kSuccess.
      if (!Sound::StreamMgr::Create(streaming))
      {
        GF_ERROR(kFunction, "Could not create the Streaming Manager.");
        return false;
      }

      Sound::DeviceSettings device;
      Sound::StreamMgr::GetDefaultDeviceSettings(device);
      if (ioHook.Init(device, false) != Sound::kSuccess)
      {
        GF_ERROR(kFunction, "Could not create the streaming device and Low-Level I/O System.");
        return false;
      }

      Sound::InitSettings engine;
      Sound::PlatformInitSettings platform;
      Sound::SoundEngine::GetDefaultInitSettings(engine);
      // Defaults are fetched before the headless choice is written, since fetching them afterwards
      // could overwrite it.
      Sound::SoundEngine::GetDefaultPlatformInitSettings(platform);
      // A headless run needs no sound device: OpenAL Soft's null output.
      platform.nullDriver = GetPlatformOptions().headless;
      if (Sound::SoundEngine::Init(engine, platform) != Sound::kSuccess)
      {
        GF_ERROR(kFunction, "Could not initialize the Sound Engine.");
        return false;
      }

      Sound::MusicEngine::InitSettings music;
      Sound::MusicEngine::GetDefaultInitSettings(music);
      if (Sound::MusicEngine::Init(music) != Sound::kSuccess)
      {
        GF_ERROR(kFunction, "Could not initialize the Sound Engine.");
        return false;
      }
      return true;
    }
  }
}
