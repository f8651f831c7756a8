/*
 * Checks how the pool allocator picks a chunk and takes it back. A request goes to the first size
 * class that fits; if that class is empty it spills to a larger one with suitable alignment, and
 * at last to the heap. A freed chunk returns to the class that owns its address, whatever size was
 * asked for. Most spill tests use four chunks per class so that a class is drained in a few steps,
 * and they compare free counts to show that nothing was lost.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Support/GfTest.h"
#include "Utilities/PoolAllocator.h"

using Glimmerfen::PoolAllocator;

namespace
{
  // A small allocator: a few chunks per class keep draining cheap.
  constexpr std::size_t kSmallCounts[PoolAllocator::kClassCount] = {4, 4, 4, 4, 4, 4, 4, 0, 0};

  // One request size and the class that has to serve it in a full pool.
  struct Routing
  {
    std::size_t size;
    int expectedClass;  // 0: the heap
  };
}

// The sizes sit on both sides of each class limit. For example 12 fits class 4, while 13 has to go
// on to the 48-byte chunks of class 5; from 97 bytes on the heap serves the request.
TEST(PoolAllocator, RoutesEachSizeToTheFirstClassThatFits)
{
  PoolAllocator pool;
  const Routing table[] = {{0, 1},  {1, 1},  {2, 2},  {3, 2},  {4, 2},   {5, 3},   {8, 3},   {9, 4},  {12, 4},
                           {13, 5}, {48, 5}, {49, 6}, {64, 6}, {65, 7},  {96, 7},  {97, 0},  {256, 0}, {300, 0},
                           {628, 0}, {629, 0}, {4096, 0}};
  for (const Routing& row : table)
  {
    void* p = pool.Allocate(row.size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(pool.ClassOf(p), row.expectedClass) << "size " << row.size;
    pool.Free(p);
  }
}

TEST(PoolAllocator, FreshClassHandsOutItsHighestChunksFirstAndReusesLastFreed)
{
  PoolAllocator pool;
  const char* end = static_cast<const char*>(pool.BlockEnd(2));
  ASSERT_NE(end, nullptr);
  // 16384 chunks of 4 bytes lie back to back, 65536 bytes in all.
  EXPECT_EQ(static_cast<const char*>(pool.BlockEnd(2)) - static_cast<const char*>(pool.BlockStart(2)), 16384 * 4);

  void* first = pool.Allocate(4);
  void* second = pool.Allocate(4);
  // The free list starts with the highest chunk, so the first two requests get the last and the
  // last but one.
  EXPECT_EQ(first, end - 4);
  EXPECT_EQ(second, end - 8);
  pool.Free(second);
  // The free list works as a stack: the chunk freed last is handed out next.
  EXPECT_EQ(pool.Allocate(4), second);
  pool.Free(second);
  pool.Free(first);
  EXPECT_EQ(pool.FreeCount(2), 16384u);
}

// The published start counts, written out here: a change to the allocator's own table fails.
TEST(PoolAllocator, StartUpFillsSevenClassesAndLeavesTheLargestTwoEmpty)
{
  const std::size_t published[PoolAllocator::kClassCount] = {65536, 16384, 8192, 65536, 4096, 1024, 65536, 0, 0};
  PoolAllocator pool;
  for (int c = 1; c <= PoolAllocator::kClassCount; ++c)
  {
    EXPECT_EQ(pool.FreeCount(c), published[c - 1]) << "class " << c;
    // A class with a start count of 0 has no block at all, so its start must be null.
    EXPECT_EQ(pool.BlockStart(c) == nullptr, published[c - 1] == 0) << "class " << c;
  }
}

// Five-byte requests belong to the 8-byte class. As 5 is odd they need no alignment, so the next
// class, with 12-byte chunks, may serve the fifth.
TEST(PoolAllocator, ExhaustedClassSpillsToTheNextAndTheChunkReturnsToItsOwnClass)
{
  PoolAllocator pool(kSmallCounts);
  std::vector<void*> eights;
  for (int i = 0; i < 4; ++i)
    eights.push_back(pool.Allocate(5));
  EXPECT_EQ(pool.FreeCount(3), 0u);

  void* spilled = pool.Allocate(5);
  EXPECT_EQ(pool.ClassOf(spilled), 4);
  const std::size_t twelvesBefore = pool.FreeCount(4);
  // The class is found from the address and not from the requested size, so the chunk goes back to
  // class 4 and class 3 stays empty.
  pool.Free(spilled);
  EXPECT_EQ(pool.FreeCount(4), twelvesBefore + 1);
  EXPECT_EQ(pool.FreeCount(3), 0u);
  for (void* p : eights)
    pool.Free(p);
}

// Five-byte requests drain classes 3 and 4 and reach class 5. Chunks are then given back to check
// that the search starts again at the smallest class that has one, and does not stay at the class
// it had spilled to.
TEST(PoolAllocator, AClassThatGetsAChunkBackServesItsRequestsAgain)
{
  PoolAllocator pool(kSmallCounts);
  std::vector<void*> eights;
  for (int i = 0; i < 4; ++i)
    eights.push_back(pool.Allocate(5));
  std::vector<void*> twelves;  // the spill drains the 12-byte class as well
  for (int i = 0; i < 4; ++i)
    twelves.push_back(pool.Allocate(5));
  ASSERT_EQ(pool.FreeCount(4), 0u);
  void* fortyEight = pool.Allocate(5);
  EXPECT_EQ(pool.ClassOf(fortyEight), 5);

  // Each class that gets a chunk back is the first to serve again, the smallest first.
  pool.Free(twelves[1]);
  EXPECT_EQ(pool.Allocate(5), twelves[1]);
  pool.Free(twelves[2]);
  // Classes 4 and 3 now have one free chunk each. The next two requests take the 8-byte one first,
  // then the 12-byte one, and the third is back at class 5.
  pool.Free(eights[3]);
  EXPECT_EQ(pool.Allocate(5), eights[3]);
  EXPECT_EQ(pool.Allocate(5), twelves[2]);
  void* next = pool.Allocate(5);
  EXPECT_EQ(pool.ClassOf(next), 5);
  EXPECT_NE(next, fortyEight);

  // The chunks given back above were handed out again at the same addresses, so each pointer in
  // the lists is held exactly once here and may be freed once.
  for (void* p : eights)
    pool.Free(p);
  for (void* p : twelves)
    pool.Free(p);
  pool.Free(fortyEight);
  pool.Free(next);
  for (int c = 1; c <= 7; ++c)
    EXPECT_EQ(pool.FreeCount(c), 4u) << "class " << c;
}

TEST(PoolAllocator, SpillNeverHandsOutAChunkThatMisalignsTheObject)
{
  PoolAllocator pool(kSmallCounts);
  std::vector<void*> eights;
  for (int i = 0; i < 4; ++i)
    eights.push_back(pool.Allocate(8));
  // 12-byte chunks are only 4-aligned: an 8-byte object (a pointer) goes on to the 48-byte class.
  void* pointerSized = pool.Allocate(8);
  EXPECT_EQ(pool.ClassOf(pointerSized), 5);
  // The chunk from the 48-byte class must really be 8-aligned, not merely come from another class.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pointerSized) % 8, 0u);
  for (void* p : eights)
    pool.Free(p);
  pool.Free(pointerSized);
}

TEST(PoolAllocator, EveryPoolChunkIsAlignedForWhatItsSizeCanHold)
{
  PoolAllocator pool;
  const std::size_t sizes[] = {2, 4, 8, 12, 16, 24, 32, 48, 64, 80, 96};
  for (std::size_t size : sizes)
  {
    void* p = pool.Allocate(size);
    // Isolates the lowest set bit, the largest power of two that divides the size: 12 gives 4, 48
    // gives 16 and 96 gives 32.
    const std::size_t lowest = size & (~size + 1);
    // No more than 16 is asked for, so 96 needs 16 and not 32.
    const std::size_t need = lowest < 16 ? lowest : 16;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % need, 0u) << "size " << size;
    pool.Free(p);
  }
}

TEST(PoolAllocator, AllClassesExhaustedFallsBackToTheHeap)
{
  PoolAllocator pool(kSmallCounts);
  std::vector<void*> held;
  // Five classes with four chunks each serve 20 requests; the 21st finds no chunk and comes from
  // the heap.
  for (int i = 0; i < 4 * 5; ++i)  // drains classes 3 to 7 with 1-byte-aligned requests
    held.push_back(pool.Allocate(5));
  for (int c = 3; c <= 7; ++c)
    EXPECT_EQ(pool.FreeCount(c), 0u) << "class " << c;
  void* heap = pool.Allocate(5);
  EXPECT_EQ(pool.ClassOf(heap), 0);
  pool.Free(heap);
  for (void* p : held)
    pool.Free(p);
  for (int c = 3; c <= 7; ++c)
    EXPECT_EQ(pool.FreeCount(c), 4u) << "class " << c;
}

TEST(PoolAllocator, FreeOfAPagesTailPastTheLastChunkIsReported)
{
  PoolAllocator pool(kSmallCounts);
  // Four 4-byte chunks fill 16 bytes of their class's page; the rest of the page holds none.
  const char* end = static_cast<const char*>(pool.BlockEnd(2));
  // The offset is a multiple of the chunk size, so the address looks like a chunk's start; it has
  // to be refused for lying past the last one.
  pool.Free(const_cast<char*>(end) + 8);
  EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::PoolAllocator::Free", "not an allocated 4-byte chunk"));
  EXPECT_EQ(pool.FreeCount(2), 4u);
}

TEST(PoolAllocator, FreeingNullOrHeapMemoryLeavesThePoolsAlone)
{
  PoolAllocator pool(kSmallCounts);
  pool.Free(nullptr);
  // Larger than the 96-byte chunks, so the heap serves it and the free must leave the pool counts
  // alone.
  void* big = pool.Allocate(200);
  EXPECT_EQ(pool.ClassOf(big), 0);
  pool.Free(big);
  for (int c = 1; c <= 7; ++c)
    EXPECT_EQ(pool.FreeCount(c), 4u);
}

TEST(PoolAllocator, DoubleFreeIsReportedAndTheChunkIsNotSharedLater)
{
#if !GF_POOL_CHECKS
  GTEST_SKIP() << "chunk bookkeeping is checked in debug builds only";
#endif
  PoolAllocator pool(kSmallCounts);
  void* p = pool.Allocate(12);
  pool.Free(p);
  pool.Free(p);
  EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::PoolAllocator::Free", "not an allocated 12-byte chunk"));
  // The second free must not list the chunk again, or the count would be 5.
  EXPECT_EQ(pool.FreeCount(4), 4u);
  // A chunk listed twice would be handed out twice in a row, giving two owners the same memory.
  void* a = pool.Allocate(12);
  void* b = pool.Allocate(12);
  EXPECT_NE(a, b);
  pool.Free(a);
  pool.Free(b);
}

TEST(PoolAllocator, FreeOfAnAddressInsideAChunkIsReported)
{
#if !GF_POOL_CHECKS
  GTEST_SKIP() << "chunk bookkeeping is checked in debug builds only";
#endif
  PoolAllocator pool(kSmallCounts);
  char* p = static_cast<char*>(pool.Allocate(48));
  // Four bytes into the chunk is inside the pool but not where a chunk starts. The refusal must
  // leave the chunk allocated, so that the proper free below still works.
  pool.Free(p + 4);
  EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::PoolAllocator::Free", "not an allocated 48-byte chunk"));
  pool.Free(p);
  EXPECT_EQ(pool.FreeCount(5), 4u);
}
