/*
 * Keeps a game object's components, keyed by the hash of their type name, and its child objects,
 * keyed by the hash of the name they had when added. Init walks both tables and ends with the init
 * script; DeInit hands their contents to the deletion queue and takes the object out of its
 * parent. Nothing is deleted directly here. A child entry pairs a handle with a raw pointer, and
 * the handle is tested before the pointer is followed, because the child may have been destroyed
 * meanwhile.
 */
#include "Core/GameObjectComposition.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Core/DeletionQueue.h"
#include "Core/InitScriptRunner.h"
#include "Core/ObjectNameTable.h"
#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  namespace
  {
    // Formatting a null pointer with %s is undefined, so a string without text becomes an empty
    // one.
    const char* TextOf(const HashString& text) { return text.GetCString() ? text.GetCString() : ""; }

    // An object without a type record gets 0, the value the header's TypeHash also gives for an
    // unregistered type.
    uint32_t TypeNameHash(const Object& object)
    {
      return object.GetMeta() ? Utils::StringHash(object.GetMeta()->GetName()) : 0u;
    }
  }

  GameObjectComposition::GameObjectComposition() { SetMeta(MetaType<GameObjectComposition>::Get()); }

  void GameObjectComposition::Init()
  {
    Object::Init();

    // Physics is a higher layer, so its component is recognised by its type name.
    static const uint32_t kPhysicsHash = Utils::StringHash("PhysicsComponent");
    Component* physics = FindComponentByHash(kPhysicsHash);
    // Runs before the copy below is made, so components that the physics component adds during its
    // Init are in the copy and get initialised too.
    if (physics)
      physics->Init();

    // Copies: a component's or child's Init may add to these tables.
    std::vector<Component*> components;
    for (const auto& entry : m_components)
      components.push_back(entry.second);
    // A component added by another one's Init during this loop is not in the copy, so this loop
    // does not initialise it.
    for (Component* component : components)
      if (component != physics)
        component->Init();

    // Gathered only after the components are done, so children that a component created in its
    // Init are included.
    std::vector<Child> children;
    for (const auto& entry : m_children)
      children.insert(children.end(), entry.second.begin(), entry.second.end());
    for (const Child& child : children)
    {
      // An earlier Init in this loop may have destroyed this child, which would leave the copied
      // pointer dangling.
      if (child.handle.IsValid())
        child.object->Init();
      else
        std::printf("Skipped initializing a sub-GOC\n");
    }

    // Comes last so that the script finds the components and children already initialised.
    RunObjectInitScript(*this);
  }

  void GameObjectComposition::DeInit()
  {
    DeletionQueue* queue = DeletionQueue::GetCurrent();
    if (!queue)
      GF_ERROR("Glimmerfen::GameObjectComposition::DeInit",
               "No deletion queue: the components and children of {%s} are not destroyed.", TextOf(m_name));
    else
    {
      for (const auto& entry : m_components)
        queue->Mark(entry.second->GetHandle());
      for (const auto& entry : m_children)
        for (const Child& child : entry.second)
          queue->Mark(child.handle);
    }
    // Without this the parent would keep an entry for an object on its way out. A parent that is
    // not a game object composition has no such table, hence the dynamic_cast.
    if (Object* parent = GetParentObject())
      if (auto* owner = dynamic_cast<GameObjectComposition*>(parent))
        owner->RemoveChild(this);
  }

  void GameObjectComposition::AddChild(Object* child)
  {
    MetaData* meta = child ? child->GetMeta() : nullptr;
    if (meta && meta->IsComponent())
    {
      auto* component = static_cast<Component*>(child);
      // Insert returns false when the type already has an entry, and the first component stays in
      // the table.
      const bool added = m_components.Insert(Utils::StringHash(meta->GetName()), component);
      // Set for a rejected duplicate as well, so that one also names this object as its parent
      // until it is destroyed.
      component->SetParent(GetHandle());
      if (!added)
      {
        // A second component of a type would belong to nothing and never be freed.
        GF_WARNING("Glimmerfen::GameObjectComposition::AddChild",
                   "{%s} already has a {%s} component; the second one is not used and is destroyed.", TextOf(m_name),
                   meta->GetName());
        if (DeletionQueue* queue = DeletionQueue::GetCurrent())
          queue->Mark(component->GetHandle());
      }
      return;
    }
    if (meta && meta->IsGameObjectComposition())
    {
      auto* object = static_cast<GameObjectComposition*>(child);
      const uint32_t key = object->m_name.GetHash();
      // Children may share a name, so each key holds a list. Two children added as "Coin" end up
      // in one list of two, and GetChild for "Coin" gives the second.
      if (!m_children.Contains(key))
        m_children.Insert(key, {});
      m_children.Find(key)->push_back(Child{object->GetHandle(), object});
      object->SetParent(GetHandle());
      return;
    }
    GF_ERROR("Glimmerfen::GameObjectComposition::AddChild", "What type is this??");
  }

  ObjectHandle GameObjectComposition::GetChild(HashString typeName, HashString name)
  {
    if (typeName.GetCString() && std::strcmp(typeName.GetCString(), "GameObjectComposition") == 0)
    {
      const std::vector<Child>* list = m_children.Find(name.GetHash());
      return list && !list->empty() ? list->back().handle : ObjectHandle();
    }
    // The name plays no part here, since the type alone identifies a component.
    Component* component = FindComponentByHash(typeName.GetHash());
    return component ? component->GetHandle() : ObjectHandle();
  }

  Component* GameObjectComposition::FindComponentByHash(uint32_t typeNameHash) const
  {
    Component* const* found = m_components.Find(typeNameHash);
    return found ? *found : nullptr;
  }

  // A miss is reported as an error; code that merely asks whether a component exists uses
  // FindComponentByHash, which stays silent.
  Component* GameObjectComposition::GetComponentByName(HashString typeName)
  {
    Component* component = FindComponentByHash(typeName.GetHash());
    if (!component)
      GF_ERROR("Glimmerfen::GameObjectComposition::GetComponentByName", "{%s} not found in {%s}.", TextOf(typeName),
               TextOf(m_name));
    return component;
  }

  bool GameObjectComposition::PyHasComponent(HashString typeName)
  {
    // Interned again, so that a name a script made itself finds the same entry.
    const HashString interned(TextOf(typeName));
    return FindComponentByHash(interned.GetHash()) != nullptr;
  }

  void GameObjectComposition::ChangeName(HashString name)
  {
    if (ObjectNameTable* names = ObjectNameTable::Get())
      names->ChangeObjectName(GetHandle(), name);
    else
      SetName(name);
  }

  void GameObjectComposition::SetSpaceRecursive(ObjectHandle space)
  {
    SetSpace(space);
    for (const auto& entry : m_components)
      entry.second->SetSpace(space);
    // Children are entered through their own SetSpaceRecursive, so the whole tree below this
    // object follows, while a destroyed child is passed over.
    for (const auto& entry : m_children)
      for (const Child& child : entry.second)
        if (child.handle.IsValid())
          child.object->SetSpaceRecursive(space);
  }

  void GameObjectComposition::RemoveComponent(const Component* component)
  {
    if (!component)
      return;
    const uint32_t key = TypeNameHash(*component);
    Component* const* found = m_components.Find(key);
    // The pointer is compared as well as the key: a rejected duplicate has the same type hash, and
    // removing it must not drop the component actually in use.
    if (found && *found == component)
      m_components.Erase(key);
  }

  void GameObjectComposition::RemoveChild(const GameObjectComposition* child)
  {
    if (!child)
      return;
    // By identity: the child may have been renamed since it was added.
    const ObjectHandle handle = child->GetHandle();
    for (auto& entry : m_children)
    {
      std::vector<Child>& list = entry.second;
      auto it = std::find_if(list.begin(), list.end(), [&](const Child& c) { return c.handle == handle; });
      if (it == list.end())
        continue;
      list.erase(it);
      // Empty lists are dropped, so a key stays in the table only while a child is filed under it.
      if (list.empty())
      {
        // The key is copied because Erase destroys the entry it would otherwise refer to. The
        // return below leaves the loop at once, as its iterator may no longer be valid after the
        // erase.
        const uint32_t key = entry.first;
        m_children.Erase(key);
      }
      return;
    }
  }

  void GameObjectComposition::ReportMissingComponent(const char* typeName)
  {
    GF_WARNING("Glimmerfen::GameObjectComposition::GetComponent", "No {%s} component in {%s}.", typeName, TextOf(m_name));
  }

  void GameObjectComposition::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<GameObjectComposition>(meta)
      .Base<Object>()
      .GameObjectComposition()
      .Allocator()
      .Method<&GameObjectComposition::ChangeName>("ChangeName")
      .Method<&GameObjectComposition::PyHasComponent>("PyHasComponent")
      .Register();
  }
}
