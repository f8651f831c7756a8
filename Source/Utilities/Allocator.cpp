/*
 * Routes engine allocations to the published allocator, or to malloc and free when there is none,
 * and lays out engine arrays behind a count header. The inline functions in the header try the
 * published pool first and come here only without one.
 */
#include "Utilities/Allocator.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "Utilities/AllocatorRetired.h"
#include "Utilities/EngineAllocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    GlobalAllocator* g_allocator = nullptr;
  }

  PoolAllocator* Detail::g_publishedPool = nullptr;

  GlobalAllocator::~GlobalAllocator() = default;

  GlobalAllocator* GetGlobalAllocator() { return g_allocator; }
  void SetGlobalAllocator(GlobalAllocator* allocator)
  {
    g_allocator = allocator;
    // The cast gives null for a null allocator or one of another kind, which also clears the pool
    // shortcut.
    const auto* engine = dynamic_cast<const EngineAllocator*>(allocator);
    Detail::g_publishedPool = engine ? engine->GetPool() : nullptr;
  }

  std::vector<std::pair<const char*, const char*>>& RetiredPoolRanges()
  {
    // Never destroyed: frees may arrive from any static destructor.
    static auto* ranges = new std::vector<std::pair<const char*, const char*>>();
    return *ranges;
  }

  bool InRetiredPool(const void* memory)
  {
    const char* address = static_cast<const char*>(memory);
    // The end address is outside the range, so adjoining ranges never both claim one address.
    for (const auto& [start, end] : RetiredPoolRanges())
      if (address >= start && address < end)
        return true;
    return false;
  }

  void* Detail::EngineAllocateOther(std::size_t size, const char* file, int line)
  {
    if (!g_allocator)
      return std::malloc(size);
    const FileLine where{file, line};
    return g_allocator->Allocate(size, 0, &where);
  }

  void Detail::EngineFreeOther(void* memory)
  {
    // With no allocator left, memory inside a retired pool did not come from malloc, so it is left
    // alone instead of being passed to free.
    if (g_allocator)
      g_allocator->Free(memory);
    else if (!InRetiredPool(memory))
      std::free(memory);
  }

  void* NewArrayStorage(std::size_t elementSize, unsigned count, const char* file, int line)
  {
    void* storage = nullptr;
    // Dividing instead of multiplying keeps the test itself from overflowing. Size 0 is tested
    // first to avoid dividing by zero.
    if (elementSize == 0 || count <= (std::numeric_limits<std::size_t>::max() - kArrayHeaderSize) / elementSize)
      storage = EngineAllocate(elementSize * count + kArrayHeaderSize, file, line);
    if (!storage)
    {
      GF_ERROR("Glimmerfen::GlFnNewArray", "Allocation failed!");
      return nullptr;
    }
    const uint32_t count32 = count;
    std::memcpy(storage, &count32, sizeof(count32));
    // Callers get the address 16 bytes in, so ArrayCount and FreeArrayStorage must step back by
    // the same amount. Four 8-byte elements take 48 bytes.
    return static_cast<char*>(storage) + kArrayHeaderSize;
  }

  unsigned ArrayCount(const void* array)
  {
    if (!array)
      return 0;
    uint32_t count;
    std::memcpy(&count, static_cast<const char*>(array) - kArrayHeaderSize, sizeof(count));
    return count;
  }

  void FreeArrayStorage(void* array)
  {
    if (array)
      EngineFree(static_cast<char*>(array) - kArrayHeaderSize);
  }
}

// Runs only when a constructor throws inside GF_NEW. The storage is not given back: the object may
// have handed its address out before it threw.
void operator delete(void*, void*, const char*, int) noexcept
{
  GF_ERROR("operator delete", "Placement delete was called. An exception was thrown?!");
}
