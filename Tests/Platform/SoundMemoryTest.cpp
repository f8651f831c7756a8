/*
 * Checks the memory the sound engine stands on: the pool manager, the stream manager that needs
 * it, and the page allocator. Counting hooks stand in for the real allocators, so a test can
 * compare what was taken with what came back. The managers are global, so a test that starts one
 * also shuts it down before the next test runs.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Platform/Sound/SoundMemory.h"
#include "Platform/Sound/SoundStreaming.h"
#include "Platform/VirtualMemory.h"
#include "SoundTestSupport.h"

namespace SoundTest
{
  using namespace Sound;

  // The refused calls must leave the manager down, or the valid Init with 20 pools would report
  // that it is already initialised. Both ends of the range are tried: 0 and 21 fail, 20 passes.
  TEST(SoundMemory, InitNeedsEveryHookAndAtMostTwentyPools)
  {
    SetMemoryHooks(MemoryHooks{});
    EXPECT_EQ(MemoryMgr::Init(MemoryMgr::Settings{}), kFail);
    EXPECT_FALSE(MemoryMgr::IsInitialized());
    InstallCountingHooks();
    EXPECT_EQ(MemoryMgr::Init(MemoryMgr::Settings{21}), kInvalidParameter);
    EXPECT_EQ(MemoryMgr::Init(MemoryMgr::Settings{0}), kInvalidParameter);
    EXPECT_EQ(MemoryMgr::Init(MemoryMgr::Settings{20}), kSuccess);
    EXPECT_EQ(MemoryMgr::Init(MemoryMgr::Settings{20}), kAlreadyInitialized);
    MemoryMgr::Term();
  }

  // Each pool is one block from the hook its kind selects, so two malloc pools and one virtual
  // pool count as 2 and 1. Allocations inside a pool are cut from that block on 16-byte
  // boundaries, and one larger than the pool returns null.
  TEST(SoundMemory, PoolsComeFromTheHooksAndAllGoBackAtTerm)
  {
    InstallCountingHooks();
    ASSERT_EQ(MemoryMgr::Init(MemoryMgr::Settings{3}), kSuccess);
    const PoolId a = MemoryMgr::CreatePool(1000, kPoolMalloc, "a");
    const PoolId b = MemoryMgr::CreatePool(8192, kPoolVirtual, "b");
    const PoolId c = MemoryMgr::CreatePool(64, kPoolMalloc, "c");
    EXPECT_NE(a, kInvalidPool);
    EXPECT_NE(b, kInvalidPool);
    EXPECT_NE(c, kInvalidPool);
    EXPECT_EQ(MemoryMgr::CreatePool(64, kPoolMalloc, "d"), kInvalidPool) << "the table holds 3";
    EXPECT_EQ(Counts().allocs, 2);
    EXPECT_EQ(Counts().virtualAllocs, 1);

    void* first = MemoryMgr::Malloc(a, 10);
    void* second = MemoryMgr::Malloc(a, 10);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(second) % 16, 0u);
    EXPECT_GE(static_cast<char*>(second) - static_cast<char*>(first), 10);
    EXPECT_EQ(MemoryMgr::Malloc(a, 2000), nullptr) << "does not fit";
    EXPECT_EQ(MemoryMgr::DestroyPool(c), kSuccess);
    EXPECT_EQ(MemoryMgr::DestroyPool(c), kInvalidParameter);
    EXPECT_EQ(Counts().frees, 1);

    // Pools a and b are still open, and Term has to hand them back.
    MemoryMgr::Term();
    EXPECT_EQ(MemoryMgr::NumPools(), 0u);
    EXPECT_EQ(Counts().allocs, Counts().frees);
    EXPECT_EQ(Counts().virtualAllocs, Counts().virtualFrees);
    EXPECT_EQ(MemoryMgr::CreatePool(64, kPoolMalloc, "late"), kInvalidPool);
  }

  // Destroy clears the static pointer, and it comes before the memory manager's Term because the
  // stream manager depends on that memory.
  TEST(SoundMemory, TheStreamManagerNeedsTheMemoryManager)
  {
    InstallCountingHooks();
    EXPECT_EQ(StreamMgr::Create(StreamMgrSettings{}), nullptr);
    ASSERT_EQ(MemoryMgr::Init(MemoryMgr::Settings{}), kSuccess);
    StreamManager* manager = StreamMgr::Create(StreamMgrSettings{});
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(StreamManager::m_pStreamMgr, manager);
    EXPECT_EQ(StreamMgr::Create(StreamMgrSettings{}), nullptr) << "one at a time";
    manager->Destroy();
    EXPECT_EQ(StreamManager::m_pStreamMgr, nullptr);
    MemoryMgr::Term();
  }

  // Follows the Win32 rules: a release takes the base address with size 0. A refused release must
  // leave the mapping in place, since the correct call that follows has to succeed.
  TEST(VirtualMemory, MapsZeroedPagesAndReleasesOnlyWhatItMapped)
  {
    auto* pages = static_cast<unsigned char*>(Platform::VirtualAlloc(nullptr, 10000, Platform::MEM_COMMIT | Platform::MEM_RESERVE,
                                                                     Platform::PAGE_READWRITE));
    ASSERT_NE(pages, nullptr);
    // Index 9999 is the last byte asked for, so the whole request must be mapped, not just its
    // first pages.
    EXPECT_EQ(pages[9999], 0);
    pages[9999] = 7;
    EXPECT_FALSE(Platform::VirtualFree(pages, 10000, Platform::MEM_RELEASE)) << "release passes size 0";
    int local = 0;
    EXPECT_FALSE(Platform::VirtualFree(&local, 0, Platform::MEM_RELEASE));
    EXPECT_TRUE(Platform::VirtualFree(pages, 0, Platform::MEM_RELEASE));
    EXPECT_FALSE(Platform::VirtualFree(pages, 0, Platform::MEM_RELEASE)) << "already gone";
    EXPECT_EQ(Platform::VirtualAlloc(nullptr, 0, Platform::MEM_COMMIT, Platform::PAGE_READWRITE), nullptr);
    // Neither reserve nor commit is asked for, so there is nothing to map.
    EXPECT_EQ(Platform::VirtualAlloc(nullptr, 4096, 0, Platform::PAGE_READWRITE), nullptr);
  }
}
