#include "Utilities/PoolAllocator.h"

#include <cstdlib>

#include "Utilities/AllocatorRetired.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    // The alignment a request of this size may need: the largest power of two dividing it,
    // at most 16 (what malloc guarantees). An object of 8 bytes may hold a pointer; one of
    // 5 bytes can hold nothing wider than a byte.
    inline std::size_t ImpliedAlignment(std::size_t size)
    {
      if (size == 0)
        return 1;
      const std::size_t lowest = size & (~size + 1);
      return lowest < 16 ? lowest : 16;
    }
  }

  PoolAllocator::PoolAllocator() : PoolAllocator(kStartCounts) {}

  PoolAllocator::PoolAllocator(const std::size_t (&counts)[kClassCount])
  {
    for (int c = 0; c < kClassCount; ++c)
    {
      m_classes[c].chunkSize = kChunkSizes[c];
      m_classes[c].alignment = ImpliedAlignment(kChunkSizes[c]);
    }
    for (int c = 0; c < kClassCount; ++c)
      if (counts[c] != 0)
        CreatePool(c, counts[c], kChunkSizes[c]);

    std::size_t size = 0;
    for (int c = 0; c < kClassCount; ++c)
      for (; size <= kChunkSizes[c]; ++size)
        m_firstClass[size] = static_cast<uint8_t>(c);
  }

  PoolAllocator::~PoolAllocator()
  {
    for (SizeClass& sizeClass : m_classes)
      std::free(sizeClass.start);
  }

  void PoolAllocator::CreatePool(int classIndex, std::size_t count, std::size_t chunkSize)
  {
    SizeClass& sizeClass = m_classes[classIndex];
    char* block = static_cast<char*>(std::malloc(count * chunkSize));
    if (!block)
    {
      GF_ERROR("Glimmerfen::PoolAllocator::CreatePool", "Could not reserve %zu chunks of %zu bytes", count,
               chunkSize);
      return;
    }
    sizeClass.start = block;
    sizeClass.end = block + count * chunkSize;
    sizeClass.freeList.reserve(count);
    // Ascending pushes, so the first allocation takes the highest chunk.
    for (std::size_t i = 0; i < count; ++i)
      sizeClass.freeList.push_back(block + i * chunkSize);
    sizeClass.inUse.assign(count, 0);
  }

  void* PoolAllocator::Allocate(std::size_t size)
  {
    if (size < sizeof(m_firstClass))
    {
      const std::size_t alignment = ImpliedAlignment(size);
      for (int c = m_firstClass[size]; c < kClassCount; ++c)
      {
        SizeClass& sizeClass = m_classes[c];
        if (sizeClass.freeList.empty() || sizeClass.alignment < alignment)
          continue;
        void* chunk = sizeClass.freeList.back();
        sizeClass.freeList.pop_back();
        sizeClass.inUse[static_cast<std::size_t>(static_cast<char*>(chunk) - sizeClass.start) / sizeClass.chunkSize] = 1;
        return chunk;
      }
    }
    return std::malloc(size);
  }

  int PoolAllocator::ClassIndexOf(const void* memory) const
  {
    const char* address = static_cast<const char*>(memory);
    for (int c = 0; c < kClassCount; ++c)
      if (address >= m_classes[c].start && address < m_classes[c].end)
        return c;
    return -1;
  }

  void PoolAllocator::Free(void* memory)
  {
    const int c = ClassIndexOf(memory);
    if (c < 0)
    {
      // Chunks of an allocator that is gone stay reserved; only true heap memory goes to free.
      if (!InRetiredPool(memory))
        std::free(memory);
      return;
    }
    SizeClass& sizeClass = m_classes[c];
    const std::size_t offset = static_cast<std::size_t>(static_cast<char*>(memory) - sizeClass.start);
    const std::size_t index = offset / sizeClass.chunkSize;
    // A chunk pushed twice would later be handed to two live objects at once.
    if (index * sizeClass.chunkSize != offset || !sizeClass.inUse[index])
    {
      GF_ERROR("Glimmerfen::PoolAllocator::Free", "Freed %p, which is not an allocated %zu-byte chunk", memory,
               sizeClass.chunkSize);
      return;
    }
    sizeClass.inUse[index] = 0;
    sizeClass.freeList.push_back(memory);
  }

  int PoolAllocator::ClassOf(const void* memory) const { return ClassIndexOf(memory) + 1; }

  std::size_t PoolAllocator::FreeCount(int classNumber) const
  {
    if (classNumber < 1 || classNumber > kClassCount)
      return 0;
    return m_classes[classNumber - 1].freeList.size();
  }

  const void* PoolAllocator::BlockStart(int classNumber) const
  {
    return classNumber >= 1 && classNumber <= kClassCount ? m_classes[classNumber - 1].start : nullptr;
  }

  const void* PoolAllocator::BlockEnd(int classNumber) const
  {
    return classNumber >= 1 && classNumber <= kClassCount ? m_classes[classNumber - 1].end : nullptr;
  }

  int PoolAllocator::RetireBlocks(std::vector<std::pair<const char*, const char*>>& ranges)
  {
    int retired = 0;
    for (SizeClass& sizeClass : m_classes)
    {
      if (!sizeClass.start)
        continue;
      ranges.emplace_back(sizeClass.start, sizeClass.end);
      sizeClass.start = sizeClass.end = nullptr;
      sizeClass.freeList.clear();
      ++retired;
    }
    return retired;
  }
}
