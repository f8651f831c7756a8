#pragma once
// The events of the physics binding: the three collision events a PhysicsComponent sends to the
// objects it touches, naming its own object in m_parent, the trigger event kept for content that
// listens for it, and the share of the frame the physics update took.
#include "Core/BaseEvent.h"
#include "Core/ObjectHandle.h"
#include "Meta/MetaType.h"

namespace Glimmerfen
{
  // "CollisionStarted": the first frame the sender touches the receiver.
  class CollisionStartedEvent : public BaseEvent
  {
  public:
    CollisionStartedEvent() : BaseEvent(MetaType<CollisionStartedEvent>::Get()) {}
    explicit CollisionStartedEvent(ObjectHandle parent) : BaseEvent(MetaType<CollisionStartedEvent>::Get()), m_parent(parent) {}
    static void RegisterMeta(MetaData& meta);

    ObjectHandle m_parent;
  };

  // "CollisionPersisted": every later frame of the same contact.
  class CollisionPersistedEvent : public BaseEvent
  {
  public:
    CollisionPersistedEvent() : BaseEvent(MetaType<CollisionPersistedEvent>::Get()) {}
    explicit CollisionPersistedEvent(ObjectHandle parent)
      : BaseEvent(MetaType<CollisionPersistedEvent>::Get()), m_parent(parent)
    {
    }
    static void RegisterMeta(MetaData& meta);

    ObjectHandle m_parent;
  };

  // "CollisionEnded": the first frame after the contact is gone.
  class CollisionEndedEvent : public BaseEvent
  {
  public:
    CollisionEndedEvent() : BaseEvent(MetaType<CollisionEndedEvent>::Get()) {}
    explicit CollisionEndedEvent(ObjectHandle parent) : BaseEvent(MetaType<CollisionEndedEvent>::Get()), m_parent(parent) {}
    static void RegisterMeta(MetaData& meta);

    ObjectHandle m_parent;
  };

  // Reflected for content that connects to it; the engine itself never sends it.
  class PhysicsTriggerCollidedEvent : public BaseEvent
  {
  public:
    PhysicsTriggerCollidedEvent() : BaseEvent(MetaType<PhysicsTriggerCollidedEvent>::Get()) {}
    static void RegisterMeta(MetaData& meta);

    ObjectHandle m_collidingWith;
  };

  // "PhysicsPerformance": the seconds the last physics update took, on the game clock.
  class PhysicsPerformanceEvent : public BaseEvent
  {
  public:
    PhysicsPerformanceEvent() : BaseEvent(MetaType<PhysicsPerformanceEvent>::Get()) {}
    explicit PhysicsPerformanceEvent(float scale) : BaseEvent(MetaType<PhysicsPerformanceEvent>::Get()), m_scale(scale) {}
    static void RegisterMeta(MetaData& meta);

    float m_scale = 0.0f;
  };
}
