#pragma once
// The memory hooks the sound layer takes its pools through: engine arrays from the global
// allocator, and pages from the platform's VirtualAlloc.
#include <cstddef>
#include <cstdint>

namespace Glimmerfen
{
  // An engine array of `size` bytes (16-byte aligned, its count header in front); null for a
  // size an engine array cannot count.
  void* AudioAllocHook(std::size_t size);
  // Null is ignored; otherwise frees the engine array AudioAllocHook gave.
  void AudioFreeHook(void* memory);
  void* AudioVirtualAllocHook(void* address, std::size_t size, uint32_t allocationType, uint32_t protect);
  void AudioVirtualFreeHook(void* address, std::size_t size, uint32_t freeType);
  // Installs the four in the sound layer.
  void InstallAudioMemoryHooks();
}
