// This file is compiled with the other NDEBUG than the engine libraries, as a game built in
// Debug against release engine libraries (or the reverse) would be. The pools' inline paths
// here must still agree with the library's: a chunk taken on one side goes back on the other.
#include <gtest/gtest.h>

#include <vector>

#include "Support/GfTest.h"
#include "Utilities/EngineAllocator.h"
#include "Utilities/ErrorReport.h"
#include "Utilities/PoolAllocator.h"

using namespace Glimmerfen;

namespace
{
#ifdef NDEBUG
  constexpr bool kThisFileIsARelease = true;
#else
  constexpr bool kThisFileIsARelease = false;
#endif
  // The engine checks its pools in its Debug builds; this file is built the other way.
  static_assert(kThisFileIsARelease == (GF_POOL_CHECKS == 1), "this file must be built with the other NDEBUG");

  // Each direction takes chunks of its own class, that no earlier step touched.
  constexpr std::size_t kRequest = 12;  // the 12-byte class, number 4
  constexpr int kClass = 4;
  constexpr std::size_t kOtherRequest = 48;  // the 48-byte class, number 5
  constexpr int kOtherClass = 5;
  constexpr int kChunks = 64;
}

TEST(PoolCheckMode, ChunksCrossBetweenThisFileAndTheLibraryCleanly)
{
#ifdef GF_POOL_MALLOC
  GTEST_SKIP() << "this build serves every allocation with malloc: there are no pools to mix";
#endif
  // EngineAllocator's Allocate and Free are compiled in the library, with its setting; the
  // pool's inline Allocate and Free below are compiled here.
  EngineAllocator engine;
  PoolAllocator& pool = *engine.GetPool();
  const std::size_t before = pool.FreeCount(kClass);
  const std::size_t otherBefore = pool.FreeCount(kOtherClass);

  std::vector<void*> chunks;
  for (int i = 0; i < kChunks; ++i)
    chunks.push_back(pool.Allocate(kRequest));
  for (void* chunk : chunks)
    EXPECT_EQ(pool.ClassOf(chunk), kClass);
  for (void* chunk : chunks)
    engine.Free(chunk);
  EXPECT_EQ(pool.FreeCount(kClass), before);
  EXPECT_TRUE(GfTest::TakeReports().empty());

  for (void*& chunk : chunks)
    chunk = engine.Allocate(kOtherRequest, 0, nullptr);
  for (void* chunk : chunks)
    EXPECT_EQ(pool.ClassOf(chunk), kOtherClass);
  for (void* chunk : chunks)
    pool.Free(chunk);
  EXPECT_EQ(pool.FreeCount(kOtherClass), otherBefore);
  EXPECT_TRUE(GfTest::TakeReports().empty());

  // The mode is the library's on both sides: a chunk freed twice is caught exactly when the
  // library checks.
  void* twice = engine.Allocate(kRequest, 0, nullptr);
  pool.Free(twice);
  pool.Free(twice);
  if (GF_POOL_CHECKS)
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::PoolAllocator::Free", "not an allocated 12-byte chunk"));
  else
    EXPECT_TRUE(GfTest::TakeReports().empty());
  if (!GF_POOL_CHECKS)
    pool.Allocate(kRequest);  // the unchecked double push left one chunk listed twice: take it out again
  EXPECT_EQ(pool.FreeCount(kClass), before);
}
