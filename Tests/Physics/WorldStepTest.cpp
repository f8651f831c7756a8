/*
 * Checks how a physics world spends the time it is given, which pairs of objects it visits, and
 * what happens as objects are added and removed. The timing and pair-order tests put a recorder in
 * the world's pair routine slot, so a step shows up as the pairs it visited, not as motion. The
 * slot and the recorded list outlive a single test, so those tests clear the list before stepping
 * and put the real routine back at the end. The others keep the real routine and read the world's
 * state, its contact cache and the error reports.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Support/GfTest.h"
#include "Utilities/ErrorReport.h"
#include "PhysicsScene.h"

using namespace PhysicsTest;

namespace
{
  std::vector<std::pair<VEK::PhysicsObject*, VEK::PhysicsObject*>> g_pairs;

  // Notes the pair and ignores the cache, so no contact is made while it sits in the slot.
  void RecordPair(VEK::PhysicsObject* a, VEK::PhysicsObject* b, VEK::ContactCache*) { g_pairs.emplace_back(a, b); }

  // The times passed to successive Step calls, the number of steps they should cause in total, and
  // the time that should remain in the accumulator afterwards.
  struct AccumulatorCase
  {
    std::vector<float> calls;
    int steps;
    float left;
  };

  class StepAccumulator : public ::testing::TestWithParam<AccumulatorCase>
  {
  };
}

// Two objects form a single pair, so one step adds one entry and the length of the list is the
// number of steps taken. The spheres are 10 apart with radius 1.
TEST_P(StepAccumulator, StepsAtMostOncePerCallAndKeepsTheRemainder)
{
  const AccumulatorCase& c = GetParam();
  Scene scene(V(0, 0, 0));
  scene.Add(scene.Make<VEK::Sphere>(1.0f), V(0, 0, 0), 1.0f, 3);
  scene.Add(scene.Make<VEK::Sphere>(1.0f), V(10, 0, 0), 1.0f, 3);
  VEK::PairRoutineSlot() = &RecordPair;
  g_pairs.clear();
  for (float dt : c.calls)
    scene.world->Step(dt);
  EXPECT_EQ(static_cast<int>(g_pairs.size()), c.steps);
  EXPECT_NEAR(scene.world->m_timeAccumulator, c.left, 1e-6f);
  VEK::PairRoutineSlot() = &VEK::CollidePair;
}

// A step uses up 0.016. One call of 0.5 steps once and leaves 0.484; a further call of 0.0 steps
// again from that remainder and leaves 0.468. Two calls of 0.01 step on the second, at 0.02, and
// leave 0.004. Exactly 0.016 is enough for a step.
INSTANTIATE_TEST_SUITE_P(Table, StepAccumulator,
                         ::testing::Values(AccumulatorCase{{0.01f}, 0, 0.01f}, AccumulatorCase{{0.01f, 0.01f}, 1, 0.004f},
                                           AccumulatorCase{{0.5f}, 1, 0.484f}, AccumulatorCase{{0.5f, 0.0f}, 2, 0.468f},
                                           AccumulatorCase{{0.016f}, 1, 0.0f}));

TEST(PhysicsWorld, VisitsEachPairOnceLowerIndexFirstAndTakesNewObjectsNextStep)
{
  Scene scene(V(0, 0, 0));
  VEK::PhysicsObject* o[4];
  for (int i = 0; i < 3; ++i)
    o[i] = scene.Add(scene.Make<VEK::Sphere>(1.0f), V(10.0f * static_cast<float>(i), 0, 0), 1.0f, 3);
  VEK::PairRoutineSlot() = &RecordPair;
  g_pairs.clear();
  scene.Step();
  using P = std::pair<VEK::PhysicsObject*, VEK::PhysicsObject*>;
  EXPECT_EQ(g_pairs, (std::vector<P>{{o[0], o[1]}, {o[0], o[2]}, {o[1], o[2]}}));
  // The fourth object goes to the end of the list, so its pairs appear as the last partner of each
  // earlier object, not as a block at the end.
  o[3] = scene.Add(scene.Make<VEK::Sphere>(1.0f), V(40, 0, 0), 1.0f, 3);
  g_pairs.clear();
  scene.Step();
  EXPECT_EQ(g_pairs, (std::vector<P>{{o[0], o[1]}, {o[0], o[2]}, {o[0], o[3]}, {o[1], o[2]}, {o[1], o[3]}, {o[2], o[3]}}));
  VEK::PairRoutineSlot() = &VEK::CollidePair;
}

// With no objects the time is still used up: 0.02 less one step of 0.016 leaves 0.004.
TEST(PhysicsWorld, EmptyWorldStepsAndAccumulates)
{
  Scene scene;
  scene.world->Step(0.02f);
  EXPECT_NEAR(scene.world->m_timeAccumulator, 0.004f, 1e-6f);
  EXPECT_EQ(scene.world->m_contactCache.Size(), 0u);
}

TEST(PhysicsWorld, RemovingAnObjectDropsAllItsManifoldsAndKeepsTheOthersInOrder)
{
  Scene scene;
  scene.LinkStandardGroups();
  // Body A touches B and C (adjacent manifolds in creation order); D touches E.
  VEK::PhysicsObject* a = scene.Add(scene.Make<VEK::Sphere>(1.0f), V(0, 0, 0), 1.0f, 14);
  // The centres of A and B are 1.5 apart and the radii add up to 2, so they touch; B and C are 3
  // apart and do not.
  VEK::PhysicsObject* b = scene.Add(scene.Make<VEK::Sphere>(1.0f), V(1.5f, 0, 0), 1.0f, 14);
  VEK::PhysicsObject* c = scene.Add(scene.Make<VEK::Sphere>(1.0f), V(-1.5f, 0, 0), 1.0f, 14);
  VEK::PhysicsObject* d = scene.Add(scene.Make<VEK::Sphere>(1.0f), V(0, 20, 0), 1.0f, 14);
  VEK::PhysicsObject* e = scene.Add(scene.Make<VEK::Sphere>(1.0f), V(0, 21.5f, 0), 1.0f, 14);
  VEK::Gravity() = V(0, 0, 0);
  scene.Step();
  ASSERT_EQ(scene.world->m_contactCache.Size(), 3u);
  EXPECT_TRUE(scene.world->m_contactCache.Active()[0]->Involves(&a->m_body));
  EXPECT_TRUE(scene.world->m_contactCache.Active()[1]->Involves(&a->m_body));

  // An object built directly on the world is not in its list, so removing it must leave the
  // objects and manifolds as they were.
  VEK::PhysicsObject stranger(scene.world.get(), V(0, 0, 0), 1.0f, scene.Make<VEK::Sphere>(1.0f));
  scene.world->RemoveObject(&stranger);
  EXPECT_EQ(scene.world->m_objects.size(), 5u);
  EXPECT_EQ(scene.world->m_contactCache.Size(), 3u);

  scene.world->RemoveObject(a);
  EXPECT_EQ(scene.world->m_objects, (std::vector<VEK::PhysicsObject*>{b, c, d, e}));
  ASSERT_EQ(scene.world->m_contactCache.Size(), 1u);
  EXPECT_TRUE(scene.world->m_contactCache.Active()[0]->Involves(&d->m_body));
  // The overlap records that named the removed object are gone with it.
  for (VEK::PhysicsObject* other : {b, c})
    EXPECT_TRUE(other->m_logics[0]->m_collisions.empty());
  EXPECT_EQ(d->m_logics[0]->m_collisions.size(), 1u);
  // Removal takes the object out of the world but does not free it; that is left to the caller.
  VEK::PhysicsWorld::ReleaseObject(a);
}

TEST(PhysicsWorld, ReportsBadArgumentsOfAddObjectAndGoesOn)
{
  Scene scene;
  EXPECT_EQ(scene.world->AddObject(nullptr, V(0, 0, 0), 1.0f), nullptr);
  EXPECT_TRUE(GfTest::TookOneReport(Glimmerfen::kError, "VEK::PhysicsWorld::AddObject", "No collider"));

  // A negative mass is reported and the object is still made, with inverse mass 0 as for an
  // immovable one.
  VEK::PhysicsObject* negative = scene.world->AddObject(scene.Make<VEK::Sphere>(1.0f), V(0, 0, 0), -2.0f);
  ASSERT_NE(negative, nullptr);
  EXPECT_TRUE(GfTest::TookOneReport(Glimmerfen::kWarning, "VEK::PhysicsWorld::AddObject", "Mass -2"));
  EXPECT_EQ(negative->m_body.m_inverseMass, 0.0f);

  VEK::PhysicsObject* lost = scene.world->AddObject(scene.Make<VEK::Sphere>(1.0f), V(NAN, 0, 0), 1.0f);
  ASSERT_NE(lost, nullptr);
  EXPECT_TRUE(GfTest::TookOneReport(Glimmerfen::kWarning, "VEK::PhysicsWorld::AddObject", "not finite"));
  EXPECT_TRUE(Finite(lost->m_body.m_position));

  lost->AddCollider(nullptr);
  EXPECT_TRUE(GfTest::TookOneReport(Glimmerfen::kWarning, "VEK::PhysicsObject::AddCollider", "No collider"));
  EXPECT_EQ(lost->ColliderCount(), 1u);
  // The objects made from bad arguments are stepped too, to show that no non-finite value was left
  // to spread.
  scene.Step(3);
  EXPECT_TRUE(AllFinite(*scene.world));
}
