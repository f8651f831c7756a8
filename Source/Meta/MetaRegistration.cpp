/*
 * Turns the lists of reflected types into one ordered list, then into live descriptors, and tears
 * them down again. Joining and ordering only copy entries; RegisterMetaTypes allocates the
 * descriptors and fills the slots. What it made is remembered in ListedTypes, which
 * ReleaseMetaTypes walks to free it. Registering again needs a release in between, because an
 * existing registry makes the call return early.
 */
#include "Meta/MetaRegistration.h"

#include <cstring>
#include <vector>

#include "Meta/MetaData.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    // The slot is null when the entry had none or when an earlier entry already held it, so
    // release clears just the slots that registration filled.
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

  std::vector<MetaListEntry> JoinMetaTypeLists(std::initializer_list<MetaTypeList> lists,
                                               std::initializer_list<MetaListEntry> own)
  {
    std::vector<MetaListEntry> joined;
    for (MetaTypeList list : lists)
      joined.insert(joined.end(), list.begin(), list.end());
    for (const MetaListEntry& entry : own)
    {
      // Replacement happens in place, so order is kept: listed A, B, C with own B and D gives A,
      // own B, C, D. The search covers entries already appended, so of two own entries with one
      // name the later wins.
      bool replaced = false;
      for (MetaListEntry& listed : joined)
        if (std::strcmp(listed.name, entry.name) == 0)
        {
          listed = entry;
          replaced = true;
          break;
        }
      if (!replaced)
        joined.push_back(entry);
    }
    return joined;
  }

  std::vector<MetaListEntry> OrderMetaTypeLists(std::span<const char* const> names, std::span<const MetaTypeList> lists)
  {
    std::vector<MetaListEntry> ordered;
    ordered.reserve(names.size());
    for (const char* name : names)
    {
      MetaListEntry found = MetaEntry(name);
      int holding = 0;
      // The count rises on every match but the entry is taken only at 1, so the search runs on
      // after a hit to give the report the full number.
      for (MetaTypeList list : lists)
        for (const MetaListEntry& entry : list)
          if (std::strcmp(entry.name, name) == 0 && ++holding == 1)
            found = entry;
      if (holding > 1)
        GF_ERROR("Glimmerfen::OrderMetaTypeLists", "Type {%s} is listed %d times; the first entry is registered.", name,
                 holding);
      ordered.push_back(found);
    }
    for (MetaTypeList list : lists)
      for (const MetaListEntry& entry : list)
      {
        bool named = false;
        for (const char* name : names)
          named = named || std::strcmp(entry.name, name) == 0;
        if (!named)
          GF_ERROR("Glimmerfen::OrderMetaTypeLists", "Type {%s} is listed by its subsystem but has no place in the order; it is not registered.",
                   entry.name);
      }
    return ordered;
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
    // Every descriptor exists and every slot is filled before the first registration runs, so a
    // registration may point to a type that comes later in the list.
    for (const MetaListEntry& entry : list)
    {
      MetaData* meta = GF_NEW(MetaData)(entry.name);
      MetaData** slot = entry.slot;
      // A filled slot means an earlier entry has the same C++ type; that one keeps it, and this
      // descriptor can still be registered under its own name.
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
    // Index i pairs both sequences because the loop above pushes one record per entry, even for a
    // null slot, onto a vector that release left empty.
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
    // This step reads the kind of every descriptor in the table, so it has to come before the
    // listed ones are deleted below.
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
