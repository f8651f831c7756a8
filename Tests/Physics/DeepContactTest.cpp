// A pair that has sunk deep into each other is given its whole depth: a contact that reports
// less lets the push give up while the bodies sink on, as the lower layers of a deep pile did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "Physics/VEK/Quaternion.h"
#include "PhysicsScene.h"
#include "TrueOverlap.h"

using namespace PhysicsTest;

namespace
{
  float DeepestPoint(const VEK::ContactCache& cache)
  {
    float deepest = -1.0f;
    for (const VEK::ContactManifold* m : cache.Active())
      for (int k = 0; k < 4; ++k)
        if (m->m_inUse[k])
          deepest = std::max(deepest, m->m_slots[k].m_depth);
    return deepest;
  }

  void Turn(VEK::PhysicsObject* o, float yaw, float pitch, float roll)
  {
    o->m_body.m_orientation = VEK::QuaternionRotationYawPitchRoll(yaw, pitch, roll);
    o->m_body.UpdateTransform();
  }

  VEK::MprShape ShapeOf(const VEK::PhysicsObject* o) { return VEK::MprShape(*o->m_colliders[0], o->m_body.m_transform); }
}

// Boxes of the pile's sizes, turned every way and pushed 5 to 25 cm into each other: the
// deepest contact is at least as deep as the true overlap (less 5 mm). Before, an edge crossing
// into a box beside a shallow corner went without a contact, and the portal's depth stopped
// short: pairs 15 cm deep were held at 1 cm.
TEST(DeepContact, TurnedBoxesSunkIntoEachOtherAreGivenTheirDepth)
{
  std::mt19937 rng(99);
  std::uniform_real_distribution<float> angle(-3.1416f, 3.1416f), size(0.25f, 0.5f), unit(-1.0f, 1.0f);
  int tested = 0, shallow = 0;
  for (int round = 0; round < 4000 && tested < 300; ++round)
  {
    Scene scene(V(0, 0, 0));
    scene.LinkStandardGroups();
    const float s0 = size(rng), s1 = size(rng);
    VEK::PhysicsObject* a = scene.Add(scene.Make<VEK::Box>(s0, s0, s0), V(0, 0, 0), 1.0f, kBodyGroup);
    VEK::PhysicsObject* b = scene.Add(scene.Make<VEK::Box>(s1, s1, s1), V(unit(rng), unit(rng), unit(rng)), 1.0f, kBodyGroup);
    Turn(a, angle(rng), angle(rng), angle(rng));
    Turn(b, angle(rng), angle(rng), angle(rng));
    const float overlap = TrueOverlap(ShapeOf(a), ShapeOf(b));
    if (overlap < 0.05f || overlap > 0.25f)
      continue;
    ++tested;
    VEK::CollidePair(a, b, &scene.world->m_contactCache);
    const float depth = DeepestPoint(scene.world->m_contactCache);
    if (depth < overlap - 0.005f)
    {
      ++shallow;
      ADD_FAILURE() << "overlap " << overlap << " held at " << depth;
    }
  }
  EXPECT_GE(tested, 300);
  EXPECT_EQ(shallow, 0);
}

// A sphere whose centre lies outside a turned box, near its faces, edges and corners: one
// contact along the line from the box's closest point to the centre, as deep as the radius
// reaches past that point. The portal gave a sphere 8 cm into an edge 1 cm.
TEST(DeepContact, ASphereOutsideABoxTouchesItsClosestPoint)
{
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f), angle(-3.1416f, 3.1416f);
  int tested = 0;
  for (int round = 0; round < 4000 && tested < 200; ++round)
  {
    Scene scene(V(0, 0, 0));
    scene.LinkStandardGroups();
    VEK::PhysicsObject* box = scene.Add(scene.Make<VEK::Box>(0.5f, 0.4f, 0.3f), V(0, 0, 0), 1.0f, kBodyGroup);
    VEK::PhysicsObject* sphere = scene.Add(scene.Make<VEK::Sphere>(0.4f), V(unit(rng), unit(rng), unit(rng)), 1.0f, kBodyGroup);
    Turn(box, angle(rng), angle(rng), angle(rng));
    const VEK::MprShape boxShape = ShapeOf(box), sphereShape = ShapeOf(sphere);
    const Vector3 closest = ClosestOnBox(boxShape, sphereShape.m_centre);
    const Vector3 gap = VEK::Sub(sphereShape.m_centre, closest);
    const float distance = VEK::Length(gap);
    if (distance < 0.01f || distance > 0.38f)
      continue;
    ++tested;
    VEK::CollidePair(box, sphere, &scene.world->m_contactCache);
    ASSERT_EQ(scene.world->m_contactCache.Size(), 1u) << "round " << round;
    const VEK::ContactManifold& m = *scene.world->m_contactCache.Active()[0];
    ASSERT_GE(m.PointCount(), 1);
    const VEK::ContactPoint& p = m.m_slots[0];
    // The normal points from the box toward the sphere.
    const float sign = p.m_bodyA == &box->m_body ? 1.0f : -1.0f;
    EXPECT_NEAR(p.m_depth, 0.4f - distance, 1e-4f) << "round " << round;
    EXPECT_GT(sign * VEK::Dot(p.m_normal, gap) / distance, 0.9999f) << "round " << round;
  }
  EXPECT_GE(tested, 200);
}
