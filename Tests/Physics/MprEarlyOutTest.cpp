// Portal searches that come round to three points they held before are given up there: the
// outcome must be the full search's for every pair of a tumbling pile, hit or not, and a hit's
// portal bit for bit the same, while the circling searches end well before their limit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Physics/VEK/Mpr.h"
#include "PhysicsScene.h"

using namespace PhysicsTest;

TEST(MprEarlyOut, CirclingSearchesEndEarlyWithTheFullSearchsOutcome)
{
  Scene scene;
  scene.AddFloor();
  std::mt19937 rng(21);
  std::uniform_real_distribution<float> size(0.25f, 0.5f), jitter(-0.05f, 0.05f);
  std::vector<VEK::PhysicsObject*> bodies;
  for (int i = 0; i < 48; ++i)
  {
    const float s = size(rng);
    VEK::Collider* shape = i % 2 ? static_cast<VEK::Collider*>(scene.Make<VEK::Box>(s, s, s))
                                 : static_cast<VEK::Collider*>(scene.Make<VEK::Sphere>(s));
    const float x = -1.65f + 1.1f * static_cast<float>(i % 4) + jitter(rng);
    const float y = -1.65f + 1.1f * static_cast<float>((i / 4) % 4) + jitter(rng);
    bodies.push_back(scene.Add(shape, V(x, y, 1.0f + 1.1f * static_cast<float>(i / 16)), 1.0f, kBodyGroup));
  }
  int compared = 0, hits = 0, endedEarly = 0;
  for (int step = 0; step < 240; ++step)
  {
    scene.Step();
    if (step % 4 != 0)
      continue;
    for (std::size_t i = 0; i < bodies.size(); ++i)
      for (std::size_t j = 0; j < bodies.size(); ++j)
      {
        // Box first, as the narrow phase orders a sphere-box pair.
        if (i == j || bodies[i]->m_colliders[0]->m_type != VEK::kBox)
          continue;
        const VEK::MprShape s0(*bodies[i]->m_colliders[0], bodies[i]->m_body.m_transform);
        const VEK::MprShape s1(*bodies[j]->m_colliders[0], bodies[j]->m_body.m_transform);
        // Only pairs the cube pre-test hands to the search.
        const float reach = s0.m_collider->m_reach + s1.m_collider->m_reach;
        const Vector3 between = VEK::Sub(s1.m_centre, s0.m_centre);
        if (std::fabs(between.x) > reach || std::fabs(between.y) > reach || std::fabs(between.z) > reach)
          continue;
        VEK::SeparationShortcuts() = false;
        const VEK::MprPortal full = VEK::MprTest(s0, s1);
        VEK::SeparationShortcuts() = true;
        const VEK::MprPortal fast = VEK::MprTest(s0, s1);
        ASSERT_EQ(full.hit, fast.hit) << "step " << step << " pair " << i << " " << j;
        ++compared;
        if (full.hit)
        {
          ++hits;
          EXPECT_EQ(fast.supports, full.supports);
          EXPECT_EQ(std::memcmp(&full.v, &fast.v, sizeof(full.v)), 0);
          EXPECT_EQ(std::memcmp(full.w, fast.w, sizeof(full.w)), 0);
          EXPECT_EQ(std::memcmp(full.a, fast.a, sizeof(full.a)), 0);
          EXPECT_EQ(std::memcmp(full.b, fast.b, sizeof(full.b)), 0);
        }
        // A second pass (its interior point one unit from the origin) that the full search took
        // to its limit of replacements, given up early: the shortcuts before the second pass
        // do not reach it.
        else if (std::fabs(VEK::Length(fast.c) - 1.0f) < 1e-5f && full.supports >= 100 && fast.supports < full.supports)
          ++endedEarly;
      }
  }
  EXPECT_GT(compared, 5000);
  EXPECT_GT(hits, 200);
  EXPECT_GT(endedEarly, 5);
}
