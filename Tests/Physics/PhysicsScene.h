#pragma once
// Shared scene set-up for the physics suites: a world that owns its colliders, the standard
// floor, and a check that no body field has gone non-finite.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "Physics/VEK/PhysicsWorld.h"

namespace PhysicsTest
{
  using Glimmerfen::Vector3;

  inline Vector3 V(float x, float y, float z)
  {
    Vector3 v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
  }

  constexpr unsigned kFloorGroup = 12;
  constexpr unsigned kBodyGroup = 14;

  // A world whose colliders live as long as the scene.
  class Scene
  {
  public:
    explicit Scene(Vector3 gravity = V(0.0f, 0.0f, -10.0f))
    {
      VEK::Gravity() = gravity;
      VEK::PairRoutineSlot() = &VEK::CollidePair;
      world.reset(VEK::PhysicsWorld::Create());
    }
    ~Scene() { world.reset(); }

    template <typename Shape, typename... Args>
    Shape* Make(Args... args)
    {
      colliders.push_back(std::make_unique<Shape>(args...));
      return static_cast<Shape*>(colliders.back().get());
    }

    VEK::PhysicsObject* Add(VEK::Collider* collider, Vector3 position, float mass, unsigned group, float friction = 0.1f,
                            float restitution = 0.25f)
    {
      VEK::PhysicsObject* object = world->AddObject(collider, position, mass);
      for (auto& logic : object->m_logics)
      {
        logic->m_group = static_cast<std::uint16_t>(group);
        logic->m_friction = friction;
        logic->m_restitution = restitution;
      }
      return object;
    }

    // The links the engine's tables give the floor and body groups: 12-12, 12-14 and 14-14.
    void LinkStandardGroups()
    {
      world->m_collideTable[12] |= (1u << 12) | (1u << 14);
      world->m_collideTable[14] |= 1u << 14;
    }

    // An immovable box of half extents (50, 50, 0.5) whose top face is at z = 0.
    VEK::PhysicsObject* AddFloor()
    {
      LinkStandardGroups();
      return Add(Make<VEK::Box>(50.0f, 50.0f, 0.5f), V(0.0f, 0.0f, -0.5f), 0.0f, kFloorGroup);
    }

    void Step(int count = 1)
    {
      for (int i = 0; i < count; ++i)
        world->Step(VEK::kStepSize);
    }

    struct WorldDeleter
    {
      void operator()(VEK::PhysicsWorld* w) const { VEK::PhysicsWorld::Destroy(w); }
    };
    std::vector<std::unique_ptr<VEK::Collider>> colliders;
    std::unique_ptr<VEK::PhysicsWorld, WorldDeleter> world;
  };

  // A contact from the first collider of one object to the first of another, as the narrow
  // phase hands one to the contact cache.
  inline VEK::ContactPoint ContactBetween(VEK::PhysicsObject* from, VEK::PhysicsObject* to, Vector3 point, Vector3 normal,
                                          float depth)
  {
    VEK::ContactPoint c;
    c.m_bodyA = &from->m_body;
    c.m_colliderA = from->m_colliders[0];
    c.m_logicA = from->m_logics[0].get();
    c.m_bodyB = &to->m_body;
    c.m_colliderB = to->m_colliders[0];
    c.m_logicB = to->m_logics[0].get();
    c.m_point = point;
    c.m_normal = normal;
    c.m_depth = depth;
    return c;
  }

  inline bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

  inline bool BodyFinite(const VEK::RigidBody& b)
  {
    if (!Finite(b.m_position) || !Finite(b.m_velocity) || !Finite(b.m_angularVelocity) || !Finite(b.m_acceleration) ||
        !Finite(b.m_angularAcceleration) || !std::isfinite(b.m_motion))
      return false;
    const float q[4] = {b.m_orientation.x, b.m_orientation.y, b.m_orientation.z, b.m_orientation.w};
    for (float f : q)
      if (!std::isfinite(f))
        return false;
    for (float f : b.m_transform.m)
      if (!std::isfinite(f))
        return false;
    for (float f : b.m_inverseWorldInertiaTensor.m)
      if (!std::isfinite(f))
        return false;
    return true;
  }

  inline bool AllFinite(const VEK::PhysicsWorld& world)
  {
    for (const VEK::PhysicsObject* object : world.m_objects)
      if (!BodyFinite(object->m_body))
        return false;
    return true;
  }

  // A walled bin 12 m wide on the standard floor and `count` spheres and cubes (half sizes 0.25
  // to 0.5 m, every other one a cube) dropped into it in layers of a hundred, 1.1 m apart.
  constexpr float kMixedBinWall = 6.0f;  // the walls' inner faces stand this far from the middle
  inline std::vector<VEK::PhysicsObject*> AddMixedBin(Scene& scene, int count)
  {
    scene.AddFloor();
    const float wall = kMixedBinWall;
    scene.Add(scene.Make<VEK::Box>(0.5f, wall + 1.0f, 6.0f), V(wall + 0.5f, 0, 5.5f), 0.0f, kFloorGroup);
    scene.Add(scene.Make<VEK::Box>(0.5f, wall + 1.0f, 6.0f), V(-wall - 0.5f, 0, 5.5f), 0.0f, kFloorGroup);
    scene.Add(scene.Make<VEK::Box>(wall + 1.0f, 0.5f, 6.0f), V(0, wall + 0.5f, 5.5f), 0.0f, kFloorGroup);
    scene.Add(scene.Make<VEK::Box>(wall + 1.0f, 0.5f, 6.0f), V(0, -wall - 0.5f, 5.5f), 0.0f, kFloorGroup);
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> size(0.25f, 0.5f), jitter(-0.05f, 0.05f);
    std::vector<VEK::PhysicsObject*> bodies;
    for (int i = 0; i < count; ++i)
    {
      const int layer = i / 100, cell = i % 100;
      // Drawn one by one: the order of a call's arguments is the compiler's.
      const float x = -4.95f + 1.1f * static_cast<float>(cell % 10) + jitter(rng);
      const float y = -4.95f + 1.1f * static_cast<float>(cell / 10) + jitter(rng);
      const float s = size(rng);
      VEK::Collider* shape = i % 2 ? static_cast<VEK::Collider*>(scene.Make<VEK::Box>(s, s, s))
                                   : static_cast<VEK::Collider*>(scene.Make<VEK::Sphere>(s));
      bodies.push_back(scene.Add(shape, V(x, y, 1.0f + 1.1f * static_cast<float>(layer)), 1.0f, kBodyGroup));
    }
    return bodies;
  }

  inline bool AllAsleep(const std::vector<VEK::PhysicsObject*>& bodies)
  {
    for (const VEK::PhysicsObject* o : bodies)
      if (o->m_body.m_isAwake)
        return false;
    return true;
  }

  // A trace of a run's floats by their bits, for runs that must match to the last bit.
  inline void Put(std::vector<std::uint32_t>& trace, float f)
  {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    trace.push_back(bits);
  }

  inline void Put(std::vector<std::uint32_t>& trace, const Vector3& v)
  {
    Put(trace, v.x);
    Put(trace, v.y);
    Put(trace, v.z);
  }

  inline float Speed(const VEK::RigidBody& b) { return std::sqrt(VEK::Dot(b.m_velocity, b.m_velocity)); }
}
