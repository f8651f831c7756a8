/*
 * Checks the engine's allocation macros and functions against allocators whose state can be
 * inspected. Most tests publish a small pool through ScopedPool, allocate with the macros, and
 * then read back the recorded request, the chunk's size class and the free counts. The published
 * allocator is shared by the whole process, so each test that replaces it must put the earlier one
 * back. Objects taken from a ScopedPool have to be freed before it goes out of scope, as its
 * chunks go with it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Support/GfTest.h"
#include "Utilities/Allocator.h"
#include "Utilities/EngineAllocator.h"
#include "Utilities/ErrorReport.h"
#include "Utilities/PoolAllocator.h"

using namespace Glimmerfen;

namespace
{
  // Publishes a small local pool for one test and restores the previous allocator after it.
  class ScopedPool final : public GlobalAllocator
  {
  public:
    ScopedPool() : m_previous(GetGlobalAllocator()) { SetGlobalAllocator(this); }
    ~ScopedPool() override { SetGlobalAllocator(m_previous); }
    // The request is recorded before the failure switch is looked at, so lastSize and lastLine
    // describe refused requests too. A line of -1 means that the caller gave no location.
    void* Allocate(std::size_t size, int, const FileLine* where) override
    {
      lastSize = size;
      lastLine = where ? where->line : -1;
      return failing ? nullptr : pool.Allocate(size);
    }
    void Free(void* memory) override { pool.Free(memory); }

    // Eight chunks in each of the first seven size classes and none in the last two; tests that
    // compare a free count with 8 rely on this.
    static constexpr std::size_t kCounts[PoolAllocator::kClassCount] = {8, 8, 8, 8, 8, 8, 8, 0, 0};
    PoolAllocator pool{kCounts};
    std::size_t lastSize = 0;
    int lastLine = 0;
    bool failing = false;

  private:
    GlobalAllocator* m_previous;
  };

  // The live count is shared by all tests in the process, so each test must bring it back to 0.
  struct Tracked
  {
    explicit Tracked(int v) : value(v) { ++live; }
    ~Tracked() { --live; }
    int value;
    static inline int live = 0;
  };

  struct Throws
  {
    // GF_ERROR leaves the constructor by an exception only while exception mode is on, which the
    // test using this type arranges.
    Throws() { GF_ERROR("Glimmerfen::Throws::Throws", "cannot build"); }
  };

  struct Left
  {
    virtual ~Left() = default;
    int64_t left = 1;
  };
  struct Right
  {
    virtual ~Right() = default;
    int64_t right = 2;
  };
  // With two polymorphic bases, the Right part lies at an offset inside the object, so a Right
  // pointer is not the address that was allocated.
  struct Both final : Left, Right
  {
  };
}

TEST(EngineArray, CountHeaderKeepsElementsAlignedAndLeadsTheChunk)
{
  ScopedPool scoped;
  char* text = GF_NEW_ARRAY(char, 10);
  ASSERT_NE(text, nullptr);
  // The header takes 16 bytes, so ten chars ask for 26.
  EXPECT_EQ(scoped.lastSize, 10u + kArrayHeaderSize);
  char* chunk = text - kArrayHeaderSize;
  EXPECT_EQ(scoped.pool.ClassOf(chunk), 5);  // a 26-byte request takes a 48-byte chunk
  // The array pointer lies 16 bytes into the chunk, so the pool must also recognise addresses
  // inside a chunk.
  EXPECT_EQ(scoped.pool.ClassOf(text), 5);
  // The element count is stored in the first four bytes of the header; memcpy reads them without
  // aliasing the char storage as an integer.
  uint32_t word;
  std::memcpy(&word, chunk, sizeof(word));
  EXPECT_EQ(word, 10u);
  EXPECT_EQ(ArrayCount(text), 10u);
  const std::size_t before = scoped.pool.FreeCount(5);
  GF_FREE_ARRAY(text);
  EXPECT_EQ(scoped.pool.FreeCount(5), before + 1);
  // LIFO: the same chunk comes back for the next array of its class.
  EXPECT_EQ(GF_NEW_ARRAY(char, 3) - kArrayHeaderSize, chunk);
}

TEST(EngineArray, ArraysOfWideElementsAre16ByteAligned)
{
  ScopedPool scoped;
  // Zero is included because an empty array must still give a non-null pointer with a readable
  // count. A hundred doubles ask for 816 bytes with the header.
  const unsigned counts[] = {0, 1, 2, 5, 10, 100};
  for (unsigned count : counts)
  {
    double* values = GF_NEW_ARRAY(double, count);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values) % 16, 0u) << count;
    EXPECT_EQ(ArrayCount(values), count);
    GF_FREE_ARRAY(values);
  }
  GF_FREE_ARRAY(static_cast<double*>(nullptr));
}

TEST(EngineArray, FailedAllocationReportsAndReturnsNull)
{
  ScopedPool scoped;
  scoped.failing = true;
  EXPECT_EQ(GF_NEW_ARRAY(int, 4), nullptr);
  EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::GlFnNewArray", "Allocation failed!"));
}

TEST(EngineObject, NewPassesSizeAndLineAndDeleteRunsTheDestructor)
{
  ScopedPool scoped;
  // Holds the line of the GF_NEW below, so the two statements must stay on adjacent lines;
  // anything put between them breaks the lastLine check.
  const int line = __LINE__ + 1;
  Tracked* object = GF_NEW(Tracked)(42);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(scoped.lastSize, sizeof(Tracked));
  EXPECT_EQ(scoped.lastLine, line);
  EXPECT_EQ(object->value, 42);
  EXPECT_EQ(Tracked::live, 1);
  EXPECT_EQ(scoped.pool.ClassOf(object), 2);
  GF_DELETE(object);
  EXPECT_EQ(Tracked::live, 0);
  // All eight chunks are free again, so the delete returned the memory as well as running the
  // destructor.
  EXPECT_EQ(scoped.pool.FreeCount(2), 8u);
  GF_DELETE(static_cast<Tracked*>(nullptr));
}

TEST(EngineObject, NullStorageConstructsNothing)
{
  ScopedPool scoped;
  scoped.failing = true;
  // The constructor must be skipped when there is no storage; running it would write through null
  // and raise the live count.
  EXPECT_EQ(GF_NEW(Tracked)(1), nullptr);
  EXPECT_EQ(Tracked::live, 0);
}

TEST(EngineObject, DeleteThroughASecondBaseFreesTheWholeObject)
{
  ScopedPool scoped;
  Both* both = GF_NEW(Both)();
  Right* right = both;
  // If both pointers were equal, the delete below would prove nothing about finding the start of
  // the object.
  ASSERT_NE(static_cast<void*>(right), static_cast<void*>(both));
  // Looked up before the delete, while the object still exists.
  const int cls = scoped.pool.ClassOf(both);
  const std::size_t before = scoped.pool.FreeCount(cls);
  GF_DELETE(right);
  EXPECT_EQ(scoped.pool.FreeCount(cls), before + 1);
}

TEST(EngineObject, ThrowingConstructorInExceptionModeReachesItsHandler)
{
  ScopedPool scoped;
  // Makes GF_ERROR throw until the end of the test, so the failing constructor unwinds through the
  // placement delete.
  ExceptionModeGuard guard;
  bool caught = false;
  try
  {
    GF_NEW(Throws)();
  }
  catch (const Error::ErrorLogger::EL_Exception& e)
  {
    caught = true;
    EXPECT_EQ(e.GetMessage(), "cannot build");
  }
  EXPECT_TRUE(caught);
  // The placement delete's own report could not be thrown while the first exception unwound.
  EXPECT_TRUE(GfTest::TookOneReport(1, "operator delete", "Placement delete was called. An exception was thrown?!"));
}

TEST(GlobalAllocator, WithoutAPublishedAllocatorEngineMemoryComesFromTheHeap)
{
  GlobalAllocator* published = GetGlobalAllocator();
  // With nothing published, allocation must fall back to the heap instead of failing.
  SetGlobalAllocator(nullptr);
  void* memory = EngineAllocate(24, __FILE__, __LINE__);
  ASSERT_NE(memory, nullptr);
  std::memset(memory, 0x5a, 24);
  EngineFree(memory);
  EngineFree(nullptr);
  int* array = GF_NEW_ARRAY(int, 3);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(ArrayCount(array), 3u);
  SetGlobalAllocator(published);
  // An array taken from the heap may be freed once an allocator is published.
  GF_FREE_ARRAY(array);
}

TEST(GlobalAllocator, ChunksFreedAfterTheirAllocatorIsGoneAreLeftAlone)
{
  GlobalAllocator* published = GetGlobalAllocator();
  auto* late = new EngineAllocator();
  SetGlobalAllocator(late);
  // The two sizes take different routes: 12 bytes come from a pool, 500 from the heap. Both are
  // freed after their allocator is gone, and each has to be recognised without asking it.
  void* chunk = EngineAllocate(12, __FILE__, __LINE__);
  void* heap = EngineAllocate(500, __FILE__, __LINE__);
  delete late;  // unpublishes itself
  EXPECT_EQ(GetGlobalAllocator(), nullptr);
  EngineFree(chunk);  // must not reach free(): the chunk lies inside a pool block
  EngineFree(heap);
  SetGlobalAllocator(published);
  void* chunkAgain = EngineAllocate(12, __FILE__, __LINE__);
  EXPECT_NE(chunkAgain, chunk);
  EngineFree(chunkAgain);
}

TEST(GlobalAllocator, EngineAllocatorServesSmallRequestsFromItsPoolsUnlessBuiltForMalloc)
{
  EngineAllocator allocator;
  const FileLine where{__FILE__, __LINE__};
  void* p = allocator.Allocate(40, 0, &where);
  ASSERT_NE(p, nullptr);
#ifdef GF_POOL_MALLOC
  EXPECT_EQ(allocator.GetPool(), nullptr);
#else
  ASSERT_NE(allocator.GetPool(), nullptr);
  // 40 bytes fall into the class with 48-byte chunks, the same one the 26-byte array request took.
  EXPECT_EQ(allocator.GetPool()->ClassOf(p), 5);
#endif
  allocator.Free(p);
  allocator.Free(nullptr);
}
