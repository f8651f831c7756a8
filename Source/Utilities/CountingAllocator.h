#pragma once
// A global allocator that counts what passes through it on the way to the one it replaced (or to
// malloc when none was published): tests and benchmarks measure how many engine allocations a
// piece of work makes. Installed while it lives.
//
//   CountingAllocator counter;
//   ...work...
//   EXPECT_EQ(counter.Allocations(), 1);
#include <cstdlib>

#include "Utilities/Allocator.h"

namespace Glimmerfen
{
  class CountingAllocator final : public GlobalAllocator
  {
  public:
    CountingAllocator() : m_next(GetGlobalAllocator()) { SetGlobalAllocator(this); }
    ~CountingAllocator() override { SetGlobalAllocator(m_next); }
    CountingAllocator(const CountingAllocator&) = delete;
    CountingAllocator& operator=(const CountingAllocator&) = delete;

    void* Allocate(std::size_t size, int flags, const FileLine* where) override
    {
      ++m_allocations;
      return m_next ? m_next->Allocate(size, flags, where) : std::malloc(size);
    }
    void Free(void* memory) override
    {
      if (memory)
        ++m_frees;
      if (m_next)
        m_next->Free(memory);
      else
        std::free(memory);
    }

    long Allocations() const { return m_allocations; }
    long Frees() const { return m_frees; }
    long Live() const { return m_allocations - m_frees; }

  private:
    GlobalAllocator* m_next;
    long m_allocations = 0;
    long m_frees = 0;
  };
}
