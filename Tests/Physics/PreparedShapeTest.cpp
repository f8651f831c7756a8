// A shape taken from its collider's prepared one must be the shape prepared afresh, bit for bit,
// as the body moves and turns, comes back to where it was, as the offset changes, and when one
// collider sits on two bodies that are tested in turn.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Physics/VEK/Mpr.h"
#include "Physics/VEK/RigidBody.h"
#include "PhysicsScene.h"

using namespace PhysicsTest;

namespace
{
  template <typename T>
  bool Same(const T& a, const T& b)
  {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  }

  // The fields of the two shapes that differ, by name.
  std::string Difference(const VEK::MprShape& x, const VEK::MprShape& y)
  {
    std::string out;
    if (x.m_collider != y.m_collider)
      out += " collider";
    if (!Same(x.m_world.m, y.m_world.m))
      out += " world";
    if (!Same(x.m_centre, y.m_centre))
      out += " centre";
    // The parts only a box fills in.
    if (x.m_collider->m_type == VEK::kBox)
    {
      if (!Same(x.m_corners, y.m_corners))
        out += " corners";
      if (!Same(x.m_offsetX, y.m_offsetX) || !Same(x.m_offsetY, y.m_offsetY) || !Same(x.m_offsetZ, y.m_offsetZ))
        out += " offsets";
      if (!Same(x.m_axes, y.m_axes))
        out += " axes";
      if (!Same(x.m_ownReach, y.m_ownReach))
        out += " reach";
    }
    if (x.m_hasInverse != y.m_hasInverse || (x.m_hasInverse && !Same(x.m_inverse.m, y.m_inverse.m)))
      out += " inverse";
    if (!Same(x.m_radius, y.m_radius))
      out += " radius";
    return out;
  }

  void ExpectPreparedAsFresh(const VEK::Collider& collider, const VEK::Matrix4& transform, const std::string& where)
  {
    VEK::PreparedShapeReuse() = false;
    const VEK::MprShape fresh(collider, transform);
    VEK::PreparedShapeReuse() = true;
    const VEK::MprShape reused(collider, transform);
    EXPECT_EQ(Difference(fresh, reused), "") << where;
  }
}

TEST(PreparedShape, ReusedShapesAreTheFreshOnesBitForBit)
{
  std::vector<std::unique_ptr<VEK::Collider>> colliders;
  colliders.push_back(std::make_unique<VEK::Box>(0.3f, 0.5f, 0.7f));
  colliders.push_back(std::make_unique<VEK::Sphere>(0.4f));
  colliders.push_back(std::make_unique<VEK::Cylinder>(0.3f, 0.6f));
  std::mt19937 rng(4);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f), angle(-3.14f, 3.14f);
  // Two bodies the colliders sit on in turn, each moved and turned now and then.
  VEK::RigidBody bodies[2] = {VEK::RigidBody(V(0, 0, 1), 1.0f), VEK::RigidBody(V(2, 0, 1), 1.0f)};
  for (int round = 0; round < 400; ++round)
  {
    VEK::RigidBody& body = bodies[round % 2];
    if (round % 3 == 0)
    {
      body.m_position = V(unit(rng) * 5, unit(rng) * 5, unit(rng) * 5);
      body.m_orientation = VEK::QuaternionRotationYawPitchRoll(angle(rng), angle(rng), angle(rng));
      body.UpdateTransform();
    }
    for (auto& collider : colliders)
    {
      // Now and then the offset moves and turns, as the engine's collider placement may.
      if (round % 7 == 0)
      {
        collider->m_offset = VEK::RigidBody(V(unit(rng), unit(rng), unit(rng)), 1.0f).m_transform;
        VEK::SetEl(collider->m_offset, 0, 1, unit(rng) * 0.1f);
      }
      const std::string where = "round " + std::to_string(round) + " type " + std::to_string(collider->m_type);
      ExpectPreparedAsFresh(*collider, body.m_transform, where);
      // Found again at once: taken from the prepared one.
      ExpectPreparedAsFresh(*collider, body.m_transform, where + " again");
    }
  }
}

TEST(PreparedShape, AShapeIsPreparedOnceForItsTransform)
{
  VEK::Box box(0.5f, 0.5f, 0.5f);
  VEK::RigidBody body(V(1, 2, 3), 1.0f);
  const VEK::MprShape first(box, body.m_transform);
  ASSERT_NE(box.m_prepared, nullptr);
  // The prepared shape is what a fresh preparation gives; once the body moves it is replaced.
  EXPECT_EQ(Difference(box.m_prepared->shape, first), "");
  body.m_position = V(1, 2, 4);
  body.UpdateTransform();
  const VEK::MprShape moved(box, body.m_transform);
  EXPECT_EQ(Difference(box.m_prepared->shape, moved), "");
  EXPECT_EQ(moved.m_centre.z, 4.0f);
  EXPECT_EQ(first.m_centre.z, 3.0f);
}

TEST(PreparedShape, KeptInversesAreTheCofactorInverses)
{
  VEK::Box box(0.4f, 0.3f, 0.2f);
  VEK::SetEl(box.m_offset, 1, 3, 0.25f);
  std::mt19937 rng(12);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f), angle(-3.14f, 3.14f);
  auto expectInverse = [](bool ok, const VEK::Matrix4& got, const VEK::Matrix4& of, const std::string& where) {
    VEK::Matrix4 plain;
    ASSERT_EQ(ok, VEK::Inverse4(of, plain)) << where;
    if (ok)
    {
      EXPECT_TRUE(Same(got.m, plain.m)) << where;
    }
  };
  for (int round = 0; round < 50; ++round)
  {
    VEK::RigidBody body(V(unit(rng) * 4, unit(rng) * 4, unit(rng) * 4), 1.0f);
    body.m_orientation = VEK::QuaternionRotationYawPitchRoll(angle(rng), angle(rng), angle(rng));
    body.UpdateTransform();
    const VEK::MprShape& shape = VEK::MprShape::Prepared(box, body.m_transform);
    const std::string where = "round " + std::to_string(round);
    // Asked twice: worked out, then kept.
    for (int ask = 0; ask < 2; ++ask)
    {
      VEK::Matrix4 inverse;
      expectInverse(VEK::WorldInverse(shape, inverse), inverse, shape.m_world, where + " world");
      expectInverse(VEK::BodyInverse(body.m_transform, &box, inverse), inverse, body.m_transform, where + " body");
    }
    // A transform the collider was not prepared at, a shape that is not the prepared one and
    // a contact without a collider are inverted as they are.
    VEK::RigidBody other(V(9, 9, 9), 1.0f);
    VEK::Matrix4 inverse;
    expectInverse(VEK::BodyInverse(other.m_transform, &box, inverse), inverse, other.m_transform, where + " other");
    expectInverse(VEK::BodyInverse(other.m_transform, nullptr, inverse), inverse, other.m_transform, where + " none");
    const VEK::MprShape copy = shape;
    expectInverse(VEK::WorldInverse(copy, inverse), inverse, copy.m_world, where + " copy");
  }
  // A flat body's transform has no inverse, asked for once or twice.
  VEK::Box flat(0.5f, 0.5f, 0.5f);
  VEK::Matrix4 squashed = VEK::RigidBody(V(1, 1, 1), 1.0f).m_transform;
  VEK::SetEl(squashed, 2, 2, 0.0f);
  VEK::MprShape::Prepared(flat, squashed);
  VEK::Matrix4 inverse;
  EXPECT_FALSE(VEK::BodyInverse(squashed, &flat, inverse));
  EXPECT_FALSE(VEK::BodyInverse(squashed, &flat, inverse));
}
