#include "AudioSuperSystem/AudioHooks.h"

#include <limits>

#include "Platform/Sound/SoundMemory.h"
#include "Platform/VirtualMemory.h"
#include "Utilities/Allocator.h"

namespace Glimmerfen
{
  void* AudioAllocHook(std::size_t size)
  {
    if (size == 0 || size > std::numeric_limits<unsigned>::max())
      return nullptr;
    return GF_NEW_ARRAY(unsigned char, static_cast<unsigned>(size));
  }

  // Through the array free, which knows where the header is; the sound layer only ever sees the
  // elements, which stay 16-byte aligned.
  void AudioFreeHook(void* memory)
  {
    if (memory)
      GF_FREE_ARRAY(static_cast<unsigned char*>(memory));
  }

  void* AudioVirtualAllocHook(void* address, std::size_t size, uint32_t allocationType, uint32_t protect)
  {
    return Platform::VirtualAlloc(address, size, allocationType, protect);
  }

  void AudioVirtualFreeHook(void* address, std::size_t size, uint32_t freeType) { Platform::VirtualFree(address, size, freeType); }

  void InstallAudioMemoryHooks()
  {
    Sound::MemoryHooks hooks;
    hooks.alloc = &AudioAllocHook;
    hooks.free = &AudioFreeHook;
    hooks.virtualAlloc = &AudioVirtualAllocHook;
    hooks.virtualFree = &AudioVirtualFreeHook;
    Sound::SetMemoryHooks(hooks);
  }
}
