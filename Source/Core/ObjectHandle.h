#pragma once
// A weak reference to an Object: its slot in the object slot map and the slot's version when the
// handle was taken. A handle whose object is gone is recognised before it is followed.
#include <cstdint>
#include <functional>

#include "Containers/SlotMappable.h"

namespace Glimmerfen
{
  class MetaData;
  class Object;

  namespace Detail
  {
    // The object slot map, made on first use; following a handle is on every hot path, so the
    // table is reached through one pointer test.
    extern SlotMap<Object*>* g_objectSlots;
    SlotMap<Object*>& CreateObjectSlots();
  }

  template <>
  inline SlotMap<Object*>& SlotMappable<Object>::Map()
  {
    return Detail::g_objectSlots ? *Detail::g_objectSlots : Detail::CreateObjectSlots();
  }

  class ObjectHandle
  {
  public:
    ObjectHandle() = default;
    // From the 64-bit form: index in the low word, version in the high word.
    explicit ObjectHandle(uint64_t slotHandle) : m_id(SlotId::FromU64(slotHandle)) {}
    ObjectHandle(uint32_t index, uint32_t version) : m_id{index, version} {}
    explicit ObjectHandle(SlotId id) : m_id(id) {}
    // The object's own handle; a null object reports and leaves the handle invalid.
    ObjectHandle(const Object* object);  // NOLINT: objects convert to their handles everywhere

    static ObjectHandle Invalid() { return ObjectHandle(); }

    bool IsValid() const { return SlotMappable<Object>::Map().IsLive(m_id); }
    // The object, or null with the report "Invalid ObjectHandle!!" when the handle is stale.
    // A live slot never holds null, so the quiet lookup tells the two cases apart.
    Object* operator->() const
    {
      Object* object = Get();
      return object ? object : ReportStale("Glimmerfen::ObjectHandle::operator ->");
    }
    Object* operator*() const
    {
      Object* object = Get();
      return object ? object : ReportStale("Glimmerfen::ObjectHandle::operator *");
    }
    // The object, or null without a report: for callers that expect stale handles.
    Object* Get() const { return SlotMappable<Object>::Map().Find(m_id); }

    uint64_t GetSlotHandle() const { return m_id.ToU64(); }
    uint32_t GetId() const { return m_id.index; }
    uint32_t GetVersion() const { return m_id.version; }
    SlotId GetSlotId() const { return m_id; }

    bool operator==(const ObjectHandle& other) const { return m_id == other.m_id; }
    bool operator!=(const ObjectHandle& other) const { return m_id != other.m_id; }

    static void RegisterMeta(MetaData& meta);

  private:
    Object* ReportStale(const char* site) const;

    SlotId m_id;
  };
}

template <>
struct std::hash<Glimmerfen::ObjectHandle>
{
  std::size_t operator()(const Glimmerfen::ObjectHandle& h) const noexcept
  {
    return std::hash<uint64_t>()(h.GetSlotHandle());
  }
};
