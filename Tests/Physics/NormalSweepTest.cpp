// The normal rows of a manifold share a change of load evenly among its points before the pass
// moves on, so a box that lands flat lands without turning and a tall stack stands.
//
// Why one sweep is not enough: the four corner rows of a unit cube (mass 1, inverse inertia 6)
// resting on a face couple through K(i,j) = 1 + 6 (rx_i rx_j + ry_i ry_j) per body, which gives
// 4 on the diagonal, 1 between corners that share an edge and -2 across the diagonal. One
// Gauss-Seidel sweep in slot order over an even target of 2 leaves residuals of about
// (0.09, 0.61, -0.52, 0): the corner solved first has taken too much, the one solved last too
// little. With the box below it in play as well, five passes of one sweep each left a cube
// landing at 0.95 m/s turning at 0.1 rad/s, always the same way, and each box of a tower landing
// on the next leaned it a little further until it fell. Four sweeps of four rows bring the
// residual under a thousandth of the target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "PhysicsScene.h"

using namespace PhysicsTest;

namespace
{
  VEK::PhysicsObject* AddCube(Scene& scene, float z, float friction = 0.1f)
  {
    return scene.Add(scene.Make<VEK::Box>(0.5f, 0.5f, 0.5f), V(0, 0, z), 1.0f, kBodyGroup, friction);
  }

  float DeepestContact(const VEK::PhysicsWorld& world)
  {
    float deepest = 0.0f;
    for (const VEK::ContactManifold* m : world.m_contactCache.Active())
      for (int k = 0; k < 4; ++k)
        if (m->m_inUse[k])
          deepest = std::max(deepest, m->m_slots[k].m_depth);
    return deepest;
  }
}

// A frictionless cube dropped 5 cm flat onto a cube resting on the floor: by symmetry the four
// corners share the landing equally and neither cube turns. One sweep per pass left the landed
// cube turning at (-0.093, -0.067) rad/s.
TEST(NormalSweep, ACubeLandingFlatDoesNotTurn)
{
  Scene scene;
  scene.AddFloor();
  VEK::PhysicsObject* below = AddCube(scene, 0.5f, 0.0f);
  below->m_body.m_canSleep = false;
  scene.Step(200);
  VEK::PhysicsObject* top = AddCube(scene, 1.55f, 0.0f);
  float turn = 0.0f;
  bool landed = false;
  for (int step = 0; step < 30; ++step)
  {
    scene.Step();
    landed = landed || top->m_body.m_velocity.z > 0.0f;  // the bounce
    turn = std::max({turn, VEK::Length(top->m_body.m_angularVelocity), VEK::Length(below->m_body.m_angularVelocity)});
  }
  ASSERT_TRUE(landed);
  EXPECT_LT(turn, 0.005f);
  EXPECT_TRUE(AllFinite(*scene.world));
}

// Ten one-metre cubes with 1 mm gaps, dropped together on the floor. Each interface comes to rest
// about one slop (1 cm) deep, where the push stops, so the top cube's centre ends near
// 9.509 - 10 * 0.01 = 9.41 m, straight above the bottom one; the stack then sleeps like any
// resting body (in about 4 s here). Before the sweeps the top cube had drifted 0.2 m after 2 s
// and the tower lay on the floor by 6 s.
TEST(NormalSweep, ATowerOfTenCubesWithGapsStandsAndSleeps)
{
  Scene scene;
  scene.AddFloor();
  std::vector<VEK::PhysicsObject*> boxes;
  for (int k = 0; k < 10; ++k)
    boxes.push_back(AddCube(scene, 0.5f + 1.001f * static_cast<float>(k)));
  int asleep = -1;
  for (int step = 1; step <= 1250; ++step)
  {
    scene.Step();
    ASSERT_TRUE(AllFinite(*scene.world)) << "step " << step;
    if (asleep < 0 && AllAsleep(boxes))
      asleep = step;
  }
  EXPECT_GT(asleep, 0);
  EXPECT_LT(asleep, 625);
  EXPECT_TRUE(AllAsleep(boxes));
  const Vector3& top = boxes.back()->m_body.m_position;
  EXPECT_LT(std::hypot(top.x, top.y), 0.01f);
  EXPECT_NEAR(top.z, 9.41f, 0.03f);
  for (int k = 0; k < 10; ++k)
    EXPECT_GT(VEK::El(boxes[static_cast<std::size_t>(k)]->m_body.m_transform, 2, 2), 0.9999f) << "box " << k;
}

// Two hundred spheres and cubes (half sizes 0.25 to 0.5 m) dropped in two layers into a walled
// bin 12 m wide. The pile comes to rest within 100 s, and at rest every contact holds its weight
// about one slop deep: nothing is more than 5 cm into anything.
TEST(NormalSweep, APileOfTwoHundredComesToRestWithShallowContacts)
{
  Scene scene;
  const std::vector<VEK::PhysicsObject*> bodies = AddMixedBin(scene, 200);
  int rest = -1;
  for (int step = 1; step <= 6250 && rest < 0; ++step)
  {
    scene.Step();
    if (AllAsleep(bodies))
      rest = step;
  }
  ASSERT_GT(rest, 0) << "the pile did not come to rest within 100 s";
  EXPECT_LT(DeepestContact(*scene.world), 0.05f);
  for (const VEK::PhysicsObject* o : bodies)
  {
    const Vector3& p = o->m_body.m_position;
    EXPECT_TRUE(std::fabs(p.x) < kMixedBinWall && std::fabs(p.y) < kMixedBinWall && p.z > 0.0f);
  }
  EXPECT_TRUE(AllFinite(*scene.world));
}
