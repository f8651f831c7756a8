/*
 * Implements the reporting paths of object handles and their conversion to objects for reflection.
 * The inline operators in the header look the slot up quietly and come here only when that lookup
 * found nothing.
 */
#include "Core/ObjectHandle.h"

#include "Core/Object.h"
#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  ObjectHandle::ObjectHandle(const Object* object)
  {
    if (!object)
    {
      GF_ERROR("Glimmerfen::ObjectHandle::ObjectHandle", "Can't intialize handle with nullptr!");
      return;
    }
    // Copies the slot id only, so the handle does not keep the object alive.
    m_id = object->GetSlotId();
  }

  Object* ObjectHandle::ReportStale(const char* site) const
  {
    GF_ERROR(site, "Invalid ObjectHandle!!");
    // An index outside the table adds the table's own report.
    const SlotMap<Object*>& map = SlotMappable<Object>::Map();
    // FromHandle is called just for its report, and its result is dropped. A stale handle whose
    // index still lies inside the table gets only the report above.
    if (!map.HasEntries() || m_id.index >= map.Capacity())
      SlotMappable<Object>::FromHandle(m_id.ToU64());
    return nullptr;
  }

  namespace
  {
    Object* HandleToObject(ObjectHandle* handle)
    {
      return handle ? SlotMappable<Object>::FromHandle(handle->GetSlotHandle()) : nullptr;
    }
  }

  void ObjectHandle::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<ObjectHandle>(meta)
      .HandleTarget<Object>()
      .Allocator()
      .Copier()
      .Conversion<Object, &HandleToObject>()
      .Method<&ObjectHandle::GetId>("GetId")
      .Method<&ObjectHandle::GetVersion>("GetVersion")
      .Method<&ObjectHandle::GetSlotHandle>("GetSlotHandle")
      .Method<&ObjectHandle::IsValid>("IsValid")
      .Register();
  }
}
