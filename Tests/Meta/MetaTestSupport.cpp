#include "MetaTestSupport.h"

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
    static const MetaListEntry kTypes[] = {
        MetaEntry<int>("int", &Meta::RegisterInt),
        MetaEntry<char>("char", &Meta::RegisterChar),
        MetaEntry<unsigned>("unsigned", &Meta::RegisterUnsigned),
        MetaEntry<bool>("bool", &Meta::RegisterBool),
        MetaEntry<float>("float", &Meta::RegisterFloat),
        MetaEntry<const char*>("cstr", &Meta::RegisterCStr),
        MetaEntry<void>("void", &Meta::RegisterVoid),
        MetaEntry<double>("double", &Meta::RegisterDouble),
        MetaEntry<Meta::ReflectedLong>("long", &Meta::RegisterLong),
        MetaEntry<uint64_t>("unsigned __int64", &Meta::RegisterUInt64),
        MetaEntry<BasicTestClass>("BasicTestClass"),
        MetaEntry<MetaFunction>("MetaFunction"),
        MetaEntry<Variant>("Variant"),
        MetaEntry<VariantRef>("VariantRef"),
        MetaEntry<HashString>("HashString", &Meta::RegisterHashString),
    };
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
