#pragma once
// The base that gives a type its slot in the process-wide slot map of that type. The slot is
// taken by the constructor and freed by the destructor, so a pair taken from a live holder
// goes stale the moment the holder dies.
#include <cstdint>

#include "Containers/SlotMap.h"

namespace Glimmerfen
{
  template <typename T>
  class SlotMappable
  {
  public:
    // The process-wide table of T. Each type that derives from SlotMappable<T> defines its own.
    static SlotMap<T*>& Map();

    // The holder passes itself: the base cannot name the holder before the holder exists.
    explicit SlotMappable(T* self) : m_slot(Map().Insert(self)) {}
    // A copy is another holder and takes a slot of its own (its constructor passes itself):
    // two holders sharing one slot would leave the survivor with a pair that no longer resolves.
    SlotMappable(const SlotMappable&) = delete;
    SlotMappable& operator=(const SlotMappable&) { return *this; }
    virtual ~SlotMappable() { Map().Remove(m_slot); }

    SlotId GetSlotId() const { return m_slot; }

    // The holder in the slot a 64-bit pair names; null for a stale pair, with a report for one
    // outside the table.
    static T* FromHandle(uint64_t handle) { return Map().Resolve(SlotId::FromU64(handle)); }

  private:
    SlotId m_slot;
  };
}
