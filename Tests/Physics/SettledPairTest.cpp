// Pairs of bodies that have lain still for a few steps are left alone by the step: no narrow
// phase, no manifold refresh, no sweep when everything is still. The simulation must be bit for
// bit the one that searches every pair afresh, also for awake bodies beside sleeping ones and
// for bodies woken onto manifolds that were left alone.
#include <gtest/gtest.h>

#include <vector>

#include "PhysicsScene.h"

using namespace PhysicsTest;

namespace
{
  constexpr unsigned kSensorGroup = 13;

  struct Outcome
  {
    std::vector<std::uint32_t> trace;
    int settledBodySteps = 0;
    int asleepBeforeDrop = 0;
  };

  Outcome Simulate(bool shortcuts)
  {
    Scene scene;
    scene.world->m_pairMemo.SetEnabled(shortcuts);
    scene.AddFloor();
    // A sensor over the left cluster: overlaps are recorded, no contacts made.
    scene.world->m_collideTable[kSensorGroup] |= 1u << kBodyGroup;
    scene.world->m_ghostTable[kSensorGroup] |= 1u << kBodyGroup;
    VEK::PhysicsObject* sensor = scene.Add(scene.Make<VEK::Box>(1.5f, 1.5f, 0.6f), V(-3.0f, 0, 0.5f), 0.0f, kSensorGroup);
    std::vector<VEK::PhysicsObject*> bodies;
    for (int side = 0; side < 2; ++side)
      for (int i = 0; i < 6; ++i)
      {
        const float x = (side ? 2.5f : -3.5f) + 0.9f * static_cast<float>(i % 2);
        const float y = -0.9f + 0.9f * static_cast<float>(i / 2);
        VEK::Collider* shape = i % 2 ? static_cast<VEK::Collider*>(scene.Make<VEK::Box>(0.4f, 0.4f, 0.4f))
                                     : static_cast<VEK::Collider*>(scene.Make<VEK::Sphere>(0.42f));
        bodies.push_back(scene.Add(shape, V(x, y, 0.5f + 0.4f * static_cast<float>(i % 3)), 1.0f, kBodyGroup));
      }
    // Two bodies of two boxes each, one resting on the other: four linked collider pairs.
    for (int level = 0; level < 2; ++level)
    {
      VEK::PhysicsObject* compound = nullptr;
      for (int part = 0; part < 2; ++part)
      {
        VEK::Box* box = scene.Make<VEK::Box>(0.3f, 0.3f, 0.3f);
        VEK::SetEl(box->m_offset, 1, 3, 0.6f * static_cast<float>(part) - 0.3f);
        if (!compound)
          compound = scene.Add(box, V(0, 0, 0.3f + 0.6f * static_cast<float>(level)), 1.0f, kBodyGroup);
        else
          compound->AddCollider(box);
      }
      for (auto& logic : compound->m_logics)
        logic->m_group = static_cast<std::uint16_t>(kBodyGroup);
      compound->ComputeInertia();
      bodies.push_back(compound);
    }
    Outcome run;
    for (int step = 0; step < 1600; ++step)
    {
      if (step == 1000)
      {
        for (const VEK::PhysicsObject* o : bodies)
          run.asleepBeforeDrop += o->m_body.m_isAwake ? 0 : 1;
        // Dropped onto the right cluster; the left one sleeps on beside it.
        bodies.push_back(scene.Add(scene.Make<VEK::Sphere>(0.4f), V(2.9f, 0, 3.0f), 1.0f, kBodyGroup));
      }
      if (step == 1250)
      {
        // A script shifts a sleeping body without waking it: its pairs must be searched again.
        VEK::RigidBody& moved = bodies[2]->m_body;
        moved.m_position = VEK::Add(moved.m_position, V(0, 0.2f, 0));
        moved.UpdateTransform();
      }
      if (step == 1400)
      {
        VEK::PhysicsObject* gone = bodies[4];
        scene.world->RemoveObject(gone);
        VEK::PhysicsWorld::ReleaseObject(gone);
        bodies.erase(bodies.begin() + 4);
      }
      scene.Step();
      for (const VEK::PhysicsObject* o : bodies)
      {
        Put(run.trace, o->m_body.m_position);
        Put(run.trace, o->m_body.m_velocity);
        Put(run.trace, o->m_body.m_angularVelocity);
        run.trace.push_back(o->m_body.m_isAwake ? 1u : 0u);
        for (const auto& logic : o->m_logics)
          run.trace.push_back(static_cast<std::uint32_t>(logic->m_collisions.size()));
        run.settledBodySteps += o->m_body.m_settled ? 1 : 0;
      }
      run.trace.push_back(static_cast<std::uint32_t>(sensor->m_logics[0]->m_collisions.size()));
      for (const VEK::ContactManifold* m : scene.world->m_contactCache.Active())
      {
        run.trace.push_back(static_cast<std::uint32_t>(m->PointCount()));
        for (int k = 0; k < 4; ++k)
          if (m->m_inUse[k])
          {
            Put(run.trace, m->m_slots[k].m_point);
            Put(run.trace, m->m_slots[k].m_depth);
            Put(run.trace, m->m_slots[k].m_lastImpulse);
          }
      }
    }
    return run;
  }
}

TEST(SettledPairs, LeavingStillPairsAloneMatchesAFreshSearchExactly)
{
  const Outcome fresh = Simulate(false);
  const Outcome shortcut = Simulate(true);
  EXPECT_EQ(fresh.settledBodySteps, 0);
  // The shortcut had still pairs to leave alone before and after the drop.
  EXPECT_GT(shortcut.asleepBeforeDrop, 8);
  EXPECT_GT(shortcut.settledBodySteps, 3000);
  ASSERT_EQ(fresh.trace.size(), shortcut.trace.size());
  std::size_t firstDifference = fresh.trace.size();
  for (std::size_t k = 0; k < fresh.trace.size() && firstDifference == fresh.trace.size(); ++k)
    if (fresh.trace[k] != shortcut.trace[k])
      firstDifference = k;
  EXPECT_EQ(firstDifference, fresh.trace.size()) << "traces part at entry " << firstDifference;
}
