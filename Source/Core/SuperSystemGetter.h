#pragma once
// Script access to the super systems: each super-system type's registration adds a property to
// the Core named after the type, read through "SuperSystemGetter" and not assignable. A
// super-system type registers like this:
//
//   void Factory::RegisterMeta(MetaData& meta)
//   {
//     Meta::TypeBuilder<Factory>(meta)
//       .Base<SuperSystem>()
//       .HandleConverter<SuperSystemHandleConverter<Factory>>()
//       ...
//       .Register();
//     AddSuperSystemGetter<Factory>(meta.GetName());
//   }
#include "Core/Core.h"
#include "Meta/MetaType.h"
#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  template <typename T>
  T* SuperSystemGetter(Core*)
  {
    return Core::GetSuperSystem<T>();
  }

  // `typeName` must outlive the registry (a literal, or the type's registered name).
  template <typename T>
  void AddSuperSystemGetter(const char* typeName)
  {
    if (MetaData* core = GetMeta<Core>())
      Meta::TypeBuilder<Core>(*core).template ReadOnlyProperty<&SuperSystemGetter<T>>(typeName, "SuperSystemGetter");
  }
}
