#pragma once
// Per-collider collision settings and the overlaps found in the last step.
#include <cstdint>
#include <vector>

namespace VEK
{
  class PhysicsObject;

  // Called by the library when set; the engine attaches none of its own.
  class CollisionCallback
  {
  public:
    virtual ~CollisionCallback() = default;
    virtual void Call() = 0;
  };

  struct CollisionRecord
  {
    PhysicsObject* m_otherObject;
    int m_otherCollider;
  };

  constexpr unsigned kGroupCount = 32;
  constexpr std::uint16_t kDefaultGroup = 3;

  class ColliderLogic
  {
  public:
    // Appends an overlap with the other object's collider, then calls the overlap callback.
    void AddCollision(int otherCollider, PhysicsObject* otherObject);
    // Sets the group; a number the 32-word group tables cannot index is reported and ignored.
    void SetGroup(unsigned group);

    std::uint16_t m_group = kDefaultGroup;
    float m_friction = 0.7f;
    float m_restitution = 0.0f;
    std::vector<CollisionRecord> m_collisions;
    CollisionCallback* m_pairCallback = nullptr;
    CollisionCallback* m_overlapCallback = nullptr;
  };
}
