#pragma once
// Destroying a polymorphic engine object through a base pointer: the storage handed back is the
// most-derived object's, which need not sit at the base's address.
#include "Utilities/Allocator.h"

namespace Glimmerfen
{
  template <typename T>
  void DestroyPolymorphic(T* object)
  {
    if (!object)
      return;
    void* storage = dynamic_cast<void*>(object);
    object->~T();
    EngineFree(storage);
  }
}
