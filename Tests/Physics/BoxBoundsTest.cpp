// The pair sweep narrows a box to its own turned bounds plus a margin. Every pair of boxes it
// leaves out must be one the full portal search finds apart, at every orientation and at gaps
// from just inside the margin to well beyond it.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Physics/VEK/Mpr.h"
#include "Physics/VEK/PairSweep.h"
#include "PhysicsScene.h"

using namespace PhysicsTest;

TEST(BoxBounds, EveryBoxPairTheSweepLeavesOutIsApart)
{
  Scene scene(V(0, 0, 0));
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> size(0.1f, 0.6f), angle(-3.14f, 3.14f), unit(-1.0f, 1.0f);
  int leftOut = 0, kept = 0, narrowed = 0;
  VEK::SeparationShortcuts() = false;
  for (int trial = 0; trial < 3000; ++trial)
  {
    VEK::Box* boxA = scene.Make<VEK::Box>(size(rng), size(rng), size(rng));
    VEK::Box* boxB = scene.Make<VEK::Box>(size(rng), size(rng), size(rng));
    VEK::PhysicsObject* a = scene.Add(boxA, V(0, 0, 0), 1.0f, kBodyGroup);
    // Somewhere between deep overlap and well apart along a random direction.
    const float d = 0.2f + 1.6f * (unit(rng) + 1.0f) / 2.0f;
    Vector3 dir = V(unit(rng), unit(rng), unit(rng));
    const float len = VEK::Length(dir);
    VEK::PhysicsObject* b = scene.Add(boxB, V(dir.x / len * d, dir.y / len * d, dir.z / len * d), 1.0f, kBodyGroup);
    for (VEK::PhysicsObject* o : {a, b})
    {
      o->m_body.m_orientation = VEK::QuaternionRotationYawPitchRoll(angle(rng), angle(rng), angle(rng));
      o->m_body.UpdateTransform();
    }
    VEK::PairSweep sweep;
    const bool found = !sweep.Collect({a, b}).empty();
    const VEK::MprShape s0(*boxA, a->m_body.m_transform), s1(*boxB, b->m_body.m_transform);
    if (!found)
    {
      ++leftOut;
      EXPECT_FALSE(VEK::MprTest(s0, s1).hit) << "trial " << trial;
      // Left out although the cubes around the bounding spheres meet: the narrowing did it.
      const Vector3 gap = VEK::Sub(b->m_body.m_position, a->m_body.m_position);
      const float reach = boxA->m_reach + boxB->m_reach;
      if (std::fabs(gap.x) <= reach && std::fabs(gap.y) <= reach && std::fabs(gap.z) <= reach)
        ++narrowed;
    }
    else
      ++kept;
    scene.world->RemoveObject(a);
    scene.world->RemoveObject(b);
  }
  VEK::SeparationShortcuts() = true;
  // Both outcomes occur often enough for the check to mean something.
  EXPECT_GT(leftOut, 300);
  EXPECT_GT(kept, 300);
  EXPECT_GT(narrowed, 100);
}
