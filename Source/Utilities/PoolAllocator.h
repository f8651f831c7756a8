#pragma once
// Fixed-size chunk pools for small engine objects: nine size classes, each a stack of free
// chunks carved from one block. No search, no splitting, no per-chunk header.
#include <cstddef>
#include <cstdint>
#include <vector>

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
    void* Allocate(std::size_t size);
    // Back to the class whose block holds the address; anything else goes to free.
    void Free(void* memory);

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
    struct SizeClass
    {
      std::size_t chunkSize = 0;
      std::size_t alignment = 1;   // the largest power of two (at most 16) every chunk is aligned to
      char* start = nullptr;
      char* end = nullptr;
      std::vector<void*> freeList;  // a stack: the last chunk pushed is handed out first
      std::vector<uint8_t> inUse;   // one byte per chunk, to catch a chunk freed twice
    };

    void CreatePool(int classIndex, std::size_t count, std::size_t chunkSize);
    int ClassIndexOf(const void* memory) const;

    SizeClass m_classes[kClassCount];
    // For each request size up to the largest chunk, the first class whose chunk is big enough.
    uint8_t m_firstClass[629];
  };
}
