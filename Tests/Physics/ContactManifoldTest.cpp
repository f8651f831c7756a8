#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PhysicsScene.h"

using namespace PhysicsTest;

namespace
{
  struct Pair
  {
    Scene scene;
    VEK::PhysicsObject* a;
    VEK::PhysicsObject* b;
    Pair()
    {
      a = scene.Add(scene.Make<VEK::Box>(1.0f, 1.0f, 1.0f), V(0, 0, 0), 1.0f, 3);
      b = scene.Add(scene.Make<VEK::Box>(1.0f, 1.0f, 1.0f), V(0, 0, 2), 1.0f, 3);
    }
    VEK::ContactPoint Contact(Vector3 point, bool reversed = false) const
    {
      return reversed ? ContactBetween(b, a, point, V(0, 0, -1), 0.005f) : ContactBetween(a, b, point, V(0, 0, 1), 0.005f);
    }
  };

  bool Holds(const VEK::ContactManifold& m, const Vector3& p)
  {
    for (int i = 0; i < 4; ++i)
      if (m.m_inUse[i] && m.m_slots[i].m_point.x == p.x && m.m_slots[i].m_point.y == p.y)
        return true;
    return false;
  }
}

// Half the sum of the triangles (P0, X, Y) and (P3, X, Y), X and Y picked by distance from P0:
// for the unit square in this order X = P1, Y = P3, and the second triangle is flat.
TEST(ContactManifold, AreaMeasureOfASquare)
{
  EXPECT_FLOAT_EQ(VEK::AreaMeasure(V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)), 0.5f);
  EXPECT_FLOAT_EQ(VEK::AreaMeasure(V(0, 0, 0), V(2, 0, 0), V(0, 1, 0), V(2, 1, 0)), 2.0f);
  EXPECT_FLOAT_EQ(VEK::AreaMeasure(V(0, 0, 0), V(0, 0, 0), V(0, 0, 0), V(0, 0, 0)), 0.0f);
}

TEST(ContactManifold, FifthPointReplacesTheSlotThatWidensTheAreaMostOrIsDropped)
{
  Pair pair;
  VEK::ContactCache& cache = pair.scene.world->m_contactCache;
  const Vector3 corners[4] = {V(-0.5f, -0.5f, 1), V(0.5f, -0.5f, 1), V(0.5f, 0.5f, 1), V(-0.4f, 0.4f, 1)};
  for (const Vector3& p : corners)
    cache.AddContact(pair.Contact(p));
  ASSERT_EQ(cache.Size(), 1u);
  const VEK::ContactManifold& m = *cache.Active()[0];
  EXPECT_EQ(m.PointCount(), 4);
  // Inside the square: no replacement beats the current area.
  cache.AddContact(pair.Contact(V(0, 0, 1)));
  EXPECT_FALSE(Holds(m, V(0, 0, 1)));
  // Beyond the short corner: it replaces that corner, the others stay.
  cache.AddContact(pair.Contact(V(-0.9f, 0.9f, 1)));
  EXPECT_TRUE(Holds(m, V(-0.9f, 0.9f, 1)));
  EXPECT_FALSE(Holds(m, V(-0.4f, 0.4f, 1)));
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(Holds(m, corners[i]));
}

TEST(ContactManifold, ReversedKeysShareTheManifoldAndOtherCollidersGetTheirOwn)
{
  Pair pair;
  VEK::ContactCache& cache = pair.scene.world->m_contactCache;
  cache.AddContact(pair.Contact(V(0, 0, 1)));
  cache.AddContact(pair.Contact(V(0.5f, 0, 1), true));
  ASSERT_EQ(cache.Size(), 1u);
  EXPECT_EQ(cache.Active()[0]->PointCount(), 2);
  pair.b->AddCollider(pair.scene.Make<VEK::Sphere>(0.5f));
  VEK::ContactPoint other = pair.Contact(V(0, 0, 1));
  other.m_colliderB = pair.b->m_colliders[1];
  cache.AddContact(other);
  EXPECT_EQ(cache.Size(), 2u);
  EXPECT_EQ(cache.Find({&pair.a->m_body, pair.a->m_colliders[0]}, {&pair.b->m_body, pair.b->m_colliders[1]}), cache.Active()[1]);
}

TEST(ContactManifold, ValidationDropsPointsTheBodiesHaveLeftAndResetsImpulses)
{
  for (const float move : {0.02f, 0.05f})
  {
    Pair pair;
    VEK::ContactCache& cache = pair.scene.world->m_contactCache;
    cache.AddContact(pair.Contact(V(0, 0, 1)));
    VEK::ContactManifold& m = *cache.Active()[0];
    m.m_slots[0].m_accumulatedImpulse = 3.0f;
    pair.b->m_body.m_position = V(move, 0, 2);
    pair.b->m_body.UpdateTransform();
    m.Validate();
    EXPECT_EQ(m.m_inUse[0], move < 0.0316f) << "moved " << move;
    EXPECT_EQ(m.m_slots[0].m_accumulatedImpulse, 0.0f);
  }
}

// A kept point's depth follows the bodies apart, and a point whose sides have parted by more
// than a small gap goes. (Letting it go at the first hair of a gap made resting corners drop out
// and come back without their impulse, which kept stacks rocking.)
TEST(ContactManifold, ValidationRefreshesTheDepthOfKeptPoints)
{
  Pair pair;
  VEK::ContactCache& cache = pair.scene.world->m_contactCache;
  VEK::ContactPoint c = pair.Contact(V(0, 0, 1));
  c.m_depth = 0.02f;
  cache.AddContact(c);
  VEK::ContactManifold& m = *cache.Active()[0];
  pair.b->m_body.m_position = V(0, 0, 2.015f);
  pair.b->m_body.UpdateTransform();
  m.Validate();
  ASSERT_TRUE(m.m_inUse[0]);
  EXPECT_NEAR(m.m_slots[0].m_depth, 0.005f, 1e-5f);
  pair.b->m_body.m_position = V(0, 0, 2.025f);
  pair.b->m_body.UpdateTransform();
  m.Validate();
  ASSERT_TRUE(m.m_inUse[0]);
  EXPECT_NEAR(m.m_slots[0].m_depth, -0.005f, 1e-5f);
  pair.b->m_body.m_position = V(0, 0, 2.045f);
  pair.b->m_body.UpdateTransform();
  m.Validate();
  EXPECT_FALSE(m.m_inUse[0]);
}

TEST(ContactManifold, NonFinitePointsNeverEnterOnEitherPath)
{
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
  for (const float value : bad)
  {
    Pair pair;
    VEK::ContactCache& cache = pair.scene.world->m_contactCache;
    cache.AddContact(pair.Contact(V(value, 0, 1)));
    const VEK::ContactManifold& m = *cache.Active()[0];
    EXPECT_EQ(m.PointCount(), 0);
    for (const Vector3& p : {V(-0.5f, -0.5f, 1), V(0.5f, -0.5f, 1), V(0.5f, 0.5f, 1), V(-0.5f, 0.5f, 1)})
      cache.AddContact(pair.Contact(p));
    cache.AddContact(pair.Contact(V(value, value, 1)));
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(Finite(m.m_slots[i].m_point));
  }
}

TEST(ContactManifold, EmptiedManifoldStaysAndTakesThePairsNextContact)
{
  Pair pair;
  VEK::ContactCache& cache = pair.scene.world->m_contactCache;
  cache.AddContact(pair.Contact(V(0, 0, 1)));
  VEK::ContactManifold* m = cache.Active()[0];
  pair.b->m_body.m_position = V(1, 0, 2);
  pair.b->m_body.UpdateTransform();
  m->Validate();
  EXPECT_EQ(m->PointCount(), 0);
  cache.AddContact(pair.Contact(V(0.2f, 0, 1)));
  EXPECT_EQ(cache.Size(), 1u);
  EXPECT_EQ(cache.Active()[0], m);
  EXPECT_EQ(m->PointCount(), 1);
}

// A resting corner is found again every step a hair from where it is held. It stays the same
// point with the impulse it carries, and cannot take the slot of another corner (with the four
// corners of a face held, the area measure would otherwise swap (0.5, -0.5) for the second find
// of (-0.5, -0.5), and the face would stand on three corners).
TEST(ContactManifold, APointFoundAgainKeepsItsSlotAndImpulse)
{
  Pair pair;
  VEK::ContactCache& cache = pair.scene.world->m_contactCache;
  const Vector3 corners[4] = {V(-0.5f, -0.5f, 1), V(-0.5f, 0.5f, 1), V(0.5f, -0.5f, 1), V(0.5f, 0.5f, 1)};
  for (const Vector3& p : corners)
    cache.AddContact(pair.Contact(p));
  VEK::ContactManifold& m = *cache.Active()[0];
  for (int i = 0; i < 4; ++i)
    m.m_slots[i].m_lastImpulse = 0.25f;
  for (const Vector3& near : {V(-0.505f, -0.496f, 1), V(-0.5f, -0.51f, 0.995f), V(0.49f, 0.5f, 1)})
    cache.AddContact(pair.Contact(near));
  for (const Vector3& p : corners)
    EXPECT_TRUE(Holds(m, p)) << p.x << ", " << p.y;
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(m.m_slots[i].m_lastImpulse, 0.25f) << "slot " << i;
  // A point elsewhere still competes by the area rule.
  cache.AddContact(pair.Contact(V(-0.9f, -0.9f, 1)));
  EXPECT_TRUE(Holds(m, V(-0.9f, -0.9f, 1)));
}
