/*
 * Registers one shared type list around each test; the list is static because the returned span
 * owns nothing.
 */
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
}
