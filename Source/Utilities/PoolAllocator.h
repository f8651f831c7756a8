#pragma once
// Fixed-size chunk pools for small engine objects: nine size classes, each a stack of free
// chunks carved from one block. No search, no splitting, no per-chunk header.
#include <cstddef>
#include <cstdint>
#include <vector>

// Whether the pools keep chunk bookkeeping (a chunk freed twice, an address inside a chunk) is a
// property of the engine's build, not of each including file's NDEBUG: the inline paths below
// must agree with the library's, so GfUtilities passes GF_POOL_CHECKS (0 or 1) to every file
// that links it.
#ifndef GF_POOL_CHECKS
#error "GF_POOL_CHECKS comes with the GfUtilities target; link it to include the pools"
#endif

namespace Glimmerfen
{
  class PoolAllocator
  {
  public:
    static constexpr int kClassCount = 9;
    // Chunk size of each class, smallest first (classes are numbered 1 to 9).
    static constexpr std::size_t kChunkSizes[kClassCount] = {1, 4, 8, 12, 48, 64, 96, 256, 628};
    // Chunks carved at construction; the two largest classes stay empty.
    static constexpr std::size_t kStartCounts[kClassCount] = {65536, 16384, 8192, 65536, 4096, 1024, 65536, 0, 0};

    // Fills classes 1 to 7 with kStartCounts chunks each.
    PoolAllocator();
    // An allocator whose classes are filled with the given counts (tests use small pools).
    explicit PoolAllocator(const std::size_t (&counts)[kClassCount]);
    ~PoolAllocator();
    PoolAllocator(const PoolAllocator&) = delete;
    PoolAllocator& operator=(const PoolAllocator&) = delete;

    // The first class that fits the size, has a free chunk and keeps the object aligned; else malloc.
    inline void* Allocate(std::size_t size);
    // Back to the class whose block holds the address; anything else goes to free.
    inline void Free(void* memory);

    // Test and diagnostic hooks.
    // The class (1 to 9) whose block holds the address, or 0 for the heap.
    int ClassOf(const void* memory) const;
    // Free chunks left in a class (1 to 9).
    std::size_t FreeCount(int classNumber) const;
    // The block of a class as [start, end); both null for an empty class.
    const void* BlockStart(int classNumber) const;
    const void* BlockEnd(int classNumber) const;

    // Takes the blocks out of this allocator without freeing them, for storage that may still be
    // freed after the allocator is gone. Returns how many blocks were handed over.
    int RetireBlocks(std::vector<std::pair<const char*, const char*>>& ranges);

  private:
    // The fields the fast paths touch come first; 64 bytes, so that a class is found by a shift.
    struct SizeClass
    {
      void** freeList = nullptr;  // a stack: the last chunk pushed is handed out first
      std::size_t freeCount = 0;
      char* start = nullptr;
      char* end = nullptr;
      std::size_t chunkSize = 0;
      // chunk index = ((offset >> indexShift) * indexMultiplier) >> 33: division by the chunk
      // size without a divide (every chunk size is a power of two, or three times one).
      uint64_t indexMultiplier = 0;
      uint8_t* inUse = nullptr;   // one byte per chunk, to catch a chunk freed twice (checking builds)
      uint32_t indexShift = 0;
      uint32_t alignment = 1;     // the largest power of two (at most 16) every chunk is aligned to
    };
    static_assert(sizeof(SizeClass) == 64);

    void CreatePool(int classIndex, std::size_t count, std::size_t chunkSize, char* block);
    void* AllocateSlow(std::size_t size, unsigned candidates);
    void FreeOutsideRegion(void* memory);
    void ReportBadFree(const void* memory, const SizeClass* sizeClass);
    // Checking builds (debug builds) also catch a chunk freed twice or an address inside a
    // chunk: true when memory is a chunk in use, which it then marks free.
    bool ReleaseChunk(SizeClass& sizeClass, const void* memory);
    int ClassIndexOf(const void* memory) const;

    SizeClass m_classes[kClassCount + 1];  // the last one stays empty: the inline path's sentinel
    // Each class's block starts a slot of 2^m_slotShift bytes in one region, so an address's
    // class is its offset in the region shifted down: no table, no search.
    char* m_region = nullptr;
    std::size_t m_regionSize = 0;
    unsigned m_slotShift = 12;
    // One bit per class that has a free chunk: a spilled request finds its class at once.
    uint32_t m_nonEmpty = 0;
    std::vector<void*> m_freeStorage;
    std::vector<uint8_t> m_inUseStorage;
    // For each request size up to the largest chunk: the classes that may serve it (big enough
    // and aligned for it), one bit per class.
    uint16_t m_candidates[629];
    // For each request size: its first candidate class (the empty sentinel when there is none).
    SizeClass* m_firstFit[629];
  };

  // The fast paths are inline: most requests are one table read and one pop, most frees one
  // subtraction, one shift and one push.
  void* PoolAllocator::Allocate(std::size_t size)
  {
    if (size >= sizeof(m_candidates) / sizeof(m_candidates[0]))
      return AllocateSlow(size, 0);
    SizeClass& first = *m_firstFit[size];
    if (first.freeCount == 0)
      return AllocateSlow(size, m_candidates[size]);
    void* chunk = first.freeList[--first.freeCount];
    if (first.freeCount == 0)
      m_nonEmpty &= ~(1u << (&first - m_classes));
#if GF_POOL_CHECKS
    first.inUse[((static_cast<uint64_t>(static_cast<char*>(chunk) - first.start) >> first.indexShift) *
                 first.indexMultiplier) >> 33] = 1;
#endif
    return chunk;
  }

  void PoolAllocator::Free(void* memory)
  {
    const std::size_t offset = static_cast<std::size_t>(static_cast<char*>(memory) - m_region);
    if (offset >= m_regionSize)
    {
      FreeOutsideRegion(memory);
      return;
    }
    const std::size_t classIndex = offset >> m_slotShift;
    SizeClass& sizeClass = m_classes[classIndex];
    if (static_cast<char*>(memory) >= sizeClass.end)
    {
      ReportBadFree(memory, &sizeClass);  // a slot's tail past the last chunk
      return;
    }
#if GF_POOL_CHECKS
    if (!ReleaseChunk(sizeClass, memory))
    {
      ReportBadFree(memory, &sizeClass);
      return;
    }
#endif
    sizeClass.freeList[sizeClass.freeCount++] = memory;
    m_nonEmpty |= 1u << classIndex;
  }
}
