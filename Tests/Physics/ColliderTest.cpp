/*
 * Checks colliders on their own, with no scene or stepping: first the values their constructors
 * derive, then the support point, the farthest point of a shape along a direction. Support is
 * tried with an identity transform, and for the box and sphere also through a turned body and a
 * collider offset joined by ColliderWorld. Zero directions are covered for each shape.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsScene.h"

using namespace PhysicsTest;

namespace
{
  // Compares component by component, so a failure names the axis; a tolerance of 0 demands equal
  // values.
  void ExpectNear(const Vector3& a, const Vector3& b, float tolerance)
  {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
  }
}

TEST(Collider, ConstructorsSetTypeBoundAndVolume)
{
  const VEK::Sphere sphere(2.0f);
  const VEK::Box box(1.0f, 1.0f, 1.0f);
  const VEK::Cylinder cylinder(1.0f, 2.0f);
  struct Row
  {
    const VEK::Collider* c;
    int type;
    float bound;
    float volume;
    int points;
  };
  // The box's bound is its face diagonal, sqrt(1 + 1) = 1.41421, and the cylinder's is sqrt(1 + 4)
  // = 2.23607.
  for (const Row& r : {Row{&sphere, 1, 2.0f, 33.51032f, 1}, Row{&box, 8, 1.41421f, 8.0f, 8}, Row{&cylinder, 32768, 2.23607f, 6.28319f, 1}})
  {
    EXPECT_EQ(r.c->m_type, r.type);
    EXPECT_NEAR(r.c->m_boundingHalfSize.x, r.bound, 1e-5f);
    EXPECT_EQ(r.c->m_boundingHalfSize.y, r.c->m_boundingHalfSize.z);
    EXPECT_NEAR(r.c->m_volume, r.volume, 1e-4f);
    EXPECT_EQ(r.c->GetPointCount(), r.points);
  }
  EXPECT_EQ(box.GetShapeData()[2], -1.0f);
  EXPECT_EQ(cylinder.GetShapeData()[1], 2.0f);
  // The overlap pre-test reaches the box's corners, beyond its face diagonal.
  EXPECT_NEAR(box.m_reach, std::sqrt(3.0f), 1e-6f);
}

TEST(Collider, BoxSupportTakesTheFirstOfTiedCornersAndFollowsTheBody)
{
  const VEK::Box box(1.0f, 2.0f, 3.0f);
  const Glimmerfen::Matrix4 identity;
  // All four corners at z = 3 tie here, and the one with negative x and y must win.
  ExpectNear(VEK::SupportBox(box, identity, V(0, 0, 1)), V(-1, -2, 3), 0.0f);
  ExpectNear(VEK::SupportBox(box, identity, V(1, 1, 1)), V(1, 2, 3), 0.0f);
  // A zero direction leaves the centre, never an undefined point.
  ExpectNear(VEK::SupportBox(box, identity, V(0, 0, 0)), V(0, 0, 0), 0.0f);

  VEK::RigidBody body(V(5, 0, 0), 1.0f);
  body.m_orientation = VEK::QuaternionRotationYawPitchRoll(0.0f, 0.0f, 1.5707964f);  // 90 degrees about z
  // ColliderWorld is given m_transform, so the new orientation has to reach it first.
  body.UpdateTransform();
  VEK::Box offsetBox(1.0f, 2.0f, 3.0f);
  VEK::SetEl(offsetBox.m_offset, 0, 3, 1.0f);
  const Glimmerfen::Matrix4 world = VEK::ColliderWorld(body.m_transform, offsetBox);
  ExpectNear(VEK::Translation(world), V(5, 1, 0), 1e-6f);
  // Local x maps to world y: the corner farthest along world +x is local y = -2 turned.
  ExpectNear(VEK::SupportBox(offsetBox, world, V(1, 0, 0)), V(7, 0, -3) , 1e-5f);
}

TEST(Collider, CylinderSupportOnAxisSideAndRim)
{
  const VEK::Cylinder cylinder(1.0f, 2.0f);
  const Glimmerfen::Matrix4 identity;
  const float s = 1.0f / std::sqrt(2.0f);
  struct Row
  {
    Vector3 d;
    Vector3 expected;
  };
  // Along the axis the answer is the cap's centre, not a rim point, and the direction of length 3
  // still lands at radius 1.
  for (const Row& r : {Row{V(1, 0, 0), V(1, 0, 0)}, Row{V(s, s, 0), V(1, 2, 0)}, Row{V(0, 1, 0), V(0, 2, 0)},
                       Row{V(0, -1, 0), V(0, -2, 0)}, Row{V(0, 0, -3), V(0, 0, -1)}})
    ExpectNear(VEK::SupportCylinder(cylinder, identity, r.d), r.expected, 1e-6f);
  // Directions that round to the axis or vanish stay finite.
  EXPECT_TRUE(Finite(VEK::SupportCylinder(cylinder, identity, V(1e-9f, 1, 0))));
  EXPECT_TRUE(Finite(VEK::SupportCylinder(cylinder, identity, V(0, 0, 0))));
}

TEST(Collider, SphereSupportFromTheOffsetCentre)
{
  VEK::Sphere sphere(0.5f);
  VEK::SetEl(sphere.m_offset, 2, 3, 1.0f);
  VEK::RigidBody body(V(0, 0, 0), 1.0f);
  body.m_orientation = VEK::QuaternionRotationYawPitchRoll(0.0f, 1.5707964f, 0.0f);  // 90 degrees about x
  body.UpdateTransform();
  const Glimmerfen::Matrix4 world = VEK::ColliderWorld(body.m_transform, sphere);
  // The turn carries the offset (0, 0, 1) to (0, -1, 0); the direction's length of 2 must not
  // scale the radius of 0.5.
  ExpectNear(VEK::SupportSphere(sphere, world, V(0, 0, 2)), V(0, -1, 0.5f), 1e-6f);
  ExpectNear(VEK::SupportSphere(sphere, world, V(0, 0, 0)), V(0, -1, 0), 1e-6f);
}
