// A held contact found again deeper takes the fresh normal and depth and keeps the impulse it
// carries into the step; found again no deeper, it stays as it is held.
#include <gtest/gtest.h>

#include "PhysicsScene.h"

using namespace PhysicsTest;

namespace
{
  // Both logic pointers stay as ContactPoint's default leaves them, unlike in ContactBetween,
  // since these tests hand points straight to a manifold and run no step.
  VEK::ContactPoint Point(VEK::PhysicsObject* a, VEK::PhysicsObject* b, const Vector3& at, const Vector3& normal, float depth)
  {
    VEK::ContactPoint p;
    p.m_bodyA = &a->m_body;
    p.m_colliderA = a->m_colliders[0];
    p.m_bodyB = &b->m_body;
    p.m_colliderB = b->m_colliders[0];
    p.m_point = at;
    p.m_normal = normal;
    p.m_depth = depth;
    return p;
  }
}

TEST(RefoundPoint, ADeeperFindTakesTheFreshNormalAndDepthAndKeepsTheImpulse)
{
  struct Case
  {
    const char* name;
    float depth;
    // Equal depth counts as not deeper: the "as deep" case offers 0.02 against a held 0.02 and
    // must change nothing.
    bool refreshed;
  };
  const Case cases[] = {
      {"deeper", 0.12f, true},
      {"as deep", 0.02f, false},
      {"shallower", 0.01f, false},
  };
  // The y part is 0.6 against 0 in the held normal, so one component tells which normal was kept.
  const Vector3 tilted = VEK::Normalized(V(0.0f, 0.6f, 0.8f));
  for (const Case& c : cases)
  {
    Scene scene(V(0, 0, 0));
    VEK::PhysicsObject* a = scene.Add(scene.Make<VEK::Box>(0.5f, 0.5f, 0.5f), V(0, 0, 0), 1.0f, kBodyGroup);
    VEK::PhysicsObject* b = scene.Add(scene.Make<VEK::Box>(0.5f, 0.5f, 0.5f), V(0, 0, 0.98f), 1.0f, kBodyGroup);
    VEK::ContactManifold m({&a->m_body, a->m_colliders[0]}, {&b->m_body, b->m_colliders[0]});
    // The centres are 0.98 apart and the half sizes add up to 1, hence the depth of 0.02 and a
    // point halfway at z = 0.49.
    m.AddPoint(Point(a, b, V(0.5f, 0.5f, 0.49f), V(0, 0, 1), 0.02f));
    // Set by hand because no solver runs; a slot overwritten whole by the second AddPoint would
    // lose both impulses.
    m.m_slots[0].m_lastImpulse = 3.0f;
    m.m_slots[0].m_frictionImpulse[0] = 0.25f;
    // Lies about 1.4 cm from the first point, close enough to be matched to it instead of taking a
    // second slot.
    m.AddPoint(Point(a, b, V(0.5f, 0.49f, 0.48f), tilted, c.depth));
    ASSERT_EQ(m.PointCount(), 1) << c.name;
    const VEK::ContactPoint& held = m.m_slots[0];
    EXPECT_FLOAT_EQ(held.m_depth, c.refreshed ? c.depth : 0.02f) << c.name;
    // The manifold keeps a second copy of the depth, which has to change together with the slot's.
    EXPECT_FLOAT_EQ(m.m_storedDepths[0], c.refreshed ? c.depth : 0.02f) << c.name;
    EXPECT_FLOAT_EQ(held.m_normal.y, c.refreshed ? tilted.y : 0.0f) << c.name;
    EXPECT_FLOAT_EQ(held.m_point.y, c.refreshed ? 0.49f : 0.5f) << c.name;
    EXPECT_EQ(held.m_lastImpulse, 3.0f) << c.name;
    EXPECT_EQ(held.m_frictionImpulse[0], 0.25f) << c.name;
  }
}
