#include "Utilities/PoolAllocator.h"

#include <algorithm>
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

    constexpr std::size_t kPage = std::size_t{1} << 12;
  }

  PoolAllocator::PoolAllocator() : PoolAllocator(kStartCounts) {}

  PoolAllocator::PoolAllocator(const std::size_t (&counts)[kClassCount])
  {
    std::size_t chunks = 0;
    std::size_t largestBlock = 0;
    int slots = 0;
    for (int c = 0; c < kClassCount; ++c)
    {
      SizeClass& sizeClass = m_classes[c];
      sizeClass.chunkSize = kChunkSizes[c];
      sizeClass.alignment = static_cast<uint32_t>(ImpliedAlignment(kChunkSizes[c]));
      std::size_t odd = kChunkSizes[c];
      while (odd % 2 == 0)
      {
        odd /= 2;
        ++sizeClass.indexShift;
      }
      sizeClass.indexMultiplier = odd == 3 ? 0xAAAAAAABull : (odd == 1 ? (uint64_t{1} << 33) : 0);
      if (counts[c] != 0)
      {
        largestBlock = std::max(largestBlock, counts[c] * kChunkSizes[c]);
        slots = c + 1;
      }
      chunks += counts[c];
    }
    while ((std::size_t{1} << m_slotShift) < largestBlock)
      ++m_slotShift;
    // Only the blocks are ever touched; the rest of each slot is address space that takes no memory.
    m_regionSize = static_cast<std::size_t>(slots) << m_slotShift;

    if (m_regionSize != 0)
    {
      m_region = static_cast<char*>(std::aligned_alloc(kPage, m_regionSize));
      if (!m_region)
      {
        GF_ERROR("Glimmerfen::PoolAllocator::CreatePool", "Could not reserve %zu bytes of pools", m_regionSize);
        m_regionSize = 0;
      }
    }
    m_freeStorage.resize(chunks);
    m_inUseStorage.assign(chunks, 0);

    std::size_t firstChunk = 0;
    for (int c = 0; m_region && c < kClassCount; ++c)
    {
      if (counts[c] == 0)
        continue;
      m_classes[c].freeList = m_freeStorage.data() + firstChunk;
      m_classes[c].inUse = m_inUseStorage.data() + firstChunk;
      CreatePool(c, counts[c], kChunkSizes[c], m_region + (static_cast<std::size_t>(c) << m_slotShift));
      firstChunk += counts[c];
    }

    for (std::size_t size = 0; size < sizeof(m_candidates) / sizeof(m_candidates[0]); ++size)
    {
      uint16_t mask = 0;
      for (int c = 0; c < kClassCount; ++c)
        if (kChunkSizes[c] >= size && m_classes[c].alignment >= ImpliedAlignment(size))
          mask = static_cast<uint16_t>(mask | (1u << c));
      m_candidates[size] = mask;
      m_firstFit[size] = &m_classes[mask ? __builtin_ctz(mask) : kClassCount];
    }
  }

  PoolAllocator::~PoolAllocator() { std::free(m_region); }

  void PoolAllocator::CreatePool(int classIndex, std::size_t count, std::size_t chunkSize, char* block)
  {
    SizeClass& sizeClass = m_classes[classIndex];
    sizeClass.start = block;
    sizeClass.end = block + count * chunkSize;
    // Ascending pushes, so the first allocation takes the highest chunk.
    for (std::size_t i = 0; i < count; ++i)
      sizeClass.freeList[i] = block + i * chunkSize;
    sizeClass.freeCount = count;
    if (count != 0)
      m_nonEmpty |= 1u << classIndex;
  }

  void* PoolAllocator::AllocateSlow(std::size_t size, unsigned candidates)
  {
    // The first fitting class is exhausted: spill to the next one that fits, keeps the object
    // aligned and has a chunk left, and to malloc after the last.
    const unsigned serving = candidates & m_nonEmpty;
    if (serving == 0)
      return std::malloc(size);
    const unsigned classIndex = static_cast<unsigned>(__builtin_ctz(serving));
    SizeClass& sizeClass = m_classes[classIndex];
    void* chunk = sizeClass.freeList[--sizeClass.freeCount];
    m_nonEmpty &= ~(static_cast<unsigned>(sizeClass.freeCount == 0) << classIndex);
#if GF_POOL_CHECKS
    sizeClass.inUse[((static_cast<uint64_t>(static_cast<char*>(chunk) - sizeClass.start) >> sizeClass.indexShift) *
                     sizeClass.indexMultiplier) >> 33] = 1;
#endif
    return chunk;
  }

  void PoolAllocator::FreeOutsideRegion(void* memory)
  {
    // Chunks of an allocator that is gone stay reserved; only true heap memory goes to free.
    if (!InRetiredPool(memory))
      std::free(memory);
  }

  void PoolAllocator::ReportBadFree(const void* memory, const SizeClass* sizeClass)
  {
    GF_ERROR("Glimmerfen::PoolAllocator::Free", "Freed %p, which is not an allocated %zu-byte chunk", memory,
             sizeClass ? sizeClass->chunkSize : std::size_t{0});
  }

  bool PoolAllocator::ReleaseChunk(SizeClass& sizeClass, const void* memory)
  {
    const uint64_t offset = static_cast<uint64_t>(static_cast<const char*>(memory) - sizeClass.start);
    const std::size_t index = ((offset >> sizeClass.indexShift) * sizeClass.indexMultiplier) >> 33;
    // A chunk pushed twice would later be handed to two live objects at once.
    if (index * sizeClass.chunkSize != offset || !sizeClass.inUse[index])
      return false;
    sizeClass.inUse[index] = 0;
    return true;
  }

  int PoolAllocator::ClassIndexOf(const void* memory) const
  {
    const std::size_t offset = static_cast<std::size_t>(static_cast<const char*>(memory) - m_region);
    if (!m_region || offset >= m_regionSize)
      return -1;
    const std::size_t classIndex = offset >> m_slotShift;
    if (static_cast<const char*>(memory) >= m_classes[classIndex].end)
      return -1;
    return static_cast<int>(classIndex);
  }

  int PoolAllocator::ClassOf(const void* memory) const { return ClassIndexOf(memory) + 1; }

  std::size_t PoolAllocator::FreeCount(int classNumber) const
  {
    if (classNumber < 1 || classNumber > kClassCount)
      return 0;
    return m_classes[classNumber - 1].freeCount;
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
    if (!m_region)
      return 0;
    int retired = 0;
    for (const SizeClass& sizeClass : m_classes)
      retired += sizeClass.start != nullptr;
    ranges.emplace_back(m_region, m_region + m_regionSize);
    for (SizeClass& sizeClass : m_classes)
    {
      sizeClass.start = sizeClass.end = nullptr;
      sizeClass.freeCount = 0;
    }
    m_nonEmpty = 0;
    m_region = nullptr;
    m_regionSize = 0;
    return retired;
  }
}
