#pragma once
// The handle converter of every object type: an object's handle is its own slot in the object
// slot map, and a handle resolves through that map (a stale one to null).
#include "Core/Object.h"
#include "Meta/MetaInterfaces.h"

namespace Glimmerfen
{
  class ObjectHandleConverter : public Meta::HandleConverter
  {
  public:
    uint64_t ToHandle(void* instance) override
    {
      return instance ? static_cast<Object*>(instance)->GetHandle().GetSlotHandle() : Meta::kInvalidHandle;
    }
    void* FromHandle(uint64_t handle) override { return SlotMappable<Object>::FromHandle(handle); }
  };
}
