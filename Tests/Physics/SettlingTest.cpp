// Stacks, bounces and elastic collisions on the standard floor: the outcomes a physics-literate
// user checks first.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Physics/VEK/Mpr.h"
#include "PhysicsScene.h"

using namespace PhysicsTest;

namespace
{
  std::vector<VEK::PhysicsObject*> Tower(Scene& scene, int count, float gap)
  {
    std::vector<VEK::PhysicsObject*> boxes;
    for (int k = 0; k < count; ++k)
      boxes.push_back(scene.Add(scene.Make<VEK::Box>(0.5f, 0.5f, 0.5f), V(0, 0, 0.5f + (1.0f + gap) * static_cast<float>(k)), 1.0f,
                                kBodyGroup));
    return boxes;
  }
}

// Five one-metre cubes dropped onto each other across 1 mm gaps stand straight and fall asleep.
TEST(Settling, TowerOfFiveCubesWithGapsStandsAndSleeps)
{
  Scene scene;
  scene.AddFloor();
  const std::vector<VEK::PhysicsObject*> boxes = Tower(scene, 5, 0.001f);
  int asleep = -1;
  for (int step = 1; step <= 1250; ++step)
  {
    scene.Step();
    ASSERT_TRUE(AllFinite(*scene.world)) << "step " << step;
    if (asleep < 0 && AllAsleep(boxes))
      asleep = step;
  }
  EXPECT_GT(asleep, 0);
  EXPECT_LT(asleep, 600);
  for (int k = 0; k < 5; ++k)
  {
    const Vector3& p = boxes[k]->m_body.m_position;
    EXPECT_LT(std::hypot(p.x, p.y), 0.02f) << "box " << k;
    EXPECT_NEAR(p.z, 0.5f + static_cast<float>(k), 0.04f) << "box " << k;
    EXPECT_GT(VEK::El(boxes[k]->m_body.m_transform, 2, 2), 0.9999f) << "box " << k;
  }
}

// A stack that has fallen asleep stays put: the impulses that held it up in its last waking step
// must not be thrown at it while it sleeps.
TEST(Settling, SleepingStackStaysAsleepWhereItIs)
{
  Scene scene;
  scene.AddFloor();
  const std::vector<VEK::PhysicsObject*> boxes = Tower(scene, 3, 0.0f);
  int step = 0;
  while (!AllAsleep(boxes) && step < 1250)
  {
    scene.Step();
    ++step;
  }
  ASSERT_TRUE(AllAsleep(boxes));
  std::vector<Vector3> rest;
  for (const VEK::PhysicsObject* o : boxes)
    rest.push_back(o->m_body.m_position);
  for (int k = 0; k < 300; ++k)
  {
    scene.Step();
    EXPECT_TRUE(AllAsleep(boxes)) << "step " << k;
  }
  for (std::size_t k = 0; k < boxes.size(); ++k)
    EXPECT_EQ(VEK::Length(VEK::Sub(boxes[k]->m_body.m_position, rest[k])), 0.0f) << "box " << k;
}

// Touching bodies sleep as one group and wake as one: a box dropped onto a sleeping stack wakes
// the whole stack, and the stack then goes back to sleep together.
TEST(Settling, TouchingBodiesSleepAndWakeTogether)
{
  Scene scene;
  scene.AddFloor();
  std::vector<VEK::PhysicsObject*> boxes = Tower(scene, 2, 0.0f);
  scene.Step(600);
  ASSERT_TRUE(AllAsleep(boxes));
  boxes.push_back(scene.Add(scene.Make<VEK::Box>(0.5f, 0.5f, 0.5f), V(0, 0, 3.0f), 1.0f, kBodyGroup));
  bool allWoke = false;
  for (int step = 0; step < 60; ++step)
  {
    scene.Step();
    // Between steps a touching group is never part asleep and part awake.
    EXPECT_EQ(boxes[0]->m_body.m_isAwake, boxes[1]->m_body.m_isAwake) << "step " << step;
    if (!boxes[2]->m_logics[0]->m_collisions.empty())
    {
      EXPECT_EQ(boxes[2]->m_body.m_isAwake, boxes[1]->m_body.m_isAwake) << "step " << step;
    }
    allWoke = allWoke || (boxes[0]->m_body.m_isAwake && boxes[1]->m_body.m_isAwake);
  }
  EXPECT_TRUE(allWoke);
  scene.Step(900);
  EXPECT_TRUE(AllAsleep(boxes));
  EXPECT_NEAR(boxes[2]->m_body.m_position.z, 2.5f, 0.05f);
}

// A ball dropped from 10 m hits at about 13 m/s and, with restitution 0.25, leaves at a quarter
// of that: it rises about 0.0625 * 9.5 = 0.59 m (less the damping). The bounce must survive the
// solver's passes.
TEST(Settling, DroppedBallBouncesToTheHeightItsRestitutionGives)
{
  Scene scene;
  scene.AddFloor();
  VEK::PhysicsObject* ball = scene.Add(scene.Make<VEK::Sphere>(0.5f), V(0, 0, 10), 1.0f, kBodyGroup);
  bool rising = false;
  float apex = 0.0f;
  for (int step = 0; step < 250; ++step)
  {
    scene.Step();
    rising = rising || ball->m_body.m_velocity.z > 0.0f;
    if (rising)
      apex = std::max(apex, ball->m_body.m_position.z - 0.5f);
  }
  EXPECT_GT(apex, 0.35f);
  EXPECT_LT(apex, 0.6f);
}

// Perfectly elastic, frictionless balls in a closed box without gravity or damping keep their
// kinetic energy (it grew a thousandfold when the bounce was reapplied every pass and the
// portal gave some wall contacts a depth of a metre).
TEST(Settling, ElasticBallsInABoxKeepTheirEnergy)
{
  Scene scene(V(0, 0, 0));
  scene.LinkStandardGroups();
  const float h = 3.0f;
  const Vector3 walls[6] = {V(h + 0.5f, 0, 0), V(-h - 0.5f, 0, 0), V(0, h + 0.5f, 0), V(0, -h - 0.5f, 0), V(0, 0, h + 0.5f), V(0, 0, -h - 0.5f)};
  for (int w = 0; w < 6; ++w)
  {
    const Vector3 half = w < 2 ? V(0.5f, h + 1, h + 1) : (w < 4 ? V(h + 1, 0.5f, h + 1) : V(h + 1, h + 1, 0.5f));
    scene.Add(scene.Make<VEK::Box>(half.x, half.y, half.z), walls[w], 0.0f, kFloorGroup, 0.0f, 1.0f);
  }
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::vector<VEK::PhysicsObject*> balls;
  for (int i = 0; i < 27; ++i)
  {
    const float x = -2.0f + 2.0f * static_cast<float>(i % 3), y = -2.0f + 2.0f * static_cast<float>((i / 3) % 3);
    const float z = -2.0f + 2.0f * static_cast<float>(i / 9);
    VEK::PhysicsObject* ball = scene.Add(scene.Make<VEK::Sphere>(0.3f), V(x, y, z), 1.0f, kBodyGroup, 0.0f, 1.0f);
    VEK::RigidBody& b = ball->m_body;
    b.m_linearDamping = b.m_angularDamping = 1.0f;
    b.m_canSleep = false;
    const float dx = unit(rng), dy = unit(rng), dz = unit(rng);
    b.m_velocity = VEK::Scale(VEK::Normalized(V(dx, dy, dz)), 2.0f + unit(rng));
    balls.push_back(ball);
  }
  auto energy = [&] {
    double e = 0.0;
    for (const VEK::PhysicsObject* o : balls)
      e += 0.5 * VEK::Dot(o->m_body.m_velocity, o->m_body.m_velocity);
    return e;
  };
  const double start = energy();
  for (int step = 0; step < 1500; ++step)
  {
    scene.Step();
    ASSERT_TRUE(AllFinite(*scene.world)) << "step " << step;
  }
  // Collisions slower than the bounce threshold lose their normal speed; nothing may gain.
  EXPECT_LT(energy(), start * 1.05);
  EXPECT_GT(energy(), start * 0.8);
}

// A small ball 5 cm into a large wall slab, placed so that the portal's first direction runs
// almost along the face: the contact must still be the face's, 5 cm deep, not a metre.
TEST(Settling, BallInALargeWallGetsTheFaceContact)
{
  Scene scene;
  VEK::PhysicsObject* wall = scene.Add(scene.Make<VEK::Box>(6.0f, 6.0f, 0.5f), V(0, 0, 5.5f), 0.0f, kFloorGroup);
  for (const Vector3& at : {V(-2.929083f, -3.679915f, 4.749417f), V(3.878758f, 4.602287f, 4.730591f)})
  {
    VEK::PhysicsObject* ball = scene.Add(scene.Make<VEK::Sphere>(0.3f), at, 1.0f, kBodyGroup);
    scene.LinkStandardGroups();
    VEK::ContactCache cache;
    VEK::CollideSphereBox(wall, 0, ball, 0, &cache);
    ASSERT_EQ(cache.Size(), 1u);
    const VEK::ContactManifold& m = *cache.Active()[0];
    ASSERT_GT(m.PointCount(), 0);
    for (int i = 0; i < 4; ++i)
    {
      if (!m.m_inUse[i])
        continue;
      EXPECT_NEAR(m.m_slots[i].m_depth, at.z + 0.3f - 5.0f, 0.002f);
      EXPECT_NEAR(m.m_slots[i].m_normal.z, -1.0f, 1e-4f);
    }
    scene.world->RemoveObject(ball);
    VEK::PhysicsWorld::ReleaseObject(ball);
  }
}
