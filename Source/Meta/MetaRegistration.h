#pragma once
// The list of reflected types and the two-pass registration over it. Each subsystem lists the
// types it builds, with their registrations, in one file of its own (Meta/MetaTypes.cpp,
// Core/CoreTypes.cpp, ...). The game's list (Source/Torvane/MetaList.cpp) names every type in
// its order and draws each entry from those lists; tests and benchmarks join the lists of the
// layers they link and add their own types.
//
//   std::span<const MetaListEntry> MathTypes()
//   {
//     static const MetaListEntry kTypes[] = {
//       MetaEntry<Vector3>("Vector3"),                // Vector3::RegisterMeta
//       MetaEntry<int>("int", &Meta::RegisterInt),   // a registration function of its own
//     };
//     return kTypes;
//   }
//   RegisterMetaTypes(JoinMetaTypeLists({MetaTypes(), MathTypes()}, {MetaEntry<Probe>("Probe")}));
//   ...
//   ReleaseMetaTypes();
#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

#include "Meta/MetaType.h"

namespace Glimmerfen
{
  class MetaData;

  using MetaRegistrationFunction = void (*)(MetaData& meta);

  struct MetaListEntry
  {
    const char* name;                       // the type's reflected name (a literal)
    MetaData** slot;                        // the C++ type's slot, or null
    MetaRegistrationFunction registration;  // null: the descriptor keeps its name only
  };

  template <typename T>
  constexpr MetaListEntry MetaEntry(const char* name, MetaRegistrationFunction registration)
  {
    return MetaListEntry{name, MetaType<T>::GetSlot(), registration};
  }
  template <typename T>
  constexpr MetaListEntry MetaEntry(const char* name)
  {
    return MetaListEntry{name, MetaType<T>::GetSlot(), &T::RegisterMeta};
  }
  constexpr MetaListEntry MetaEntry(const char* name)
  {
    return MetaListEntry{name, nullptr, nullptr};
  }

  using MetaTypeList = std::span<const MetaListEntry>;

  // The entries of the subsystem lists in the order given, then the program's own entries (test
  // types, stand-ins for types of layers it does not link). An own entry with the name of a
  // listed one takes its place.
  std::vector<MetaListEntry> JoinMetaTypeLists(std::initializer_list<MetaTypeList> lists,
                                               std::initializer_list<MetaListEntry> own = {});

  // One entry per name, in the names' order: the entry of that name from the lists, or one with
  // the name only (a type not built yet). A listed entry whose name is not among the names is
  // reported, since it would never be registered.
  std::vector<MetaListEntry> OrderMetaTypeLists(std::span<const char* const> names, std::span<const MetaTypeList> lists);
  inline std::vector<MetaListEntry> OrderMetaTypeLists(std::span<const char* const> names,
                                                       std::initializer_list<MetaTypeList> lists)
  {
    return OrderMetaTypeLists(names, std::span<const MetaTypeList>(lists.begin(), lists.size()));
  }

  // Creates the registry and one descriptor per entry (filling the slots), runs every
  // registration in list order, then lets each type without a handle converter inherit its
  // nearest base's (so that a base later in the list still passes its converter on).
  void RegisterMetaTypes(std::span<const MetaListEntry> list);
  // Frees the run-time descriptors (script component types), the registry, and the listed
  // descriptors in list order; every slot becomes null.
  void ReleaseMetaTypes();
}
