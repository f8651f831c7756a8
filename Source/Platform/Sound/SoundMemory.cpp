/*
 * Hands out memory pools from a fixed table and carves blocks from them by moving an offset
 * forward. Init opens the table once the hooks are installed, CreatePool fetches one whole block
 * per pool, and Malloc only advances within it. Single blocks are not given back; their room
 * returns when DestroyPool or Term releases the pool. The functions share one static manager and
 * take no lock.
 */
#include "Platform/Sound/SoundMemory.h"

#include <array>
#include <string>

#include "Platform/Sound/SoundFaults.h"
#include "Platform/Sound/SoundJournal.h"
#include "Platform/VirtualMemory.h"

namespace Sound
{
  namespace
  {
    struct Pool
    {
      bool inUse = false;
      PoolAttributes attributes = kPoolMalloc;
      unsigned char* base = nullptr;
      std::size_t size = 0;
      // Bytes handed out so far, alignment padding included; never above size.
      std::size_t used = 0;
      std::string name;
    };

    struct Manager
    {
      MemoryHooks hooks;
      bool initialized = false;
      unsigned maxPools = 0;
      std::array<Pool, kMaxMemoryPools> pools;
    };

    Manager& State()
    {
      static Manager manager;
      return manager;
    }

    bool HooksComplete(const MemoryHooks& hooks) { return hooks.alloc && hooks.free && hooks.virtualAlloc && hooks.virtualFree; }

    // The attributes decide which hook takes the block back, so they are read before the reset;
    // the blank record then marks the slot free.
    void Release(Pool& pool)
    {
      const MemoryHooks& hooks = State().hooks;
      // VirtualFree's convention for MEM_RELEASE is size 0, meaning the whole reservation.
      if (pool.attributes == kPoolVirtual)
        hooks.virtualFree(pool.base, 0, Platform::MEM_RELEASE);
      else
        hooks.free(pool.base);
      pool = Pool{};
    }
  }

  void SetMemoryHooks(const MemoryHooks& hooks) { State().hooks = hooks; }

  namespace MemoryMgr
  {
    Result Init(const Settings& settings)
    {
      Manager& state = State();
      Result result = kSuccess;
      // An injected failure is used up only while the manager is down, because this test comes
      // first.
      if (state.initialized)
        result = kAlreadyInitialized;
      else if (TakeInjectedFailure("MemoryMgr::Init"))
        result = kFail;
      else if (!HooksComplete(state.hooks))
        result = kFail;
      else if (settings.maxNumPools == 0 || settings.maxNumPools > kMaxMemoryPools)
        result = kInvalidParameter;
      if (result == kSuccess)
      {
        state.initialized = true;
        state.maxPools = settings.maxNumPools;
      }
      JournalLine("MemoryMgr::Init(%u pools) -> %d", settings.maxNumPools, result);
      return result;
    }

    bool IsInitialized() { return State().initialized; }

    PoolId CreatePool(std::size_t size, PoolAttributes attributes, const char* name)
    {
      Manager& state = State();
      PoolId id = kInvalidPool;
      if (state.initialized && size > 0)
      {
        for (unsigned i = 0; i < state.maxPools; ++i)
        {
          Pool& pool = state.pools[i];
          if (pool.inUse)
            continue;
          void* block = attributes == kPoolVirtual
                          ? state.hooks.virtualAlloc(nullptr, size, Platform::MEM_COMMIT | Platform::MEM_RESERVE,
                                                     Platform::PAGE_READWRITE)
                          : state.hooks.alloc(size);
          if (block)
          {
            pool = Pool{true, attributes, static_cast<unsigned char*>(block), size, 0, name ? name : ""};
            id = static_cast<PoolId>(i);
          }
          // Only the first free slot is tried: when the hook returns null, the slot stays free and
          // the id stays kInvalidPool.
          break;
        }
      }
      JournalLine("MemoryMgr::CreatePool(%zu, %s, \"%s\") -> %d", size, attributes == kPoolVirtual ? "virtual" : "malloc",
                  name ? name : "", id);
      return id;
    }

    Result DestroyPool(PoolId id)
    {
      Manager& state = State();
      if (!state.initialized || id < 0 || id >= static_cast<PoolId>(kMaxMemoryPools) || !state.pools[id].inUse)
        return kInvalidParameter;
      Release(state.pools[id]);
      JournalLine("MemoryMgr::DestroyPool(%d)", id);
      return kSuccess;
    }

    void* Malloc(PoolId id, std::size_t size)
    {
      Manager& state = State();
      if (!state.initialized || id < 0 || id >= static_cast<PoolId>(kMaxMemoryPools) || !state.pools[id].inUse)
        return nullptr;
      Pool& pool = state.pools[id];
      // Rounds the offset up to a multiple of 16: with used at 20, start is 32 and 12 bytes are
      // padding.
      const std::size_t start = (pool.used + 15) & ~std::size_t{15};
      // Comparing against the remaining room avoids start + size, which could wrap round for a
      // huge size.
      if (start > pool.size || size > pool.size - start)
        return nullptr;
      pool.used = start + size;
      return pool.base + start;
    }

    unsigned NumPools()
    {
      unsigned count = 0;
      for (const Pool& pool : State().pools)
        count += pool.inUse ? 1 : 0;
      return count;
    }

    void Term()
    {
      Manager& state = State();
      if (!state.initialized)
        return;
      for (Pool& pool : state.pools)
        if (pool.inUse)
          Release(pool);
      // The hooks stay installed, so a later Init can run without setting them again.
      state.initialized = false;
      JournalLine("MemoryMgr::Term()");
    }
  }
}
