#pragma once
// The process's GlobalAllocator: small requests from the pools, the rest from malloc. Built with
// GF_POOL_MALLOC it passes everything to malloc/free so that sanitizers see each allocation.
#include "Utilities/Allocator.h"

namespace Glimmerfen
{
  class PoolAllocator;

  class EngineAllocator final : public GlobalAllocator
  {
  public:
    EngineAllocator();
    // Unpublishes itself. The pool blocks stay reserved, so that storage freed after this point
    // (by late static destructors) is recognised and ignored rather than passed to free.
    ~EngineAllocator() override;
    EngineAllocator(const EngineAllocator&) = delete;
    EngineAllocator& operator=(const EngineAllocator&) = delete;

    void* Allocate(std::size_t size, int flags, const FileLine* where) override;
    void Free(void* memory) override;

    // The pools behind this allocator; null when built to use malloc alone.
    PoolAllocator* GetPool() const { return m_pool; }

  private:
    PoolAllocator* m_pool = nullptr;
  };
}
