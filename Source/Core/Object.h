#pragma once
// The base of every engine thing: game objects, components, spaces, systems and the Core.
// An Object owns its event dispatcher and its data bank and holds one slot of the object slot
// map for its whole life.
#include "Containers/SlotMappable.h"
#include "Core/EventDispatcher.h"
#include "Core/ObjectHandle.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class DataBank;
  class GameObjectComposition;
  class MetaData;
  class Space;
  class VariantRef;

  class Object : public SlotMappable<Object>
  {
  public:
    Object();
    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Connects the dispatcher's delayed-event pump on the object's space.
    virtual void Init();
    virtual void DeInit();
    virtual void AddChild(Object* child);
    virtual ObjectHandle GetChild(HashString typeName, HashString name);
    // The dispatcher that events sent to or connected on this object use. Defined here so that a
    // send the compiler can resolve to this one inlines it.
    virtual EventDispatcher* GetDispatcher() { return m_dispatcher; }

    const ObjectHandle& GetHandle() const { return m_self; }

    // The parent's handle; invalid when there is none.
    ObjectHandle GetParent() const { return m_parent; }
    bool HasParent() const { return m_parent.IsValid(); }
    void SetParent(ObjectHandle parent);
    // The parent while it lives, else null; never reports.
    Object* GetParentObject() const { return m_parent.Get(); }

    // The space's handle; reports when the object has never been given one.
    ObjectHandle GetSpace() const;
    void SetSpace(ObjectHandle space);
    // The space while it lives, else null; never reports.
    Space* GetSpaceObject() const;

    HashString& GetName() { return m_name; }
    const HashString& GetName() const { return m_name; }
    // Sets the name only; the Factory's name table is renamed through ChangeName.
    void SetName(HashString name) { m_name = name; }
    HashString& GetInitScript() { return m_init_script; }

    MetaData* GetMeta() const { return m_meta; }
    void SetMeta(MetaData* meta) { m_meta = meta; }
    DataBank* GetDataBank() const { return m_dataBank; }
    // The object's own dispatcher, whatever GetDispatcher answers.
    EventDispatcher* GetOwnDispatcher() const { return m_dispatcher; }

    VariantRef GetDatum(HashString name) const;

    // Sends through GetDispatcher; an object without a dispatcher sends nothing.
    [[gnu::always_inline]] void DispatchEvent(HashString name, BaseEvent* event, float delay)
    {
      if (EventDispatcher* dispatcher = GetDispatcher())
        dispatcher->Dispatch(name, event, delay);
    }

    GameObjectComposition* AsGOC();
    Space* AsSpace();

    static void RegisterMeta(MetaData& meta);

    HashString m_name = HashString("");
    HashString m_archetype;
    HashString m_init_script;

  private:
    ObjectHandle m_self;
    // Held by handle so that a parent or space that dies first is never read.
    ObjectHandle m_parent;
    ObjectHandle m_space;
    EventDispatcher* m_dispatcher = nullptr;
    DataBank* m_dataBank = nullptr;
    MetaData* m_meta = nullptr;
  };

  // Frees the object and event slot tables at shut-down, after the last object and event died.
  void ReleaseSlotMaps();
}
