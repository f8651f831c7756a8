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
    m_id = object->GetSlotId();
  }

  namespace
  {
    Object* Follow(SlotId id, const char* site)
    {
      SlotMap<Object*>& map = SlotMappable<Object>::Map();
      if (map.IsLive(id))
        return map.Find(id);
      GF_ERROR(site, "Invalid ObjectHandle!!");
      // An index outside the table adds the table's own report.
      if (!map.HasEntries() || id.index >= map.Capacity())
        SlotMappable<Object>::FromHandle(id.ToU64());
      return nullptr;
    }
  }

  Object* ObjectHandle::operator->() const { return Follow(m_id, "Glimmerfen::ObjectHandle::operator ->"); }

  Object* ObjectHandle::operator*() const { return Follow(m_id, "Glimmerfen::ObjectHandle::operator *"); }

  Object* ObjectHandle::Get() const { return SlotMappable<Object>::Map().Find(m_id); }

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
