#include "MetaTestSupport.h"

#include "Meta/BasicTypeList.h"
#include "Meta/BasicTestClass.h"
#include "Meta/BasicTypes.h"
#include "Meta/MetaFunction.h"
#include "Meta/Variant.h"
#include "Utilities/HashString.h"

using namespace Glimmerfen;

namespace MetaTest
{
  std::span<const MetaListEntry> CoreTypes()
  {
    static const std::vector<MetaListEntry> kTypes = Meta::WithBasicTypes({
        MetaEntry<BasicTestClass>("BasicTestClass"),
        MetaEntry<MetaFunction>("MetaFunction"),
        MetaEntry<Variant>("Variant"),
        MetaEntry<VariantRef>("VariantRef"),
        MetaEntry<HashString>("HashString", &Meta::RegisterHashString),
    });
    return kTypes;
  }

  void RegisteredTypes::SetUp()
  {
    RegisterMetaTypes(CoreTypes());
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
