// Every shortcut of the narrow phase at once (the swept pairs, the early ends of the portal
// search, the search made for each pair of shapes, the prepared shapes) must leave a tumbling
// bin of mixed shapes bit for bit as the plain path leaves it: bodies, overlap records and
// manifold points, step after step. The bin holds turned bodies, a collider set off and turned
// on its body, a body of two colliders and one collider shared by two bodies.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "Physics/VEK/Mpr.h"
#include "PhysicsScene.h"

using namespace PhysicsTest;

namespace
{
  void UseShortcuts(bool on, VEK::PhysicsWorld& world)
  {
    VEK::SeparationShortcuts() = on;
    VEK::DedicatedPairSearch() = on;
    VEK::PreparedShapeReuse() = on;
    world.m_sweepPairs = on;
  }

  struct Outcome
  {
    std::vector<std::uint32_t> trace;
    int records = 0;
    int points = 0;
  };

  Outcome RunBin(bool shortcuts)
  {
    Scene scene;
    UseShortcuts(shortcuts, *scene.world);
    scene.AddFloor();
    for (float x : {-3.0f, 3.0f})
      scene.Add(scene.Make<VEK::Box>(0.5f, 3.5f, 1.5f), V(x, 0, 1.0f), 0.0f, kFloorGroup);
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> size(0.2f, 0.4f), jitter(-0.08f, 0.08f), angle(-0.8f, 0.8f);
    VEK::Box* shared = scene.Make<VEK::Box>(0.3f, 0.25f, 0.3f);
    std::vector<VEK::PhysicsObject*> bodies;
    for (int i = 0; i < 40; ++i)
    {
      const float s = size(rng);
      VEK::Collider* shape;
      if (i == 5 || i == 23)
        shape = scene.Make<VEK::Cylinder>(s, s * 0.8f);
      else if (i == 12 || i == 30)
        shape = shared;
      else if (i % 2)
        shape = scene.Make<VEK::Box>(s, s * 0.7f, s * 1.2f);
      else
        shape = scene.Make<VEK::Sphere>(s);
      if (i == 9)
      {
        // Set off and turned on its body.
        VEK::RigidBody turn(V(0.2f, 0.0f, 0.1f), 1.0f);
        turn.m_orientation = VEK::QuaternionRotationYawPitchRoll(0.4f, 0.0f, 0.3f);
        turn.UpdateTransform();
        shape->m_offset = turn.m_transform;
      }
      const float x = -2.0f + 0.8f * static_cast<float>(i % 6) + jitter(rng);
      const float y = -2.0f + 0.8f * static_cast<float>((i / 6) % 6) + jitter(rng);
      VEK::PhysicsObject* o = scene.Add(shape, V(x, y, 0.5f + 0.7f * static_cast<float>(i % 4)), 1.0f, kBodyGroup);
      if (i == 16)
      {
        VEK::Box* second = scene.Make<VEK::Box>(0.2f, 0.2f, 0.2f);
        VEK::SetEl(second->m_offset, 2, 3, 0.35f);
        o->AddCollider(second);
        o->m_logics.back()->m_group = kBodyGroup;
      }
      VEK::RigidBody& b = o->m_body;
      b.m_orientation = VEK::QuaternionRotationYawPitchRoll(angle(rng), angle(rng), angle(rng));
      b.UpdateTransform();
      b.UpdateWorldInertia();
      bodies.push_back(o);
    }
    Outcome out;
    for (int step = 0; step < 300; ++step)
    {
      scene.Step();
      for (const VEK::PhysicsObject* o : bodies)
      {
        const VEK::RigidBody& b = o->m_body;
        Put(out.trace, b.m_position);
        Put(out.trace, b.m_velocity);
        Put(out.trace, b.m_angularVelocity);
        Put(out.trace, b.m_orientation.w);
        for (const auto& logic : o->m_logics)
          out.records += static_cast<int>(logic->m_collisions.size());
      }
      for (const VEK::ContactManifold* m : scene.world->m_contactCache.Active())
        for (int k = 0; k < 4; ++k)
          if (m->m_inUse[k])
          {
            Put(out.trace, m->m_slots[k].m_point);
            Put(out.trace, m->m_slots[k].m_normal);
            Put(out.trace, m->m_slots[k].m_depth);
            ++out.points;
          }
    }
    UseShortcuts(true, *scene.world);
    return out;
  }
}

TEST(NarrowPhaseSpeed, EveryShortcutLeavesTheBinBitForBitAsThePlainPath)
{
  const Outcome plain = RunBin(false);
  const Outcome fast = RunBin(true);
  ASSERT_EQ(plain.trace.size(), fast.trace.size());
  std::size_t first = 0;
  while (first < plain.trace.size() && plain.trace[first] == fast.trace[first])
    ++first;
  EXPECT_EQ(first, plain.trace.size()) << "the traces part at word " << first;
  EXPECT_EQ(plain.records, fast.records);
  EXPECT_EQ(plain.points, fast.points);
  // The bin has plenty of contacts to get wrong.
  EXPECT_GT(plain.records, 5000);
  EXPECT_GT(plain.points, 5000);
}
