/*
 * Checks the narrow phase at two levels: the portal search alone, through Portal and MprContact,
 * and the whole pair test, through CollidePair. CollidePair is judged by what it leaves behind:
 * overlap records in each object's logics, which Records counts, and contact points in the world's
 * cache, which Points counts. The two are separate results, as a pair may be recorded without
 * getting contacts. Portal looks at neither groups nor cache, so tests of pure geometry can use it
 * without linking groups. Bodies are placed by hand, and a changed position or orientation reaches
 * the shapes only after UpdateTransform.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Support/GfTest.h"
#include "Utilities/ErrorReport.h"
#include "Physics/VEK/Mpr.h"
#include "PhysicsScene.h"

using namespace PhysicsTest;

namespace
{
  // Support evaluations the portal search may make: three discoveries, 100 replacements and
  // 1000 refinements, twice.
  constexpr int kSupportBound = 2 * (3 + 100 + 1000);

  // Searches with the first collider of each object, at the transform its body holds now. The
  // order of the arguments matters: the contact normal points from the first toward the second.
  VEK::MprPortal Portal(const VEK::PhysicsObject* a, const VEK::PhysicsObject* b)
  {
    const VEK::MprShape s0(*a->m_colliders[0], a->m_body.m_transform);
    const VEK::MprShape s1(*b->m_colliders[0], b->m_body.m_transform);
    return VEK::MprTest(s0, s1);
  }

  // Sums over all the object's logics. A recorded overlap is entered on both objects, so one
  // touching pair counts 1 on each side.
  int Records(const VEK::PhysicsObject* o)
  {
    int n = 0;
    for (const auto& logic : o->m_logics)
      n += static_cast<int>(logic->m_collisions.size());
    return n;
  }

  // Counts points in use, not manifolds, so a manifold without points adds nothing.
  int Points(const VEK::ContactCache& cache)
  {
    int n = 0;
    for (const VEK::ContactManifold* m : cache.Active())
      n += m->PointCount();
    return n;
  }

  // Slots not in use are passed over, since only those marked in use hold a contact to check.
  void ExpectFinitePoints(const VEK::ContactCache& cache)
  {
    for (const VEK::ContactManifold* m : cache.Active())
      for (int i = 0; i < 4; ++i)
        if (m->m_inUse[i])
        {
          EXPECT_TRUE(Finite(m->m_slots[i].m_point));
          EXPECT_TRUE(Finite(m->m_slots[i].m_normal));
        }
  }
}

TEST(NarrowPhase, TwoBoxesHitWithTheNormalFromTheFirstTowardTheSecond)
{
  Scene scene;
  // The half heights add up to 1.0 and the centres lie 0.9 apart in z, which leaves an overlap of
  // 0.1. The first box is the upper one, so the normal points down.
  VEK::PhysicsObject* a = scene.Add(scene.Make<VEK::Box>(1.0f, 1.0f, 0.5f), V(0.2f, 0.1f, 0.9f), 1.0f, 12);
  VEK::PhysicsObject* b = scene.Add(scene.Make<VEK::Box>(1.0f, 1.0f, 0.5f), V(0, 0, 0), 1.0f, 12);
  const VEK::MprPortal portal = Portal(a, b);
  ASSERT_TRUE(portal.hit);
  const VEK::MprResult r = VEK::MprContact(portal);
  EXPECT_NEAR(r.normal.x, 0.0f, 1e-4f);
  EXPECT_NEAR(r.normal.y, 0.0f, 1e-4f);
  EXPECT_NEAR(r.normal.z, -1.0f, 1e-4f);
  EXPECT_NEAR(r.depth, 0.1f, 0.01f);

  // At z = 1.2 the cube bounds still overlap, the boxes do not.
  a->m_body.m_position = V(0.2f, 0.1f, 1.2f);
  // The search reads the transform, not the position; without this call it would still see the
  // boxes at 0.9 and hit.
  a->m_body.UpdateTransform();
  EXPECT_FALSE(Portal(a, b).hit);
  scene.LinkStandardGroups();
  VEK::CollidePair(a, b, &scene.world->m_contactCache);
  EXPECT_EQ(Records(a), 0);
  EXPECT_EQ(scene.world->m_contactCache.Size(), 0u);
}

TEST(NarrowPhase, SpheresMakeOneContactBetweenTheirSurfaces)
{
  Scene scene;
  scene.LinkStandardGroups();
  VEK::PhysicsObject* a = scene.Add(scene.Make<VEK::Sphere>(1.0f), V(0, 0, 0), 1.0f, 14);
  VEK::PhysicsObject* b = scene.Add(scene.Make<VEK::Sphere>(1.0f), V(1.5f, 0, 0), 1.0f, 14);
  VEK::CollidePair(a, b, &scene.world->m_contactCache);
  ASSERT_EQ(scene.world->m_contactCache.Size(), 1u);
  const VEK::ContactManifold& m = *scene.world->m_contactCache.Active()[0];
  ASSERT_EQ(m.PointCount(), 1);
  // The radii sum to 2 and the centres are 1.5 apart, so the depth is 0.5. The surfaces lie at x =
  // 1 and x = 0.5, and the contact sits halfway, at 0.75.
  EXPECT_NEAR(m.m_slots[0].m_depth, 0.5f, 1e-6f);
  EXPECT_NEAR(m.m_slots[0].m_point.x, 0.75f, 1e-6f);
  EXPECT_EQ(m.m_slots[0].m_normal.x, 1.0f);
  EXPECT_EQ(m.m_slots[0].m_bodyA, &a->m_body);
  EXPECT_EQ(Records(a), 1);
  EXPECT_EQ(a->m_logics[0]->m_collisions[0].m_otherObject, b);
  EXPECT_EQ(b->m_logics[0]->m_collisions[0].m_otherObject, a);
}

TEST(NarrowPhase, SphereOnABoxIsTestedBoxFirstWithThePointOnTheSphereCentreLine)
{
  Scene scene;
  scene.LinkStandardGroups();
  // The floor's top is at z = 0 and the sphere's lowest point at 0.45 - 0.5 = -0.05, hence the
  // depth of 0.05 expected below.
  VEK::PhysicsObject* sphere = scene.Add(scene.Make<VEK::Sphere>(0.5f), V(0.3f, -0.2f, 0.45f), 1.0f, 14);
  VEK::PhysicsObject* floor = scene.Add(scene.Make<VEK::Box>(5.0f, 5.0f, 0.5f), V(0, 0, -0.5f), 0.0f, 12);
  VEK::CollidePair(sphere, floor, &scene.world->m_contactCache);
  ASSERT_EQ(scene.world->m_contactCache.Size(), 1u);
  const VEK::ContactManifold& m = *scene.world->m_contactCache.Active()[0];
  ASSERT_EQ(m.PointCount(), 2);
  for (int i = 0; i < 2; ++i)
  {
    const VEK::ContactPoint& p = m.m_slots[i];
    // The sphere was passed first, yet the floor is body A: the pair is reordered box first, and
    // the normal therefore points up, from floor to sphere.
    EXPECT_EQ(p.m_bodyA, &floor->m_body);
    EXPECT_NEAR(p.m_normal.z, 1.0f, 1e-3f);
    EXPECT_NEAR(p.m_depth, 0.05f, 0.011f);
    EXPECT_NEAR(p.m_point.x, 0.3f, 1e-3f);
    EXPECT_NEAR(p.m_point.y, -0.2f, 1e-3f);
  }
}

// Each case lines the shapes up so that the search has little to steer by: shared axes, a common
// centre, or corners meeting head on. The search must still end within its bound and report a hit.
TEST(NarrowPhase, DegeneratePairsFindTheirContactInBoundedWork)
{
  struct Case
  {
    const char* name;
    VEK::Collider* a;
    Vector3 pa;
    VEK::Collider* b;
    Vector3 pb;
    // The range the portal's depth must fall in: the overlap within the convergence
    // tolerance; at a corner the portal may stop short of the full overlap, never beyond it.
    float depthMin, depthMax;
  };
  // One scene serves all cases. Bodies of earlier cases stay in it but do not disturb later ones,
  // because Portal and CollidePair are given just the two bodies of the case.
  Scene scene;
  VEK::Box* turned0 = scene.Make<VEK::Box>(1.0f, 1.0f, 1.0f);
  VEK::Box* turned1 = scene.Make<VEK::Box>(1.0f, 1.0f, 1.0f);
  // The first two overlaps are 2 * 1.0 - 1.9 = 0.1 and 0.5 + 0.5 - 0.9 = 0.1. With coincident
  // centres the shortest way out is 0.5 + 0.5 = 1. Corner to corner, each half diagonal is sqrt 3,
  // so the overlap is 3.4641 - 3.4, about 0.064.
  const Case cases[] = {
      {"coaxial cylinders", scene.Make<VEK::Cylinder>(0.5f, 1.0f), V(0, 0, 0), scene.Make<VEK::Cylinder>(0.5f, 1.0f), V(0, 1.9f, 0), 0.08f, 0.12f},
      {"sphere over a cylinder's centre", scene.Make<VEK::Sphere>(0.5f), V(0, 0, 0.9f), scene.Make<VEK::Cylinder>(0.5f, 1.0f), V(0, 0, 0), 0.08f, 0.12f},
      {"coincident sphere and box centres", scene.Make<VEK::Box>(0.5f, 0.5f, 0.5f), V(0, 0, 0), scene.Make<VEK::Sphere>(0.5f), V(0, 0, 0), 0.0f, 1.01f},
      {"corner to corner", turned0, V(0, 0, 0), turned1, V(3.4f, 0, 0), 0.0f, 2.0f * std::sqrt(3.0f) - 3.4f + 0.01f},
  };
  for (const Case& c : cases)
  {
    VEK::PhysicsObject* a = scene.Add(c.a, c.pa, 1.0f, 12);
    VEK::PhysicsObject* b = scene.Add(c.b, c.pb, 1.0f, 12);
    if (c.a == turned0)
    {
      // Each cube turned so that a corner points along x at the other: 45 degrees about z, then
      // atan(1/sqrt 2) about y.
      const VEK::Quaternion q = VEK::QuaternionMultiply(VEK::QuaternionRotationYawPitchRoll(0, 0, -0.7853982f),
                                                        VEK::QuaternionRotationYawPitchRoll(0.6154797f, 0, 0));
      // One turn serves both cubes: a cube is symmetric about its centre, so when one corner
      // points along +x the opposite one points along -x, and the two meet.
      a->m_body.m_orientation = q;
      b->m_body.m_orientation = q;
      a->m_body.UpdateTransform();
      b->m_body.UpdateTransform();
    }
    const VEK::MprPortal portal = Portal(a, b);
    // Checked before the hit is asserted, so a search that runs on and then misses is reported for
    // its work too.
    EXPECT_LE(portal.supports, kSupportBound) << c.name;
    ASSERT_TRUE(portal.hit) << c.name;
    const float depth = VEK::MprContact(portal).depth;
    EXPECT_GT(depth, c.depthMin) << c.name;
    EXPECT_LE(depth, c.depthMax) << c.name;
    // Group 12 must be linked with itself, or CollidePair would pass the pair over and leave no
    // record. Setting the bit again in later cases changes nothing.
    scene.world->m_collideTable[12] |= 1u << 12;
    VEK::CollidePair(a, b, &scene.world->m_contactCache);
    EXPECT_EQ(Records(a), 1) << c.name;
    ExpectFinitePoints(scene.world->m_contactCache);
  }
}

// Every overlap is recorded; whether it also makes contacts follows the groups.
TEST(NarrowPhase, GroupTablesDecideDetectionAndResponse)
{
  enum Shape
  {
    kBoxes,
    kSpheres,
    kCylinders,
  };
  // The word and bit fields name the single table bit a case sets before the test. The field
  // considered expects a record on both objects, and contacts expects points in the cache as well.
  struct Case
  {
    const char* name;
    Shape shape;
    unsigned g0, g1;
    unsigned collideWord, collideBit, ghostWord, ghostBit;
    bool considered;
    bool contacts;
  };
  // Marks a table the case leaves untouched; it lies outside the 32 words, so it cannot be
  // mistaken for a group.
  constexpr unsigned kNone = 99;
  // A link set in one direction must serve both orders: the boxes are given as 14 and 12 while
  // only bit 14 of word 12 is set. Group 40 comes with bit 8 of word 12 because 40 wraps to 8 in
  // 32 bits, so a shift without a range check would find a link. Groups 7 and 8 are linked but
  // have no bit in common (0111 and 1000), whereas 12 and 14 share two.
  const Case cases[] = {
      {"default groups", kBoxes, 3, 3, kNone, 0, kNone, 0, false, false},
      {"ghost 3-4", kBoxes, 3, 4, kNone, 0, 3, 4, true, false},
      {"ghost 3-4 reversed", kSpheres, 4, 3, kNone, 0, 3, 4, true, false},
      {"collide 12-14 boxes", kBoxes, 14, 12, 12, 14, kNone, 0, true, true},
      {"collide 12-14 spheres", kSpheres, 12, 14, 12, 14, kNone, 0, true, true},
      {"collide 12-14 cylinders", kCylinders, 12, 14, 12, 14, kNone, 0, true, true},
      {"cylinders 7-8 without a shared even bit", kCylinders, 7, 8, 7, 8, kNone, 0, true, false},
      {"group beyond the tables", kBoxes, 40, 12, 12, 8, kNone, 0, false, false},
  };
  for (const Case& c : cases)
  {
    // A new scene for each case keeps the bits set by one from linking the groups of the next.
    Scene scene;
    if (c.collideWord != kNone)
      scene.world->m_collideTable[c.collideWord] |= 1u << c.collideBit;
    if (c.ghostWord != kNone)
      scene.world->m_ghostTable[c.ghostWord] |= 1u << c.ghostBit;
    VEK::Collider* s0;
    VEK::Collider* s1;
    if (c.shape == kBoxes)
    {
      s0 = scene.Make<VEK::Box>(0.5f, 0.5f, 0.5f);
      s1 = scene.Make<VEK::Box>(0.5f, 0.5f, 0.5f);
    }
    else if (c.shape == kSpheres)
    {
      s0 = scene.Make<VEK::Sphere>(0.5f);
      s1 = scene.Make<VEK::Sphere>(0.5f);
    }
    else
    {
      s0 = scene.Make<VEK::Cylinder>(0.5f, 0.5f);
      s1 = scene.Make<VEK::Cylinder>(0.5f, 0.5f);
    }
    VEK::PhysicsObject* a = scene.Add(s0, V(0, 0, 0), 1.0f, c.g0);
    // All three shapes reach 0.5 along x, so at 0.8 apart every pair overlaps by 0.2 and the
    // tables alone decide the outcome.
    VEK::PhysicsObject* b = scene.Add(s1, V(0.8f, 0, 0), 1.0f, c.g1);
    VEK::CollidePair(a, b, &scene.world->m_contactCache);
    EXPECT_EQ(Records(a), c.considered ? 1 : 0) << c.name;
    EXPECT_EQ(Records(b), c.considered ? 1 : 0) << c.name;
    EXPECT_EQ(Points(scene.world->m_contactCache) > 0, c.contacts) << c.name;
  }
}

TEST(NarrowPhase, GroupNumbersBeyondTheTablesAreReportedAndIgnored)
{
  VEK::ColliderLogic logic;
  logic.SetGroup(14);
  EXPECT_EQ(logic.m_group, 14u);
  // 32 is the first number past the tables. It must leave the group at 14 and make one warning
  // that names the number.
  logic.SetGroup(32);
  EXPECT_TRUE(GfTest::TookOneReport(Glimmerfen::kWarning, "VEK::ColliderLogic::SetGroup", "32"));
  EXPECT_EQ(logic.m_group, 14u);
  // With every bit set, a false answer can come only from the range check and not from a missing
  // link. 31 is the last group that may still be linked.
  const std::uint32_t full[32] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
                                  0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
                                  0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
                                  0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};
  EXPECT_TRUE(VEK::GroupsLinked(full, full, 31, 0));
  EXPECT_FALSE(VEK::GroupsLinked(full, full, 4464, 3));
  EXPECT_FALSE(VEK::GhostLinked(full, 3, 32));
}

TEST(NarrowPhase, ImmovablePairsAreNeverTested)
{
  Scene scene;
  scene.LinkStandardGroups();
  // The boxes overlap by 1.5 along x and their groups are linked, so the zero mass of both is what
  // keeps the pair from being recorded.
  VEK::PhysicsObject* a = scene.Add(scene.Make<VEK::Box>(1.0f, 1.0f, 1.0f), V(0, 0, 0), 0.0f, 12);
  VEK::PhysicsObject* b = scene.Add(scene.Make<VEK::Box>(1.0f, 1.0f, 1.0f), V(0.5f, 0, 0), 0.0f, 14);
  scene.Step();
  EXPECT_EQ(Records(a) + Records(b), 0);
}

TEST(NarrowPhase, CallbacksRunPairFirstThenOverlapPerRecord)
{
  // The logs share one string, so its letters give the order of calls across both objects. They
  // are declared before the scene and so outlive it, which keeps the plain pointers held by the
  // logics good.
  struct Log : VEK::CollisionCallback
  {
    std::string* out;
    char tag;
    void Call() override { *out += tag; }
  };
  std::string calls;
  Log pairA, pairB, overlapA, overlapB;
  pairA.out = pairB.out = overlapA.out = overlapB.out = &calls;
  pairA.tag = 'a';
  pairB.tag = 'b';
  overlapA.tag = 'A';
  overlapB.tag = 'B';
  Scene scene;
  scene.LinkStandardGroups();
  VEK::PhysicsObject* a = scene.Add(scene.Make<VEK::Sphere>(1.0f), V(0, 0, 0), 1.0f, 14);
  VEK::PhysicsObject* b = scene.Add(scene.Make<VEK::Sphere>(1.0f), V(1.5f, 0, 0), 1.0f, 14);
  a->m_logics[0]->m_pairCallback = &pairA;
  b->m_logics[0]->m_pairCallback = &pairB;
  a->m_logics[0]->m_overlapCallback = &overlapA;
  b->m_logics[0]->m_overlapCallback = &overlapB;
  VEK::CollidePair(a, b, &scene.world->m_contactCache);
  // Both pair callbacks come first, then one overlap callback for the record on each side.
  EXPECT_EQ(calls, "abAB");
  b->m_body.m_position = V(30, 0, 0);
  b->m_body.UpdateTransform();
  calls.clear();
  VEK::CollidePair(a, b, &scene.world->m_contactCache);
  // At 30 units apart the pair callbacks still run, since they follow from the pair being
  // considered and not from a hit. The overlap callbacks stay silent.
  EXPECT_EQ(calls, "ab");
}

// Seeded random axis-aligned boxes: the portal test hits exactly when the boxes overlap, for
// pairs whose overlap or gap is clear of the convergence tolerance.
TEST(NarrowPhase, PortalTestAgreesWithExactBoxOverlap)
{
  // The fixed seed makes a failing pair come up again on the next run.
  std::mt19937 rng(20261221);
  std::uniform_real_distribution<float> extent(0.05f, 1.5f);
  std::uniform_real_distribution<float> place(-2.5f, 2.5f);
  Scene scene;
  int checked = 0;
  for (int i = 0; i < 400 && checked < 200; ++i)
  {
    const float e0[3] = {extent(rng), extent(rng), extent(rng)};
    const float e1[3] = {extent(rng), extent(rng), extent(rng)};
    const Vector3 p1 = V(place(rng), place(rng), place(rng));
    const float d[3] = {std::fabs(p1.x), std::fabs(p1.y), std::fabs(p1.z)};
    // Holds the largest gap over the three axes. Boxes overlap only if they do so on every axis,
    // so one positive value parts them. Half extents summing to 1 on each axis and centres apart
    // by (0.8, 0.1, 0.2) give -0.2, -0.9 and -0.8: the largest is -0.2, a hit.
    float separation = -1e9f;
    for (int k = 0; k < 3; ++k)
      separation = std::max(separation, d[k] - (e0[k] + e1[k]));
    // Within 0.02 of touching, the search's tolerance could tip the answer either way, so such
    // pairs are not counted.
    if (std::fabs(separation) < 0.02f)
      continue;
    VEK::PhysicsObject* a = scene.Add(scene.Make<VEK::Box>(e0[0], e0[1], e0[2]), V(0, 0, 0), 1.0f, 3);
    VEK::PhysicsObject* b = scene.Add(scene.Make<VEK::Box>(e1[0], e1[1], e1[2]), p1, 1.0f, 3);
    const VEK::MprPortal portal = Portal(a, b);
    EXPECT_EQ(portal.hit, separation < 0.0f) << "pair " << i << " separation " << separation;
    EXPECT_LE(portal.supports, kSupportBound);
    ++checked;
  }
  // Skipped pairs use up rounds; this makes sure the 400 rounds yielded the full 200 comparisons.
  EXPECT_EQ(checked, 200);
}

// An offset sphere on a turned body is tested where the body carries it, as the pre-test and
// the solver's lever arms see it.
TEST(NarrowPhase, OffsetSphereOnATurnedBodyIsTestedWhereItIs)
{
  Scene scene;
  scene.LinkStandardGroups();
  VEK::Sphere* offsetSphere = scene.Make<VEK::Sphere>(0.5f);
  VEK::SetEl(offsetSphere->m_offset, 0, 3, 2.0f);  // two metres along the body's x
  VEK::PhysicsObject* a = scene.Add(offsetSphere, V(0, 0, 0), 1.0f, 14);
  a->m_body.m_orientation = VEK::QuaternionRotationYawPitchRoll(0.0f, 0.0f, 1.5707964f);  // x turned onto y
  a->m_body.UpdateTransform();
  // The quarter turn carries the offset sphere from (2, 0, 0) to (0, 2, 0). This one is 0.8 away
  // from it, which gives a depth of 1 - 0.8 = 0.2.
  VEK::PhysicsObject* atTurned = scene.Add(scene.Make<VEK::Sphere>(0.5f), V(0, 2.8f, 0), 1.0f, 14);
  // Would be hit in place of the other if the offset were added without the body's turn.
  VEK::PhysicsObject* atUnturned = scene.Add(scene.Make<VEK::Sphere>(0.5f), V(2.8f, 0, 0), 1.0f, 14);
  VEK::CollidePair(a, atTurned, &scene.world->m_contactCache);
  VEK::CollidePair(a, atUnturned, &scene.world->m_contactCache);
  EXPECT_EQ(Records(atTurned), 1);
  EXPECT_EQ(Records(atUnturned), 0);
  ASSERT_EQ(scene.world->m_contactCache.Size(), 1u);
  EXPECT_NEAR(scene.world->m_contactCache.Active()[0]->m_slots[0].m_depth, 0.2f, 1e-5f);
}
