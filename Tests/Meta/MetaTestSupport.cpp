#include "MetaTestSupport.h"

#include "Meta/MetaTypes.h"

using namespace Glimmerfen;

namespace MetaTest
{
  std::span<const MetaListEntry> Types()
  {
    static const std::vector<MetaListEntry> kTypes = JoinMetaTypeLists({MetaTypes()});
    return kTypes;
  }

  void RegisteredTypes::SetUp()
  {
    RegisterMetaTypes(Types());
  }

  void RegisteredTypes::TearDown()
  {
    ReleaseMetaTypes();
  }

  CountingAllocator::CountingAllocator() : m_next(GetGlobalAllocator())
  {
    SetGlobalAllocator(this);
  }

  CountingAllocator::~CountingAllocator()
  {
    SetGlobalAllocator(m_next);
  }

  void* CountingAllocator::Allocate(std::size_t size, int flags, const FileLine* where)
  {
    ++m_allocations;
    return m_next->Allocate(size, flags, where);
  }

  void CountingAllocator::Free(void* memory)
  {
    if (memory)
      ++m_frees;
    m_next->Free(memory);
  }
}
