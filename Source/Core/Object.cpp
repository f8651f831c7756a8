/*
 * Gives every engine object its slot, event dispatcher and data bank, and keeps its links to
 * parent and space. The constructor makes the two helpers and names this object as their owner,
 * Init connects the dispatcher later, and the destructor frees both. Parent and space are checked
 * when set and resolved again on each read through the object slot map, which is also created and
 * released here.
 */
#include "Core/Object.h"

#include "Core/BaseEvent.h"
#include "Core/DataBank.h"
#include "Core/EventDispatcher.h"
#include "Core/GameObjectComposition.h"
#include "Core/ObjectHandleConverter.h"
#include "Core/Space.h"
#include "Meta/TypeBuilder.h"
#include "Meta/Variant.h"

namespace Glimmerfen
{
  namespace Detail
  {
    SlotMap<Object*>* g_objectSlots = nullptr;

    SlotMap<Object*>& CreateObjectSlots()
    {
      // Never destroyed: the program entry gives the entries back with ReleaseSlotMaps while
      // the engine allocator still lives.
      static SlotMap<Object*>* map = new SlotMap<Object*>(
        "Glimmerfen::SlotMap<class Glimmerfen::Object *>::Insert",
        "Glimmerfen::SlotMappable<class Glimmerfen::Object>::FromHandle");
      // From here on Map() finds the pointer set and no longer calls this function.
      g_objectSlots = map;
      return *map;
    }
  }

  // Map() creates a missing table on demand, so this also works when no object was ever made. The
  // object map itself stays allocated and g_objectSlots keeps pointing to it; only its entries go.
  void ReleaseSlotMaps()
  {
    SlotMappable<Object>::Map().Release();
    SlotMappable<BaseEvent>::Map().Release();
  }

  // The slot base is constructed before the members, so the slot id already exists when m_self
  // copies it.
  Object::Object() : SlotMappable<Object>(this), m_self(GetSlotId())
  {
    m_dispatcher = GF_NEW(EventDispatcher)();
    m_dispatcher->SetOwner(this);
    m_dataBank = GF_NEW(DataBank)();
    m_dataBank->SetOwner(this);
  }

  Object::~Object()
  {
    GF_DELETE(m_dispatcher);
    GF_DELETE(m_dataBank);
  }

  // Separate from the constructor because m_space is still invalid there; the space arrives later
  // through SetSpace.
  void Object::Init() { m_dispatcher->Init(); }

  void Object::DeInit() {}

  void Object::AddChild(Object*) {}

  ObjectHandle Object::GetChild(HashString, HashString) { return ObjectHandle(); }

  // Dereferencing checks the handle: a stale or empty one is reported and leaves the object
  // without a parent, so detaching with an empty handle also makes a report.
  void Object::SetParent(ObjectHandle parent)
  {
    Object* object = *parent;
    m_parent = object ? parent : ObjectHandle();
  }

  ObjectHandle Object::GetSpace() const
  {
    // Only a handle that was never set or was cleared counts as missing. The handle of a space
    // that has since died differs from the empty one and is returned as it is, without a report.
    if (m_space == ObjectHandle())
    {
      // The same report as making a handle of no object.
      return ObjectHandle(static_cast<const Object*>(nullptr));
    }
    return m_space;
  }

  void Object::SetSpace(ObjectHandle space)
  {
    Object* object = space.operator->();
    if (!object)
    {
      // An unresolvable handle drops the previous space instead of keeping it.
      m_space = ObjectHandle();
      return;
    }
    // A non-space is refused: every reader of the space takes it as a Space.
    m_space = object->AsSpace() ? space : ObjectHandle();
  }

  // The downcast relies on SetSpace, which stores a handle only after AsSpace has accepted its
  // object.
  Space* Object::GetSpaceObject() const
  {
    Object* object = m_space.Get();
    return object ? static_cast<Space*>(object) : nullptr;
  }

  VariantRef Object::GetDatum(HashString name) const { return m_dataBank->GetDatum(name); }

  // Compares for the exact type: an object whose meta is that of a derived type, or whose meta has
  // not been set yet, gets the report and null.
  GameObjectComposition* Object::AsGOC()
  {
    MetaData* goc = MetaType<GameObjectComposition>::Get();
    if (m_meta && goc && m_meta == goc)
      return static_cast<GameObjectComposition*>(this);
    GF_ERROR("Glimmerfen::Object::AsGOC", "Trying to convert something to a GOC that isn't!");
    return nullptr;
  }

  Space* Object::AsSpace()
  {
    if (m_meta && m_meta->IsSpace())
      return static_cast<Space*>(this);
    GF_ERROR("Glimmerfen::Object::AsSpace", "Trying to convert something to a Space that isn't!");
    return nullptr;
  }

  namespace
  {
    // Conversions hand out a pointer to a handle, so the answer for a null object needs storage
    // that outlives the call.
    const ObjectHandle g_invalidHandle;

    ObjectHandle* ObjectToHandle(Object* object)
    {
      // The result points into the object itself and lasts only as long as it does. It is for
      // reading: a write would alter the object's own identity or the shared constant.
      return const_cast<ObjectHandle*>(object ? &object->GetHandle() : &g_invalidHandle);
    }
  }

  void Object::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<Object>(meta)
      .HandleConverter<ObjectHandleConverter>()
      .Conversion<ObjectHandle, &ObjectToHandle>()
      .Method<&Object::GetParent>("GetParent")
      .Method<&Object::HasParent>("HasParent")
      .Method<&Object::SetParent>("SetParent")
      .Method<&Object::GetSpace>("GetSpace")
      .Method<&Object::SetSpace>("SetSpace")
      .Method<static_cast<HashString& (Object::*)()>(&Object::GetName)>("GetName")
      .Method<&Object::SetName>("SetName")
      .Method<&Object::DispatchEvent>("DispatchEvent")
      .Method<&Object::AsGOC>("AsGOC")
      .Member<&Object::m_name>("m_name")
      .Member<&Object::m_archetype>("m_archetype")
      .Member<&Object::m_init_script>("m_init_script")
      .Register();
  }
}
