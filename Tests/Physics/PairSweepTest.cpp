// The sweep over bounding boxes and the early rejections of pairs that are clearly apart must
// not change a step: every scene runs bit for bit as it does when every pair takes the full
// portal search.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "Physics/VEK/Mpr.h"
#include "PhysicsScene.h"

using namespace PhysicsTest;

namespace
{
  struct CountingCallback : VEK::CollisionCallback
  {
    int calls = 0;
    void Call() override { ++calls; }
  };

  struct Outcome
  {
    std::vector<float> trace;
    std::vector<int> records;
    std::vector<int> recordOrder;
    std::vector<int> manifoldOrder;
    int callbackCalls = 0;
    std::size_t manifolds = 0;
  };

  int IndexOf(const VEK::PhysicsWorld& world, const VEK::PhysicsObject* object)
  {
    for (std::size_t k = 0; k < world.m_objects.size(); ++k)
      if (world.m_objects[k] == object)
        return static_cast<int>(k);
    return -1;
  }

  // A bin of mixed boxes, spheres and a cylinder, turned, one collider set off its body, and
  // one object whose pair callback must run for every linked pair near or far.
  Outcome RunBin(bool shortcuts)
  {
    VEK::SeparationShortcuts() = shortcuts;
    Scene scene;
    scene.world->m_sweepPairs = shortcuts;
    scene.AddFloor();
    scene.Add(scene.Make<VEK::Box>(0.5f, 4.0f, 2.0f), V(3.5f, 0, 1.5f), 0.0f, kFloorGroup);
    scene.Add(scene.Make<VEK::Box>(0.5f, 4.0f, 2.0f), V(-3.5f, 0, 1.5f), 0.0f, kFloorGroup);
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> size(0.2f, 0.45f), jitter(-0.1f, 0.1f), angle(-0.6f, 0.6f);
    std::vector<VEK::PhysicsObject*> bodies;
    for (int i = 0; i < 36; ++i)
    {
      const float s = size(rng);
      VEK::Collider* shape;
      if (i == 7)
        shape = scene.Make<VEK::Cylinder>(s, s);
      else if (i % 2)
        shape = scene.Make<VEK::Box>(s, s * 0.8f, s);
      else
        shape = scene.Make<VEK::Sphere>(s);
      if (i == 10)
        VEK::SetEl(shape->m_offset, 0, 3, 0.3f);
      const float x = -2.5f + 1.0f * static_cast<float>(i % 6) + jitter(rng);
      const float y = -2.5f + 1.0f * static_cast<float>((i / 6) % 6) + jitter(rng);
      VEK::PhysicsObject* o = scene.Add(shape, V(x, y, 0.6f + 0.9f * static_cast<float>(i % 3)), 1.0f, kBodyGroup);
      VEK::RigidBody& b = o->m_body;
      b.m_orientation = VEK::QuaternionRotationYawPitchRoll(angle(rng), angle(rng), angle(rng));
      b.UpdateTransform();
      b.UpdateWorldInertia();
      bodies.push_back(o);
    }
    CountingCallback callback;
    bodies[20]->m_logics[0]->m_pairCallback = &callback;
    Outcome out;
    for (int step = 0; step < 400; ++step)
    {
      scene.Step();
      for (const VEK::PhysicsObject* o : bodies)
      {
        const VEK::RigidBody& b = o->m_body;
        for (float f : {b.m_position.x, b.m_position.y, b.m_position.z, b.m_orientation.x, b.m_orientation.w, b.m_velocity.z})
          out.trace.push_back(f);
        out.records.push_back(static_cast<int>(o->m_logics[0]->m_collisions.size()));
        // The order of the overlap records follows the order the pairs were visited in.
        for (const VEK::CollisionRecord& r : o->m_logics[0]->m_collisions)
          out.recordOrder.push_back(IndexOf(*scene.world, r.m_otherObject));
      }
    }
    out.callbackCalls = callback.calls;
    out.manifolds = scene.world->m_contactCache.Size();
    for (const VEK::ContactManifold* m : scene.world->m_contactCache.Active())
      for (const VEK::RigidBody* body : {m->m_keyA.m_body, m->m_keyB.m_body})
        for (std::size_t k = 0; k < scene.world->m_objects.size(); ++k)
          if (&scene.world->m_objects[k]->m_body == body)
            out.manifoldOrder.push_back(static_cast<int>(k));
    VEK::SeparationShortcuts() = true;
    return out;
  }
}

TEST(PairSweep, SweptPairsAndEarlyRejectionsLeaveEveryStepUnchanged)
{
  const Outcome full = RunBin(false);
  const Outcome fast = RunBin(true);
  ASSERT_EQ(full.trace.size(), fast.trace.size());
  EXPECT_EQ(std::memcmp(full.trace.data(), fast.trace.data(), full.trace.size() * sizeof(float)), 0);
  EXPECT_EQ(full.records, fast.records);
  EXPECT_EQ(full.manifolds, fast.manifolds);
  EXPECT_EQ(full.recordOrder, fast.recordOrder);
  EXPECT_EQ(full.manifoldOrder, fast.manifoldOrder);
  // 38 other objects (35 bodies, the floor, two walls), one call per linked pair per step.
  EXPECT_EQ(full.callbackCalls, 400 * 38);
  EXPECT_EQ(fast.callbackCalls, full.callbackCalls);
  int touching = 0;
  for (int r : full.records)
    touching += r > 0 ? 1 : 0;
  EXPECT_GT(touching, 1000);  // the scene has contacts to get wrong
}

// Boxes a few centimetres apart: the full search circles through its replacements before it
// gives up; turned away early, the answer is the same for a fraction of the work.
TEST(PairSweep, ClearlyApartShapesAreTurnedAwayCheaply)
{
  Scene scene;
  struct Case
  {
    Vector3 at;
    float turn;
  };
  for (const Case c : {Case{V(0.9f, 0.3f, 0.1f), 0.3f}, Case{V(0.2f, 0.1f, 1.05f), 0.0f}, Case{V(0.6f, 0.6f, 0.6f), 0.7f}})
  {
    VEK::PhysicsObject* a = scene.Add(scene.Make<VEK::Box>(0.25f, 0.25f, 0.25f), V(0, 0, 0), 1.0f, kBodyGroup);
    VEK::PhysicsObject* b = scene.Add(scene.Make<VEK::Box>(0.25f, 0.3f, 0.25f), c.at, 1.0f, kBodyGroup);
    b->m_body.m_orientation = VEK::QuaternionRotationYawPitchRoll(c.turn, 0.0f, c.turn * 0.5f);
    b->m_body.UpdateTransform();
    const VEK::MprShape s0(*a->m_colliders[0], a->m_body.m_transform);
    const VEK::MprShape s1(*b->m_colliders[0], b->m_body.m_transform);
    VEK::SeparationShortcuts() = false;
    const VEK::MprPortal full = VEK::MprTest(s0, s1);
    VEK::SeparationShortcuts() = true;
    const VEK::MprPortal fast = VEK::MprTest(s0, s1);
    EXPECT_FALSE(full.hit);
    EXPECT_FALSE(fast.hit);
    EXPECT_LE(fast.supports, 6);
    EXPECT_LE(fast.supports, full.supports);
  }
  // Touching shapes still get their contact.
  VEK::PhysicsObject* a = scene.Add(scene.Make<VEK::Box>(0.5f, 0.5f, 0.5f), V(0, 0, 0), 1.0f, kBodyGroup);
  VEK::PhysicsObject* b = scene.Add(scene.Make<VEK::Sphere>(0.5f), V(0.2f, 0, 0.98f), 1.0f, kBodyGroup);
  const VEK::MprShape s0(*a->m_colliders[0], a->m_body.m_transform);
  const VEK::MprShape s1(*b->m_colliders[0], b->m_body.m_transform);
  EXPECT_TRUE(VEK::MprTest(s0, s1).hit);
}
