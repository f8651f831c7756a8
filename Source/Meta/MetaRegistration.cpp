#include "Meta/MetaRegistration.h"

#include <vector>

#include "Meta/MetaData.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    struct ListedType
    {
      MetaData** slot;
      MetaData* meta;
    };

    // The descriptors of the registered list, in list order (the release order).
    std::vector<ListedType>& ListedTypes()
    {
      static std::vector<ListedType> types;
      return types;
    }
  }

  void RegisterMetaTypes(std::span<const MetaListEntry> list)
  {
    if (MetaRegistry::Get())
    {
      GF_ERROR("Glimmerfen::RegisterMetaTypes", "Reflected types are already registered.");
      return;
    }
    MetaRegistry::Create();
    std::vector<ListedType>& listed = ListedTypes();
    listed.reserve(list.size());
    for (const MetaListEntry& entry : list)
    {
      MetaData* meta = GF_NEW(MetaData)(entry.name);
      MetaData** slot = entry.slot;
      if (slot && *slot)
      {
        GF_ERROR("Glimmerfen::RegisterMetaTypes", "Type {%s} shares the C++ type of {%s}; it gets no slot.", entry.name,
                 (*slot)->GetName());
        slot = nullptr;
      }
      if (slot)
        *slot = meta;
      listed.push_back({slot, meta});
    }
    for (std::size_t i = 0; i < list.size(); ++i)
    {
      MetaData& meta = *listed[i].meta;
      if (list[i].registration)
        list[i].registration(meta);
      else
        meta.Register(0);
    }
    for (const ListedType& type : listed)
      type.meta->InheritHandleConverter();
  }

  void ReleaseMetaTypes()
  {
    if (MetaRegistry* registry = MetaRegistry::Get())
      registry->ReleaseRunTimeTypes();
    MetaRegistry::Destroy();
    std::vector<ListedType>& listed = ListedTypes();
    for (const ListedType& type : listed)
    {
      GF_DELETE(type.meta);
      if (type.slot)
        *type.slot = nullptr;
    }
    listed.clear();
  }
}
