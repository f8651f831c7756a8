#pragma once
// The list of reflected types and the two-pass registration over it. The program's full list
// lives with the game (Source/Torvane/MetaList.cpp); tests pass lists of the types they need.
//
//   static const MetaListEntry kTypes[] = {
//     MetaEntry<int>("int", &Meta::RegisterInt),   // a registration function of its own
//     MetaEntry<Vector3>("Vector3"),                // Vector3::RegisterMeta
//     MetaEntry("GraphicsSuperSystem"),             // not built yet: a descriptor with its name only
//   };
//   RegisterMetaTypes(kTypes);
//   ...
//   ReleaseMetaTypes();
#include <cstddef>
#include <span>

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

  // Creates the registry and one descriptor per entry (filling the slots), runs every
  // registration in list order, then lets each type without a handle converter inherit its
  // nearest base's (so that a base later in the list still passes its converter on).
  void RegisterMetaTypes(std::span<const MetaListEntry> list);
  // Frees the run-time descriptors (script component types), the registry, and the listed
  // descriptors in list order; every slot becomes null.
  void ReleaseMetaTypes();
}
