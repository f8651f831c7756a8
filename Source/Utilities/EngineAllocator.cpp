/*
 * Serves global allocations from the pools, or from malloc when m_pool is null; Free must take the
 * same branch as Allocate did.
 */
#include "Utilities/EngineAllocator.h"

#include <cstdlib>

#include "Utilities/AllocatorRetired.h"
#include "Utilities/PoolAllocator.h"

namespace Glimmerfen
{
  EngineAllocator::EngineAllocator()
  {
#ifndef GF_POOL_MALLOC
    m_pool = new PoolAllocator();
#endif
  }

  EngineAllocator::~EngineAllocator()
  {
    if (GetGlobalAllocator() == this)
      SetGlobalAllocator(nullptr);
    if (m_pool)
    {
      // Must precede the delete: it clears the pool's region pointer, so the destructor frees
      // nothing.
      m_pool->RetireBlocks(RetiredPoolRanges());
      delete m_pool;
    }
  }

  void* EngineAllocator::Allocate(std::size_t size, int, const FileLine*)
  {
    return m_pool ? m_pool->Allocate(size) : std::malloc(size);
  }

  void EngineAllocator::Free(void* memory)
  {
    if (m_pool)
      m_pool->Free(memory);
    else
      std::free(memory);
  }
}
