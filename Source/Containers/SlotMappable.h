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

    SlotMappable() : m_slot(Map().Insert(static_cast<T*>(this))) {}
    // A copy is another holder and takes a slot of its own: two holders sharing one slot would
    // leave the survivor with a pair that no longer resolves.
    SlotMappable(const SlotMappable&) : m_slot(Map().Insert(static_cast<T*>(this))) {}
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
