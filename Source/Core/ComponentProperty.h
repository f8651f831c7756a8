#pragma once
// Scripts reach a game object's component as the object's property of the component's name
// ("obj.Transform"). Each component type adds that property when it registers:
//
//   void Transform::RegisterMeta(MetaData& meta)
//   {
//     Meta::TypeBuilder<Transform>(meta).Base<Component>().Component() ... .Register();
//     AddComponentProperty<Transform>("Transform");
//   }
#include "Core/GameObjectComposition.h"
#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  // Adds the read-only property `name` to "GameObjectComposition"; nothing when that type is not
  // registered.
  template <typename T>
  void AddComponentProperty(const char* name)
  {
    if (MetaData* goc = GetMeta<GameObjectComposition>())
      Meta::TypeBuilder<GameObjectComposition>(*goc).ReadOnlyProperty<&ComponentGetter<T>>(name, "ComponentGetter");
  }
}
