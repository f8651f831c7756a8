// Whole-world scenes on the standard floor (an immovable box whose top face is at z = 0, in
// group 12; bodies in group 14; friction 0.1 and restitution 0.25 everywhere).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PhysicsScene.h"

using namespace PhysicsTest;

// Runs whole scenes through the world's step and checks outcomes that can be worked out by hand:
// where bodies come to rest, how far a box slides, when bodies sleep. Each test builds its own
// Scene, adds shapes as bodies, steps it and then reads the body fields, so no test depends on
// another. Some tests write body or world fields directly between steps, and must then bring the
// dependent state, such as the transform or the awake flag, into line themselves. The last test
// compares two runs of one scene instead of expected numbers.
TEST(Scenario, SphereDroppedOnTheFloorRestsAtItsRadiusAndSleepsWithoutDrifting)
{
  Scene scene;
  scene.AddFloor();
  VEK::PhysicsObject* ball = scene.Add(scene.Make<VEK::Sphere>(0.5f), V(0, 0, 10), 1.0f, 14);
  const VEK::RigidBody& b = ball->m_body;
  // -1 means not seen yet, so only the first step of each event is kept. An event that never
  // happens leaves -1, which the later checks reject.
  int firstContact = -1, asleep = -1;
  float lowest = 10.0f;
  for (int step = 1; step <= 600; ++step)
  {
    scene.Step();
    ASSERT_TRUE(AllFinite(*scene.world)) << "step " << step;
    if (firstContact < 0 && !ball->m_logics[0]->m_collisions.empty())
      firstContact = step;
    if (asleep < 0 && !b.m_isAwake)
      asleep = step;
    // std::min keeps the old value when handed a NaN, so this alone would hide a broken position;
    // the finiteness check above has to come first.
    lowest = std::min(lowest, b.m_position.z);
  }
  // Free fall from 9.5 m above contact under the damped recurrence reaches it near step 92.
  EXPECT_NEAR(firstContact, 92, 2);
  // The centre rests at 0.5, so the ball may sink at most half its radius into the floor on
  // impact.
  EXPECT_GE(lowest, 0.25f);
  EXPECT_GT(asleep, 0);
  EXPECT_LE(asleep, 450);
  EXPECT_NEAR(b.m_position.z, 0.5f, 0.03f);
  const Vector3 rest = b.m_position;
  scene.Step(1250);  // 20 s more
  EXPECT_FALSE(b.m_isAwake);
  EXPECT_LT(std::hypot(b.m_position.x - rest.x, b.m_position.y - rest.y), 0.01f);
  EXPECT_NEAR(b.m_position.z, rest.z, 0.005f);
}

TEST(Scenario, CubeDroppedOnTheFloorSettlesFlatAndSleeps)
{
  Scene scene;
  scene.AddFloor();
  VEK::PhysicsObject* cube = scene.Add(scene.Make<VEK::Box>(0.5f, 0.5f, 0.5f), V(0, 0, 1), 1.0f, 14);
  scene.Step(600);
  EXPECT_TRUE(AllFinite(*scene.world));
  EXPECT_FALSE(cube->m_body.m_isAwake);
  EXPECT_NEAR(cube->m_body.m_position.z, 0.5f, 0.03f);
  EXPECT_LT(std::hypot(cube->m_body.m_position.x, cube->m_body.m_position.y), 0.1f);
  // Upright: the body's z axis still points up.
  EXPECT_GT(VEK::El(cube->m_body.m_transform, 2, 2), 0.999f);
}

TEST(Scenario, StackOfThreeBoxesStandsAndSleeps)
{
  Scene scene;
  scene.AddFloor();
  std::vector<VEK::PhysicsObject*> boxes;
  for (int k = 0; k < 3; ++k)
    boxes.push_back(scene.Add(scene.Make<VEK::Box>(0.5f, 0.5f, 0.5f), V(0, 0, 0.5f + static_cast<float>(k)), 1.0f,
                              k == 0 ? kBodyGroup : kFloorGroup));
  int allAsleep = -1;
  for (int step = 1; step <= 1250; ++step)
  {
    scene.Step();
    ASSERT_TRUE(AllFinite(*scene.world)) << "step " << step;
    // Counts only when all three boxes sleep after the same step; boxes that doze off at different
    // times do not qualify.
    bool sleeping = true;
    for (const VEK::PhysicsObject* o : boxes)
      sleeping = sleeping && !o->m_body.m_isAwake;
    if (sleeping && allAsleep < 0)
      allAsleep = step;
  }
  EXPECT_GT(allAsleep, 0);
  for (int k = 0; k < 3; ++k)
  {
    const Vector3& p = boxes[k]->m_body.m_position;
    EXPECT_LT(std::hypot(p.x, p.y), 0.1f) << "box " << k;
    EXPECT_NEAR(p.z, 0.5f + static_cast<float>(k), 0.05f) << "box " << k;
  }
}

// Without damping a box launched at v0 on friction mu stops after v0^2 / (2 mu g).
TEST(Scenario, BoxSlidesTheDistanceItsFrictionImplies)
{
  struct Case
  {
    float speed;
    float mu;
  };
  // The expected slides are 25 / 2 = 12.5 m, 9 / 2 = 4.5 m and 25 / 10 = 2.5 m.
  for (const Case c : {Case{5.0f, 0.1f}, Case{3.0f, 0.1f}, Case{5.0f, 0.5f}})
  {
    Scene scene;
    VEK::PhysicsObject* floor = scene.AddFloor();
    // Floor and box both get the case's mu, because the formula knows a single coefficient.
    floor->m_logics[0]->m_friction = c.mu;
    VEK::PhysicsObject* box = scene.Add(scene.Make<VEK::Box>(0.5f, 0.5f, 0.5f), V(-20, 0, 0.5f), 1.0f, 14, c.mu);
    // Lets the box settle first, so the slide is measured from a resting contact.
    scene.Step(60);
    VEK::RigidBody& b = box->m_body;
    b.m_linearDamping = b.m_angularDamping = 1.0f;
    b.m_velocity = V(c.speed, 0, 0);
    // The box may have fallen asleep while settling, and writing the velocity field does not by
    // itself change this flag.
    b.m_isAwake = true;
    const float start = b.m_position.x;
    // The longest slide lasts 5 / (0.1 * 10) = 5 s, well within these 16 s.
    scene.Step(1000);
    EXPECT_TRUE(AllFinite(*scene.world));
    const float expected = c.speed * c.speed / (2.0f * c.mu * 10.0f);
    EXPECT_NEAR(b.m_position.x - start, expected, 0.06f * expected) << "v " << c.speed << " mu " << c.mu;
    EXPECT_LT(std::fabs(b.m_position.y), 0.05f * expected);
    EXPECT_LT(Speed(b), 0.01f);
  }
}

TEST(Scenario, RemovingTheFloorUnderASleepingBodyLetsItFall)
{
  Scene scene;
  VEK::PhysicsObject* floor = scene.AddFloor();
  VEK::PhysicsObject* cube = scene.Add(scene.Make<VEK::Box>(0.5f, 0.5f, 0.5f), V(0, 0, 1), 1.0f, 14);
  scene.Step(600);
  // If the cube were still awake here, the fall below would prove nothing about waking.
  ASSERT_FALSE(cube->m_body.m_isAwake);
  const float rest = cube->m_body.m_position.z;
  scene.world->RemoveObject(floor);
  VEK::PhysicsWorld::ReleaseObject(floor);
  scene.Step(100);
  // 1.6 s of undamped free fall covers about 12.8 m, so 5 m leaves ample room for damping and a
  // late start.
  EXPECT_LT(cube->m_body.m_position.z, rest - 5.0f);
  EXPECT_TRUE(cube->m_body.m_isAwake);
}

TEST(Scenario, SphereOnACylinderAndABoxOnACylinderStayFinite)
{
  Scene scene;
  // All three bodies are in group 12, so the group's own bit must be set in its row for them to
  // meet.
  scene.world->m_collideTable[12] |= 1u << 12;
  scene.Add(scene.Make<VEK::Cylinder>(0.5f, 2.0f), V(0, 0, 0), 0.0f, 12);
  scene.Add(scene.Make<VEK::Sphere>(0.3f), V(0, 0, 1.0f), 1.0f, 12);
  scene.Add(scene.Make<VEK::Box>(0.3f, 0.3f, 0.3f), V(0.2f, 1.0f, 1.2f), 1.0f, 12);
  for (int step = 0; step < 300; ++step)
  {
    scene.Step();
    ASSERT_TRUE(AllFinite(*scene.world)) << "step " << step;
  }
}

// Resting pairs reuse their narrow-phase outcome; the simulation must be bit for bit the one
// that searches every pair afresh.
TEST(Scenario, RestingPairMemoMatchesAFreshSearchExactly)
{
  // Both runs build the same scene from scratch and differ only in the memo switch, so any
  // difference in the traces comes from it.
  auto run = [](bool memo) {
    Scene scene;
    scene.world->m_pairMemo.SetEnabled(memo);
    scene.AddFloor();
    std::vector<VEK::PhysicsObject*> bodies;
    for (int i = 0; i < 12; ++i)
    {
      const float x = -1.5f + 1.1f * static_cast<float>(i % 4), y = -1.0f + 1.1f * static_cast<float>(i / 4);
      VEK::Collider* shape = i % 2 ? static_cast<VEK::Collider*>(scene.Make<VEK::Box>(0.4f, 0.4f, 0.4f))
                                   : static_cast<VEK::Collider*>(scene.Make<VEK::Sphere>(0.45f));
      bodies.push_back(scene.Add(shape, V(x, y, 0.6f + 0.3f * static_cast<float>(i % 3)), 1.0f, kBodyGroup));
    }
    std::vector<float> trace;
    int asleep = 0;
    for (int step = 0; step < 900; ++step)
    {
      if (step == 700)
      {
        // A script moves a resting body without waking it: its pairs must be searched again.
        VEK::RigidBody& moved = bodies[5]->m_body;
        // Body 5 is a box that starts 1.1 m from the sphere beside it, a gap of 0.25 m. The 0.3 m
        // shift closes that gap, so an outcome remembered from before the move would miss the new
        // contact.
        moved.m_position = VEK::Add(moved.m_position, V(0.3f, 0, 0));
        moved.UpdateTransform();
      }
      scene.Step();
      for (const VEK::PhysicsObject* o : bodies)
      {
        trace.push_back(o->m_body.m_position.x);
        trace.push_back(o->m_body.m_position.z);
        // The collision count exposes a lost or extra pair even where the positions still agree.
        trace.push_back(static_cast<float>(o->m_logics[0]->m_collisions.size()));
      }
    }
    for (const VEK::PhysicsObject* o : bodies)
      asleep += o->m_body.m_isAwake ? 0 : 1;
    return std::make_pair(trace, asleep);
  };
  const auto fresh = run(false);
  const auto memo = run(true);
  EXPECT_GT(memo.second, 6);  // the memo has resting pairs to work on
  ASSERT_EQ(fresh.first.size(), memo.first.size());
  // Compares every float without tolerance; a NaN in either trace also fails, since it never
  // equals itself.
  EXPECT_TRUE(fresh.first == memo.first);
}
