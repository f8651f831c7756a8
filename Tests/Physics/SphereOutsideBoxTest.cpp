// A sphere whose centre lies outside a box touches it exactly when the box's point closest to the
// centre lies nearer than the radius. The portal search decided this only to within a couple of
// millimetres: in a pile it missed spheres up to 1.8 mm into a box, with no contact and no
// overlap record, and held others clear of one.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Physics/VEK/Quaternion.h"
#include "PhysicsScene.h"
#include "TrueOverlap.h"

using namespace PhysicsTest;

namespace
{
  struct Outcome
  {
    bool recorded;
    int points;
    float depth;
    Vector3 normal;  // from the box toward the sphere
  };

  Outcome Collide(Scene& scene, VEK::PhysicsObject* box, VEK::PhysicsObject* sphere)
  {
    VEK::CollidePair(box, sphere, &scene.world->m_contactCache);
    Outcome out{!box->m_logics[0]->m_collisions.empty() && !sphere->m_logics[0]->m_collisions.empty(), 0, 0.0f, V(0, 0, 0)};
    for (const VEK::ContactManifold* m : scene.world->m_contactCache.Active())
      for (int k = 0; k < 4; ++k)
        if (m->m_inUse[k])
        {
          const VEK::ContactPoint& p = m->m_slots[k];
          ++out.points;
          out.depth = p.m_depth;
          out.normal = p.m_bodyA == &box->m_body ? p.m_normal : VEK::Neg(p.m_normal);
        }
    return out;
  }

  // Where each kind of closest point lies on a box of half extents h, and the outward directions
  // that keep it the closest point: a face's normal, the bisector of an edge's two faces, the
  // diagonal of a corner's three.
  struct Feature
  {
    const char* name;
    Vector3 local;
    Vector3 outward;
  };
}

// Spheres just into and just clear of a turned box's faces, edges and corners: an overlap record
// and one point as deep as the radius reaches past the closest point exactly when it does, and
// nothing otherwise, down to a tenth of a millimetre.
TEST(SphereOutsideBox, TouchesExactlyWhenTheClosestPointIsNearerThanTheRadius)
{
  const float hx = 0.45f, hy = 0.35f, hz = 0.3f, radius = 0.37f;
  const float r2 = 1.0f / std::sqrt(2.0f), r3 = 1.0f / std::sqrt(3.0f);
  const Feature features[] = {
      {"face", V(0.1f, -0.05f, hz), V(0, 0, 1)},
      {"side face", V(hx, 0.2f, -0.1f), V(1, 0, 0)},
      {"edge", V(0.15f, hy, hz), V(0, r2, r2)},
      {"corner", V(-hx, hy, -hz), V(-r3, r3, -r3)},
  };
  const float gaps[] = {-0.003f, -0.001f, -0.0002f, 0.0002f, 0.001f, 0.003f};
  std::mt19937 rng(17);
  std::uniform_real_distribution<float> angle(-3.1416f, 3.1416f);
  for (const Feature& feature : features)
    for (float gap : gaps)
      for (int turn = 0; turn < 5; ++turn)
      {
        Scene scene(V(0, 0, 0));
        scene.LinkStandardGroups();
        VEK::PhysicsObject* box = scene.Add(scene.Make<VEK::Box>(hx, hy, hz), V(0.3f, -0.2f, 1.0f), 1.0f, kBodyGroup);
        box->m_body.m_orientation = VEK::QuaternionRotationYawPitchRoll(angle(rng), angle(rng), angle(rng));
        box->m_body.UpdateTransform();
        const Vector3 local = VEK::Add(feature.local, VEK::Scale(feature.outward, radius + gap));
        VEK::PhysicsObject* sphere =
            scene.Add(scene.Make<VEK::Sphere>(radius), VEK::TransformPoint(box->m_body.m_transform, local), 1.0f, kBodyGroup);
        const Vector3 worldOutward = VEK::Normalized(VEK::Sub(VEK::TransformPoint(box->m_body.m_transform, local),
                                                              VEK::TransformPoint(box->m_body.m_transform, feature.local)));
        const Outcome out = Collide(scene, box, sphere);
        SCOPED_TRACE(testing::Message() << feature.name << ", gap " << gap << ", turn " << turn);
        if (gap > 0.0f)
        {
          EXPECT_FALSE(out.recorded);
          EXPECT_EQ(out.points, 0);
          continue;
        }
        EXPECT_TRUE(out.recorded);
        ASSERT_EQ(out.points, 1);
        EXPECT_NEAR(out.depth, -gap, 2e-5f);
        EXPECT_GT(VEK::Dot(out.normal, worldOutward), 0.9999f);
      }
}

// A sphere and a box from the 200-body pile, the sphere 1.8 mm into the box's edge, on which
// the portal search found no overlap.
TEST(SphereOutsideBox, ASphereThePortalSearchMissedInAPileIsHeld)
{
  Scene scene(V(0, 0, 0));
  scene.LinkStandardGroups();
  const float half = 0x1.f3b864p-2f;
  VEK::PhysicsObject* box =
      scene.Add(scene.Make<VEK::Box>(half, half, half), V(0x1.91f7eep-1f, -0x1.6119p+1f, 0x1.4e607ap+0f), 1.0f, kBodyGroup);
  box->m_body.m_orientation = {-0x1.ddaa5cp-10f, -0x1.1adf56p-7f, -0x1.348f7p-8f, 0x1.fff972p-1f};
  box->m_body.UpdateTransform();
  const float radius = 0x1.e980e4p-2f;
  VEK::PhysicsObject* sphere = scene.Add(scene.Make<VEK::Sphere>(radius), V(0x1.64f866p+0f, -0x1.f9846cp+0f, 0x1.e4a8fep-2f), 1.0f,
                                         kBodyGroup);
  const VEK::MprShape boxShape(*box->m_colliders[0], box->m_body.m_transform);
  const VEK::MprShape sphereShape(*sphere->m_colliders[0], sphere->m_body.m_transform);
  const float depth = radius - VEK::Length(VEK::Sub(sphereShape.m_centre, ClosestOnBox(boxShape, sphereShape.m_centre)));
  ASSERT_NEAR(depth, 0.0018f, 0.0001f);
  EXPECT_FALSE(VEK::MprTest(boxShape, sphereShape).hit);
  const Outcome out = Collide(scene, box, sphere);
  EXPECT_TRUE(out.recorded);
  ASSERT_EQ(out.points, 1);
  EXPECT_NEAR(out.depth, depth, 1e-6f);
}
