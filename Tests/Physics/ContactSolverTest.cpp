#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsScene.h"

using namespace PhysicsTest;

namespace
{
  // One contact between a free sphere above an immovable box, normal +z from the box.
  struct Rig
  {
    Scene scene{V(0, 0, -10)};
    VEK::PhysicsObject* floor;
    VEK::PhysicsObject* ball;
    VEK::ContactManifold* manifold = nullptr;

    Rig(float depth, float frictionBall, float restitutionBall, float frictionFloor = 0.7f, float restitutionFloor = 0.0f)
    {
      floor = scene.Add(scene.Make<VEK::Box>(5.0f, 5.0f, 0.5f), V(0, 0, -0.5f), 0.0f, 12, frictionFloor, restitutionFloor);
      ball = scene.Add(scene.Make<VEK::Sphere>(0.5f), V(0, 0, 0.5f - depth), 1.0f, 14, frictionBall, restitutionBall);
      scene.world->m_contactCache.AddContact(ContactBetween(floor, ball, V(0, 0, -depth), V(0, 0, 1), depth));
      manifold = scene.world->m_contactCache.Active()[0];
    }
    const VEK::ContactPoint& Point() const { return manifold->m_slots[0]; }
  };
}

TEST(ContactSolver, PenetrationBiasGrowsWithTheSquareOfTheDepthBeyondTheSlop)
{
  struct Row
  {
    float depth;
    float bias;
  };
  for (const Row row : {Row{0.005f, 0.0f}, Row{0.01f, 0.0f}, Row{0.02f, -0.0025f}, Row{0.1f, -0.1125f}})
  {
    Rig rig(row.depth, 0.0f, 0.0f);
    rig.manifold->Solve(VEK::kStepSize);
    EXPECT_NEAR(rig.Point().m_bias, row.bias, 1e-6f) << "depth " << row.depth;
  }
}

TEST(ContactSolver, NormalRowStopsTheApproachAndNeverPulls)
{
  Rig rig(0.0f, 0.0f, 0.0f);
  rig.ball->m_body.m_velocity = V(0, 0, -2);
  rig.manifold->Solve(VEK::kStepSize);
  EXPECT_NEAR(rig.ball->m_body.m_velocity.z, 0.0f, 1e-6f);
  EXPECT_NEAR(rig.Point().m_accumulatedImpulse, 2.0f, 1e-5f);
  // Separating: the accumulated impulse can at most fall back to zero.
  rig.ball->m_body.m_velocity = V(0, 0, 5);
  rig.manifold->Solve(VEK::kStepSize);
  EXPECT_EQ(rig.Point().m_accumulatedImpulse, 0.0f);
  EXPECT_NEAR(rig.ball->m_body.m_velocity.z, 3.0f, 1e-5f);
}

// The bounce is e times the approach speed the step began with, and every pass keeps it: the
// larger coefficient, 0.25, turns an approach at 2 into a departure at 0.5. (Applied per pass as
// (1 + e) times the current speed, the passes left 0.5, -0.125, 0.03125, ... and no bounce.)
TEST(ContactSolver, RestitutionIsTheLargerCoefficient)
{
  Rig rig(0.0f, 0.0f, 0.25f);
  rig.ball->m_body.m_velocity = V(0, 0, -2);
  rig.manifold->MeasureApproach();
  for (int pass = 0; pass < VEK::kSolverIterations; ++pass)
  {
    rig.manifold->Solve(VEK::kStepSize);
    EXPECT_NEAR(rig.ball->m_body.m_velocity.z, 0.5f, 1e-5f) << "pass " << pass;
  }
  Rig elastic(0.0f, 0.0f, 1.0f, 0.7f, 0.5f);
  elastic.ball->m_body.m_velocity = V(0, 0, -3);
  elastic.manifold->MeasureApproach();
  for (int pass = 0; pass < VEK::kSolverIterations; ++pass)
    elastic.manifold->Solve(VEK::kStepSize);
  EXPECT_NEAR(elastic.ball->m_body.m_velocity.z, 3.0f, 1e-5f);
}

// A resting body closes on its support at |g| dt = 0.16 m/s each step; bouncing that back would
// keep it hopping. Slow approaches are stopped, not reflected.
TEST(ContactSolver, SlowApproachDoesNotBounce)
{
  for (const float approach : {0.16f, 0.4f})
  {
    Rig rig(0.0f, 0.0f, 1.0f);
    rig.ball->m_body.m_velocity = V(0, 0, -approach);
    rig.manifold->MeasureApproach();
    for (int pass = 0; pass < VEK::kSolverIterations; ++pass)
      rig.manifold->Solve(VEK::kStepSize);
    EXPECT_NEAR(rig.ball->m_body.m_velocity.z, 0.0f, 1e-6f) << "approach " << approach;
  }
}

// Coulomb: the tangential impulse at a point is at most the smaller coefficient times the
// point's normal impulse.
TEST(ContactSolver, FrictionIsBoundedByTheSmallerCoefficientTimesTheNormalImpulse)
{
  Rig rig(0.0f, 0.1f, 0.0f, 0.7f);
  rig.ball->m_body.m_velocity = V(3, 0, -2);
  rig.ball->m_body.m_angularDamping = 1.0f;
  rig.manifold->Solve(VEK::kStepSize);
  // Normal impulse 2 (mass 1): at most 0.2 of tangential impulse, which is linear plus the
  // spin it gives the sphere about its centre.
  const float linearLoss = 3.0f - rig.ball->m_body.m_velocity.x;
  EXPECT_GT(linearLoss, 0.0f);
  EXPECT_LE(linearLoss, 0.2f + 1e-5f);
  EXPECT_NEAR(linearLoss, 0.2f, 1e-5f);

  Rig frictionless(0.0f, 0.0f, 0.0f, 0.7f);
  frictionless.ball->m_body.m_velocity = V(3, 0, -2);
  frictionless.manifold->Solve(VEK::kStepSize);
  EXPECT_EQ(frictionless.ball->m_body.m_velocity.x, 3.0f);
  EXPECT_EQ(frictionless.ball->m_body.m_angularVelocity.y, 0.0f);

  Rig negative(0.0f, -0.5f, 0.0f, 0.7f);
  negative.ball->m_body.m_velocity = V(3, 0, -2);
  negative.manifold->Solve(VEK::kStepSize);
  EXPECT_EQ(negative.ball->m_body.m_velocity.x, 3.0f);
}

// A body locked in every direction has no effective mass against an immovable one; the rows
// must leave both finite.
TEST(ContactSolver, LockedBodyOnAnImmovableOneStaysFinite)
{
  Scene scene;
  scene.LinkStandardGroups();
  VEK::PhysicsObject* floor = scene.AddFloor();
  VEK::PhysicsObject* kinematic = scene.Add(scene.Make<VEK::Box>(0.5f, 0.5f, 0.5f), V(0, 0, 0.48f), 1.0f, 14);
  for (int code : {VEK::DISABLE_LINEAR, VEK::DISABLE_ROTATIONAL, VEK::DISABLE_X, VEK::DISABLE_Y, VEK::DISABLE_Z})
    kinematic->SetDynamics(code);
  for (int i = 0; i < 100; ++i)
  {
    scene.Step();
    ASSERT_TRUE(AllFinite(*scene.world)) << "step " << i;
  }
  EXPECT_EQ(kinematic->m_body.m_position.z, 0.48f);
  EXPECT_EQ(floor->m_body.m_position.z, -0.5f);
  EXPECT_GT(scene.world->m_contactCache.Size(), 0u);
}

TEST(ContactSolver, TangentBasisIsOrthonormal)
{
  for (const Vector3& n : {V(1, 0, 0), V(0, 1, 0), V(0, 0, -1), V(0.6f, 0.0f, 0.8f)})
  {
    Vector3 t1, t2;
    VEK::TangentBasis(n, t1, t2);
    EXPECT_NEAR(VEK::Dot(t1, n), 0.0f, 1e-6f);
    EXPECT_NEAR(VEK::Dot(t2, n), 0.0f, 1e-6f);
    EXPECT_NEAR(VEK::Dot(t1, t2), 0.0f, 1e-6f);
    EXPECT_NEAR(VEK::Length(t1), 1.0f, 1e-6f);
    EXPECT_NEAR(VEK::Length(t2), 1.0f, 1e-6f);
  }
}
