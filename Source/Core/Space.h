#pragma once
// A level or a layer of one: its sub systems (one per type), its sub-spaces and its root game
// objects. Initialising a space initialises its systems first, so that they hear the
// components announce themselves, then its sub-spaces, then its game objects, and last sends
// "LevelStarted" to itself.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Containers/OrderedMap.h"
#include "Core/Object.h"

namespace Glimmerfen
{
  class SubSystem;
  class UpdateEvent;

  class Space : public Object
  {
  public:
    Space();

    void Init() override;
    // Queues every sub system, every sub-space and every root game object for deletion.
    void DeInit() override;
    // By the child's type: a sub system, a sub-space or a root game object; else ignored.
    void AddChild(Object* child) override;
    ObjectHandle GetChild(HashString typeName, HashString name) override;

    void AddSystem(SubSystem* system);
    void AddSpace(Space* space);
    void AddGameObjectComposition(GameObjectComposition* object);

    // Object::Init, then every sub system, then every sub-space.
    void InitSystemsAndSubSpaces();
    // Initialises the object at that position of the object list; "LevelStarted" after the last.
    void InitObject(std::size_t index);
    // Every sub system, then every sub-space.
    void Update(UpdateEvent* event);

    // Forgets a root game object (sent to another space) or a sub system about to be destroyed.
    void RemoveGameObject(ObjectHandle object);
    // Forgets a root game object that is being destroyed, its place in the object list too,
    // unless a single-step load still walks that list by position.
    void ForgetGameObject(ObjectHandle object);
    // Held by the Factory while a single-step load initialises this space's objects by position;
    // releasing the hold drops the entries of objects destroyed meanwhile.
    void HoldObjectPositions(bool hold);
    void RemoveSystem(const SubSystem* system);

    const OrderedMap<uint32_t, SubSystem*>& GetSystems() const { return m_systems; }
    const OrderedMap<uint64_t, ObjectHandle>& GetGameObjects() const { return m_objects; }
    const OrderedMap<uint64_t, ObjectHandle>& GetSubSpaces() const { return m_subSpaces; }
    const std::vector<ObjectHandle>& GetObjectList() const { return m_objectList; }

    static void RegisterMeta(MetaData& meta);

    bool m_createPH = false;

  private:
    void SendLevelStarted();

    OrderedMap<uint64_t, ObjectHandle> m_objects;
    OrderedMap<uint32_t, SubSystem*> m_systems;
    OrderedMap<uint64_t, ObjectHandle> m_subSpaces;
    std::vector<ObjectHandle> m_objectList;
    bool m_holdObjectPositions = false;
  };
}
