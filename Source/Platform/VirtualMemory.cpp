/*
 * Maps anonymous private pages and records each block's length under its start address, which is
 * how a release knows how much to unmap. One lock guards the table, and an address that does not
 * start a recorded block is refused.
 */
#include "Platform/VirtualMemory.h"

#include <sys/mman.h>

#include <mutex>
#include <unordered_map>

namespace Platform
{
  namespace
  {
    // munmap needs the length, which MEM_RELEASE does not pass.
    std::mutex g_lock;
    // Built on first use, so it is ready even for calls made during static initialization. Callers
    // hold g_lock.
    std::unordered_map<void*, std::size_t>& Blocks()
    {
      static std::unordered_map<void*, std::size_t> blocks;
      return blocks;
    }
  }

  void* VirtualAlloc(void* address, std::size_t size, uint32_t allocationType, uint32_t protect)
  {
    if (address || size == 0 || !(allocationType & (MEM_COMMIT | MEM_RESERVE)))
      return nullptr;
    int access = PROT_NONE;
    if (protect == PAGE_READWRITE)
      access = PROT_READ | PROT_WRITE;
    else if (protect == PAGE_READONLY)
      access = PROT_READ;
    else if (protect != PAGE_NOACCESS)
      return nullptr;
    void* pages = mmap(nullptr, size, access, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
      return nullptr;
    std::lock_guard<std::mutex> hold(g_lock);
    Blocks()[pages] = size;
    return pages;
  }

  bool VirtualFree(void* address, std::size_t size, uint32_t freeType)
  {
    if (!address)
      return false;
    std::lock_guard<std::mutex> hold(g_lock);
    auto found = Blocks().find(address);
    if (found == Blocks().end())
      return false;
    if (freeType == MEM_RELEASE)
    {
      if (size != 0)
        return false;
      munmap(found->first, found->second);
      // Unmapping and erasing share one hold of the lock: another thread may get this address at
      // once, and its new entry must not be the one erased.
      Blocks().erase(found);
      return true;
    }
    return freeType == MEM_DECOMMIT;
  }
}
