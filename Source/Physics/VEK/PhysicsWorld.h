#pragma once
// The top object of the physics library: simulated objects, persistent contacts, the two
// collision-group tables and the fixed-step clock.
#include <cstdint>
#include <string>
#include <vector>

#include "Physics/VEK/CollidePair.h"
#include "Physics/VEK/ContactCache.h"
#include "Physics/VEK/PairMemo.h"
#include "Physics/VEK/PairSweep.h"
#include "Physics/VEK/PhysicsObject.h"
#include "Physics/VEK/SleepIslands.h"

namespace VEK
{
  constexpr float kStepSize = 0.016f;
  constexpr int kSolverIterations = 5;

  class PhysicsWorld
  {
  public:
    static PhysicsWorld* Create();
    static void Destroy(PhysicsWorld* world);
    // Releases an object that is no longer (or never was) in a world's list.
    static void ReleaseObject(PhysicsObject* object);

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // A body at the position with the mass, holding the collider; the world owns the object.
    PhysicsObject* AddObject(Collider* firstCollider, const Vector3& position, float mass);
    void RemoveObject(PhysicsObject* object);
    // Accumulates dt and runs at most one fixed step of 0.016 s.
    void Step(float dt);
    // Writes the whole world as text; an unopenable file writes nothing.
    void Export(const std::string& fileName) const;

    std::vector<PhysicsObject*> m_objects;
    ContactCache m_contactCache;
    float m_timeAccumulator = 0.0f;
    // Bit h of word g links groups g and h.
    std::uint32_t m_collideTable[kGroupCount];
    std::uint32_t m_ghostTable[kGroupCount];
    // Narrow-phase outcomes of resting pairs (see PairMemo.h).
    PairMemo m_pairMemo;
    SleepIslands m_sleepIslands;
    // Whether the library's own pair routine is handed only the pairs the sweep finds (the
    // same pairs in the same order); off, it sees every pair.
    bool m_sweepPairs = true;
    PairSweep m_pairSweep;

  private:
    // Marks the objects whose resting pairs this step may leave alone.
    void ObserveRest(bool routineIsOwn);

    std::vector<ContactManifold*> m_solving;
    LaneBodies m_laneBodies;
    std::uint32_t m_lastCollideTable[kGroupCount] = {};
    std::uint32_t m_lastGhostTable[kGroupCount] = {};
  };
}
