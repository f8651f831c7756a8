#pragma once
// Shared pieces of the reflection tests: a small list of types registered around each test, and
// an allocator that counts what passes through it.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>

#include "Meta/MetaRegistration.h"
#include "Utilities/Allocator.h"

namespace MetaTest
{
  // The types reflection builds (the basic types, the text types, the reflection's own types,
  // BasicTestClass and HashString), in the order the game registers them.
  std::span<const Glimmerfen::MetaListEntry> Types();

  // Registers Types() for the test and releases them after it.
  class RegisteredTypes : public testing::Test
  {
  protected:
    void SetUp() override;
    void TearDown() override;
  };

  // Counts the engine allocations and frees made while it is installed; forwards to the
  // allocator it replaced.
  class CountingAllocator : public Glimmerfen::GlobalAllocator
  {
  public:
    CountingAllocator();
    ~CountingAllocator() override;
    void* Allocate(std::size_t size, int flags, const Glimmerfen::FileLine* where) override;
    void Free(void* memory) override;

    int Allocations() const { return m_allocations; }
    int Frees() const { return m_frees; }
    int Live() const { return m_allocations - m_frees; }

  private:
    Glimmerfen::GlobalAllocator* m_next;
    int m_allocations = 0;
    int m_frees = 0;
  };
}
