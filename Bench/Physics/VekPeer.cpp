/*
 * Runs the peer's scene on a VEK world. Add turns a body description into a collider and a world
 * object, and the index it returns is the key for the position, velocity and sleep queries.
 * Objects are appended and not removed, so an index stays good for the peer's life. Gravity and
 * the pair routine are set through free functions, not on the world, so the last peer built
 * decides them.
 */
#include <cmath>
#include <vector>

#include "PhysicsPeer.h"
#include "Physics/VEK/PhysicsWorld.h"

namespace PhysicsBench
{
  namespace
  {
    constexpr unsigned kStaticGroup = 12;
    constexpr unsigned kBodyGroup = 14;

    Glimmerfen::Vector3 V(const Vec& v)
    {
      return VEK::Vec(v.x, v.y, v.z);
    }

    class VekPeer : public Peer
    {
    public:
      explicit VekPeer(const PeerOptions& options) : m_options(options), m_world(VEK::PhysicsWorld::Create())
      {
        VEK::Gravity() = V(options.gravity);
        VEK::PairRoutineSlot() = &VEK::CollidePair;
        // Bit n in row g links groups g and n. Row 12 gains bits 12 and 14 (0x5000), row 14 only
        // bit 14, so the mixed pair is entered under the lower number.
        m_world->m_collideTable[kStaticGroup] |= (1u << kStaticGroup) | (1u << kBodyGroup);
        m_world->m_collideTable[kBodyGroup] |= 1u << kBodyGroup;
      }
      // Runs before the members are destroyed, so the colliders still exist while the world goes.
      ~VekPeer() override { VEK::PhysicsWorld::Destroy(m_world); }

      int Add(const BodySetup& setup) override
      {
        if (setup.box)
          m_colliders.push_back(std::make_unique<VEK::Box>(setup.half.x, setup.half.y, setup.half.z));
        else
          m_colliders.push_back(std::make_unique<VEK::Sphere>(setup.half.x));
        // The world gets a raw pointer. Growth of m_colliders moves the owning pointers, not the
        // colliders, so the address holds.
        VEK::PhysicsObject* o = m_world->AddObject(m_colliders.back().get(), V(setup.position), setup.mass);
        VEK::RigidBody& b = o->m_body;
        // Two damping passes per step give the per-second keep factor's square root each.
        b.m_linearDamping = b.m_angularDamping = std::sqrt(m_options.damping);
        b.m_canSleep = m_options.sleeping;
        b.m_velocity = V(setup.velocity);
        if (setup.zRotation != 0.0f)
        {
          // The orientation is written directly, so the transform and world inertia that depend on
          // it are refreshed afterwards.
          b.m_orientation = VEK::QuaternionRotationYawPitchRoll(0.0f, 0.0f, setup.zRotation);
          b.UpdateTransform();
          b.UpdateWorldInertia();
        }
        VEK::ColliderLogic& logic = *o->m_logics[0];
        logic.m_group = setup.mass == 0.0f ? kStaticGroup : kBodyGroup;
        logic.m_friction = setup.friction;
        logic.m_restitution = setup.restitution;
        m_objects.push_back(o);
        return static_cast<int>(m_objects.size()) - 1;
      }

      void Step() override { m_world->Step(VEK::kStepSize); }

      Vec Position(int i) const override
      {
        const Glimmerfen::Vector3& p = m_objects[static_cast<std::size_t>(i)]->m_body.m_position;
        return {p.x, p.y, p.z};
      }
      Vec Velocity(int i) const override
      {
        const Glimmerfen::Vector3& v = m_objects[static_cast<std::size_t>(i)]->m_body.m_velocity;
        return {v.x, v.y, v.z};
      }
      bool Asleep(int i) const override { return !m_objects[static_cast<std::size_t>(i)]->m_body.m_isAwake; }

      float MaxPenetration() const override
      {
        // Starting from zero makes a world without overlapping contacts report 0, not a negative
        // depth.
        float deepest = 0.0f;
        for (const VEK::ContactManifold* m : m_world->m_contactCache.Active())
          for (int k = 0; k < 4; ++k)
            if (m->m_inUse[k])
              deepest = std::max(deepest, m->m_slots[k].m_depth);
        return deepest;
      }

    private:
      PeerOptions m_options;
      VEK::PhysicsWorld* m_world;
      std::vector<std::unique_ptr<VEK::Collider>> m_colliders;
      std::vector<VEK::PhysicsObject*> m_objects;
    };
  }

  std::unique_ptr<Peer> MakeVek(const PeerOptions& options) { return std::make_unique<VekPeer>(options); }
}
