#pragma once
// A game object: at most one component of each type and any number of child game objects.
// Initialising it initialises its components (a PhysicsComponent first, so that the body exists
// before the others look for it), then its children, then runs its init script.
#include <cstdint>
#include <vector>

#include "Containers/OrderedMap.h"
#include "Core/Component.h"
#include "Core/Object.h"
#include "Meta/MetaData.h"
#include "Meta/MetaType.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  class GameObjectComposition : public Object
  {
  public:
    struct Child
    {
      ObjectHandle handle;  // tells a destroyed child from a live one without touching it
      GameObjectComposition* object;
    };

    GameObjectComposition();

    void Init() override;
    // Queues every component, then every child, for deletion and leaves the parent's children.
    void DeInit() override;
    // A component joins the components (the first of a type stays); a game object joins the
    // children under its name.
    void AddChild(Object* child) override;
    // "GameObjectComposition": the child added last under the name; any other type name: the
    // component of that type. Invalid when there is none.
    ObjectHandle GetChild(HashString typeName, HashString name) override;

    // The component of type T; reports and yields null when there is none.
    template <typename T>
    T* GetComponent();
    // The same lookup without a report.
    template <typename T>
    T* FindComponent();

    Component* GetComponentByName(HashString typeName);
    Component* FindComponentByHash(uint32_t typeNameHash) const;
    bool PyHasComponent(HashString typeName);

    // Renames through the Factory's name table (only m_name without one).
    void ChangeName(HashString name);
    // The game object, its components and, recursively, its children move to the space.
    void SetSpaceRecursive(ObjectHandle space);

    // Forgets a component or a child that is about to be destroyed.
    void RemoveComponent(const Component* component);
    void RemoveChild(const GameObjectComposition* child);

    const OrderedMap<uint32_t, Component*>& GetComponents() const { return m_components; }
    const OrderedMap<uint32_t, std::vector<Child>>& GetChildren() const { return m_children; }

    static void RegisterMeta(MetaData& meta);

  private:
    template <typename T>
    static uint32_t TypeHash(const char*& typeName);
    void ReportMissingComponent(const char* typeName);

    OrderedMap<uint32_t, Component*> m_components;
    OrderedMap<uint32_t, std::vector<Child>> m_children;
  };

  // The getter of the property a component type adds to "GameObjectComposition".
  template <typename T>
  T* ComponentGetter(GameObjectComposition* object)
  {
    return object ? object->GetComponent<T>() : nullptr;
  }

  // ---- templates ----

  template <typename T>
  uint32_t GameObjectComposition::TypeHash(const char*& typeName)
  {
    MetaData* meta = MetaType<T>::Get();
    if (!meta)
    {
      typeName = "(unregistered type)";
      return 0u;
    }
    typeName = meta->GetName();
    // Cached per type; recomputed when the type's record is made again (tests re-register).
    static const MetaData* s_meta = nullptr;
    static uint32_t s_hash = 0u;
    if (s_meta != meta)
    {
      s_hash = Utils::StringHash(meta->GetName());
      s_meta = meta;
    }
    return s_hash;
  }

  template <typename T>
  T* GameObjectComposition::FindComponent()
  {
    const char* typeName = nullptr;
    const uint32_t hash = TypeHash<T>(typeName);
    Component* component = hash ? FindComponentByHash(hash) : nullptr;
    return component ? dynamic_cast<T*>(component) : nullptr;
  }

  template <typename T>
  T* GameObjectComposition::GetComponent()
  {
    const char* typeName = nullptr;
    const uint32_t hash = TypeHash<T>(typeName);
    Component* component = hash ? FindComponentByHash(hash) : nullptr;
    T* typed = component ? dynamic_cast<T*>(component) : nullptr;
    if (!typed)
      ReportMissingComponent(typeName);
    return typed;
  }
}
