#pragma once
// The base of every event. An event carries data only; it is routed by the name it is sent
// under. Senders build events on the stack; only copies stored for a delayed dispatch live on
// the engine heap.
#include <cstdint>

#include "Containers/SlotMappable.h"

namespace Glimmerfen
{
  class BaseEvent;
  class MetaData;
  template <>
  SlotMap<BaseEvent*>& SlotMappable<BaseEvent>::Map();

  class BaseEvent : public SlotMappable<BaseEvent>
  {
  public:
    // A BaseEvent made directly has no type record; every derived event passes its own.
    BaseEvent() : SlotMappable<BaseEvent>(this) {}
    explicit BaseEvent(MetaData* meta) : SlotMappable<BaseEvent>(this), m_meta(meta) {}
    // A copy takes a slot of its own (see SlotMappable) and every other field.
    BaseEvent(const BaseEvent& other)
      : SlotMappable<BaseEvent>(this), m_delay(other.m_delay), m_name(other.m_name), m_meta(other.m_meta)
    {
    }
    BaseEvent& operator=(const BaseEvent&) = default;
    ~BaseEvent() override = default;

    // The 64-bit form of the event's slot in the event slot map; scripts hold events by it.
    uint64_t GetSlotHandle() const { return GetSlotId().ToU64(); }
    MetaData* GetMeta() const { return m_meta; }
    void SetMeta(MetaData* meta) { m_meta = meta; }

    // Called on a stored copy right after it is made, and right before it is destroyed. Events
    // that hold references of their own (script events) take and drop one here.
    virtual void OnStoredForLater() {}
    virtual void OnReleasedFromStore() {}

    static void RegisterMeta(MetaData& meta);

    // Seconds left while a stored copy waits in a dispatcher.
    float m_delay = 0.0f;
    // The name a stored copy is to be sent under (interned text); null on senders' events.
    const char* m_name = nullptr;

  private:
    MetaData* m_meta = nullptr;
  };
}
