#pragma once
// Each super-system type has one published instance, which Core::GetSuperSystem<T> returns.
// Converting a new system to a handle through its type's reflection publishes it; the handle of
// a super system is its address. Scripts reach every published system as a property of the Core
// named after the type.
#include <cstdint>

#include "Meta/MetaInterfaces.h"

namespace Glimmerfen
{
  class SuperSystem;

  namespace Detail
  {
    // Remembers which type slot holds which instance, so that destroying a system clears every
    // slot it was published in. `clear` empties the slot.
    void RecordPublishedSlot(void (*clear)(), const SuperSystem* instance);
  }

  template <typename T>
  struct PublishedSuperSystem
  {
    static inline T* s_instance = nullptr;

    static void Publish(T* instance)
    {
      s_instance = instance;
      Detail::RecordPublishedSlot(&Clear, instance);
    }
    static void Clear() { s_instance = nullptr; }
  };

  // Clears every published slot that holds the system; the Core calls it before it deletes one.
  void UnpublishSuperSystem(const SuperSystem* instance);

  // The handle converter of a super-system type: publishes on the way to a handle.
  template <typename T>
  class SuperSystemHandleConverter : public Meta::HandleConverter
  {
  public:
    uint64_t ToHandle(void* instance) override
    {
      PublishedSuperSystem<T>::Publish(static_cast<T*>(instance));
      return reinterpret_cast<uintptr_t>(instance);
    }
    void* FromHandle(uint64_t handle) override { return reinterpret_cast<void*>(static_cast<uintptr_t>(handle)); }
  };
}
