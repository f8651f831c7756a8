#pragma once
// The sound layer's memory manager: a table of at most 20 pools, each taken whole from the
// program through its memory hooks and given back through them at Term. The layer's large
// blocks (decoded media, the I/O buffer) live in these pools.
#include <cstddef>
#include <cstdint>

#include "Platform/Sound/SoundTypes.h"

namespace Sound
{
  // Functions the program provides; the layer never allocates its pools any other way.
  struct MemoryHooks
  {
    void* (*alloc)(std::size_t size) = nullptr;
    void (*free)(void* memory) = nullptr;
    void* (*virtualAlloc)(void* address, std::size_t size, uint32_t allocationType, uint32_t protect) = nullptr;
    void (*virtualFree)(void* address, std::size_t size, uint32_t freeType) = nullptr;
  };
  // Installs the hooks for the next MemoryMgr::Init; a set with any member missing makes Init fail.
  void SetMemoryHooks(const MemoryHooks& hooks);

  constexpr unsigned kMaxMemoryPools = 20;

  enum PoolAttributes : uint32_t
  {
    kPoolMalloc = 0,   // through the alloc hook
    kPoolVirtual = 1,  // pages through the virtual-alloc hook
  };

  namespace MemoryMgr
  {
    struct Settings
    {
      unsigned maxNumPools = kMaxMemoryPools;
    };

    // kSuccess when the hooks are installed and 1 <= maxNumPools <= 20.
    Result Init(const Settings& settings);
    bool IsInitialized();
    // A new pool of `size` bytes; kInvalidPool when the manager is down, the table is full or
    // the hook gives nothing.
    PoolId CreatePool(std::size_t size, PoolAttributes attributes, const char* name);
    Result DestroyPool(PoolId pool);
    // 16-byte aligned room inside the pool; null when it does not fit.
    void* Malloc(PoolId pool, std::size_t size);
    unsigned NumPools();
    // Destroys every pool left; a no-op when not initialised.
    void Term();
  }
}
