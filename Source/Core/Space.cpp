/*
 * Runs the life cycle of a level's contents and keeps track of what belongs to it. Sub systems are
 * held as pointers keyed by the hash of their type name, sub-spaces and game objects as handles
 * that are resolved at each use, so one that no longer resolves is skipped. Game objects are
 * recorded twice, in a map for membership and in a list whose positions drive step-by-step
 * initialisation. Init and Update walk copies of the containers, and DeInit only queues the
 * contents for deletion.
 */
#include "Core/Space.h"

#include <algorithm>

#include "Core/CoreEvents.h"
#include "Core/DeletionQueue.h"
#include "Core/GameObjectComposition.h"
#include "Core/InitScriptRunner.h"
#include "Core/SubSystem.h"
#include "Meta/TypeBuilder.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    // A HashString can hold no text; the empty string keeps a null pointer out of the formatted
    // messages.
    const char* TextOf(const HashString& text) { return text.GetCString() ? text.GetCString() : ""; }

    // Null when the handle resolves to nothing or to an object of another class, so callers need
    // one test for both.
    GameObjectComposition* LiveObject(const ObjectHandle& handle)
    {
      Object* object = handle.Get();
      return object ? dynamic_cast<GameObjectComposition*>(object) : nullptr;
    }

    Space* LiveSpace(const ObjectHandle& handle)
    {
      Object* object = handle.Get();
      return object ? dynamic_cast<Space*>(object) : nullptr;
    }
  }

  Space::Space() { SetMeta(MetaType<Space>::Get()); }

  void Space::Init()
  {
    GF_ERROR_CONTEXT("Initializing a space");
    InitSystemsAndSubSpaces();
    // Copied: an object's Init may add objects to the space.
    std::vector<ObjectHandle> objects;
    // An object added during this pass is not in the copy, so the loop below does not initialise
    // it.
    for (const auto& entry : m_objects)
      objects.push_back(entry.second);
    for (const ObjectHandle& handle : objects)
      if (GameObjectComposition* object = LiveObject(handle))
        object->Init();
    // The script runs once the listed objects are initialised, and "LevelStarted" goes out only
    // after it.
    RunObjectInitScript(*this);
    SendLevelStarted();
  }

  void Space::InitSystemsAndSubSpaces()
  {
    Object::Init();
    std::vector<SubSystem*> systems;
    for (const auto& entry : m_systems)
      systems.push_back(entry.second);
    for (SubSystem* system : systems)
      system->Init();
    // Collected after the systems' Init, so a sub-space that a system adds there is still
    // initialised. Each one runs its full Init, and thus sends its own "LevelStarted" before this
    // space's objects are initialised.
    std::vector<ObjectHandle> spaces;
    for (const auto& entry : m_subSpaces)
      spaces.push_back(entry.second);
    for (const ObjectHandle& handle : spaces)
      if (Space* space = LiveSpace(handle))
        space->Init();
  }

  void Space::InitObject(std::size_t index)
  {
    if (index >= m_objectList.size())
      return;
    if (GameObjectComposition* object = LiveObject(m_objectList[index]))
      object->Init();
    // The size is read again because Init may have added objects. With three objects, index 2
    // sends the event; if that object adds a fourth, 3 no longer equals 4 and the event waits for
    // index 3. A last entry that no longer resolves still sends it, while an empty list never
    // does.
    if (index + 1 == m_objectList.size())
      SendLevelStarted();
  }

  void Space::SendLevelStarted()
  {
    LevelStartedEvent event;
    DispatchEvent(HashString("LevelStarted"), &event, 0.0f);
  }

  void Space::Update(UpdateEvent* event)
  {
    GF_ERROR_CONTEXT("Updating space {%s}.", TextOf(m_name));
    std::vector<SubSystem*> systems;
    for (const auto& entry : m_systems)
      systems.push_back(entry.second);
    for (SubSystem* system : systems)
      system->Update(event);
    // Gathered only now, so sub-spaces added by a system's update are updated in the same frame.
    std::vector<ObjectHandle> spaces;
    for (const auto& entry : m_subSpaces)
      spaces.push_back(entry.second);
    for (const ObjectHandle& handle : spaces)
      if (Space* space = LiveSpace(handle))
        space->Update(event);
  }

  void Space::DeInit()
  {
    DeletionQueue* queue = DeletionQueue::GetCurrent();
    if (!queue)
    {
      GF_ERROR("Glimmerfen::Space::DeInit", "No deletion queue: the contents of space {%s} are not destroyed.",
               TextOf(m_name));
      return;
    }
    // Marking leaves the containers as they are; entries are taken out by the Remove and Forget
    // methods.
    for (const auto& entry : m_systems)
      queue->Mark(entry.second->GetHandle());
    for (const auto& entry : m_subSpaces)
      queue->Mark(entry.second);
    for (const auto& entry : m_objects)
      queue->Mark(entry.second);
  }

  void Space::AddChild(Object* child)
  {
    MetaData* meta = child ? child->GetMeta() : nullptr;
    if (!meta)
      return;
    // The static casts rely on the meta data's kind matching the real class. A child without meta
    // data is ignored.
    if (meta->IsSubSystem())
      AddSystem(static_cast<SubSystem*>(child));
    else if (meta->IsSpace())
      AddSpace(static_cast<Space*>(child));
    else if (meta->IsGameObjectComposition())
      AddGameObjectComposition(static_cast<GameObjectComposition*>(child));
  }

  void Space::AddSystem(SubSystem* system)
  {
    GF_ERROR_CONTEXT("Adding a %s System to a space",
                     system && system->GetMeta() ? system->GetMeta()->GetName() : "(null)");
    if (!system)
    {
      GF_ERROR("Glimmerfen::Space::AddSystem", "Cannot add a null system to a space.");
      return;
    }
    system->SetParent(GetHandle());
    // GetChild looks systems up by the hash of the type name and RemoveSystem rebuilds this key,
    // so all three must agree. Systems without meta data share key 0, so a space keeps at most one
    // of them.
    const uint32_t key = system->GetMeta() ? Utils::StringHash(system->GetMeta()->GetName()) : 0u;
    if (!m_systems.Insert(key, system))
    {
      // The first system of a type stays; the second would belong to nothing and never be freed.
      GF_WARNING("Glimmerfen::Space::AddSystem",
                 "Space {%s} already has a {%s} system; the second one is not used and is destroyed.", TextOf(m_name),
                 system->GetMeta() ? system->GetMeta()->GetName() : "(untyped)");
      if (DeletionQueue* queue = DeletionQueue::GetCurrent())
        queue->Mark(system->GetHandle());
    }
  }

  void Space::AddSpace(Space* space)
  {
    GF_ERROR_CONTEXT("Adding a %s SubSpace to a space", space ? TextOf(space->m_name) : "(null)");
    if (!space)
    {
      GF_ERROR("Glimmerfen::Space::AddSpace", "Cannot add a null sub-space to a space.");
      return;
    }
    space->SetParent(GetHandle());
    m_subSpaces.Insert(space->GetHandle().GetSlotHandle(), space->GetHandle());
  }

  void Space::AddGameObjectComposition(GameObjectComposition* object)
  {
    GF_ERROR_CONTEXT("Adding GameObject { %s } to a space", object ? TextOf(object->m_name) : "(null)");
    if (!object)
    {
      GF_ERROR("Glimmerfen::Space::AddGameObjectComposition", "Cannot add invalid gameobject to a space");
      return;
    }
    // An object already in the map is not listed a second time, which would have it initialised
    // twice. Unlike systems and sub-spaces, it is given no parent here.
    if (m_objects.Insert(object->GetHandle().GetSlotHandle(), object->GetHandle()))
      m_objectList.push_back(object->GetHandle());
  }

  ObjectHandle Space::GetChild(HashString typeName, HashString name)
  {
    MetaData* meta = GetMetaByName(typeName);
    if (meta && meta->IsSubSystem())
    {
      // The name is not used for systems, because a space holds only one per type.
      SubSystem* const* system = m_systems.Find(typeName.GetHash());
      return system ? (*system)->GetHandle() : ObjectHandle();
    }
    if (meta && meta->IsSpace())
    {
      // Names need not be unique; the first match in the map's order is returned.
      for (const auto& entry : m_subSpaces)
        if (Space* space = LiveSpace(entry.second); space && space->m_name == name)
          return entry.second;
      return ObjectHandle();
    }
    if (meta && meta->IsGameObjectComposition())
    {
      for (const auto& entry : m_objects)
        if (GameObjectComposition* object = LiveObject(entry.second); object && object->m_name == name)
          return entry.second;
      return ObjectHandle();
    }
    // Reached for a type name without meta data or one of any other kind.
    GF_ERROR("Glimmerfen::Space::GetChild", "We shuold have never reached here.");
    return ObjectHandle();
  }

  // The object list keeps its entry, so the positions of later objects do not shift.
  void Space::RemoveGameObject(ObjectHandle object) { m_objects.Erase(object.GetSlotHandle()); }

  void Space::HoldObjectPositions(bool hold)
  {
    m_holdObjectPositions = hold;
    if (!hold)
      std::erase_if(m_objectList, [](const ObjectHandle& listed) { return !listed.IsValid(); });
  }

  void Space::ForgetGameObject(ObjectHandle object)
  {
    m_objects.Erase(object.GetSlotHandle());
    // Erasing during a walk by position would skip an object: if B at index 1 of A, B, C destroys
    // A, C moves to index 1 and the next step, index 2, is past the end. The stale entry stays
    // until the hold is released.
    if (m_holdObjectPositions)
      return;
    auto listed = std::find(m_objectList.begin(), m_objectList.end(), object);
    if (listed != m_objectList.end())
      m_objectList.erase(listed);
  }

  void Space::RemoveSystem(const SubSystem* system)
  {
    if (!system)
      return;
    const uint32_t key = system->GetMeta() ? Utils::StringHash(system->GetMeta()->GetName()) : 0u;
    SubSystem* const* found = m_systems.Find(key);
    // The pointer is compared too, since a refused second system has the same key as the one in
    // use, and its destruction must not remove the first.
    if (found && *found == system)
      m_systems.Erase(key);
  }

  void Space::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<Space>(meta)
      .Base<Object>()
      .Space()
      .Allocator()
      .Member<&Space::m_createPH>("m_createPH")
      .Method<&Space::GetChild>("GetChild")
      .Register();
  }
}
