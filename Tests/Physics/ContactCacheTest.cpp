// The contact cache hands each contact to the manifold of its pair: runs of one pair, pairs in
// turn, either key order, and a pair found again after one of its bodies was removed.
#include <gtest/gtest.h>

#include "PhysicsScene.h"

using namespace PhysicsTest;

namespace
{
  VEK::ContactPoint ContactOf(VEK::PhysicsObject* first, VEK::PhysicsObject* second, Vector3 point)
  {
    return ContactBetween(first, second, point, V(0, 0, 1), 0.005f);
  }
}

TEST(ContactCache, EachContactReachesTheManifoldOfItsPair)
{
  Scene scene;
  VEK::PhysicsObject* a = scene.Add(scene.Make<VEK::Box>(1.0f, 1.0f, 1.0f), V(0, 0, 0), 1.0f, 3);
  VEK::PhysicsObject* b = scene.Add(scene.Make<VEK::Box>(1.0f, 1.0f, 1.0f), V(0, 0, 2), 1.0f, 3);
  VEK::PhysicsObject* c = scene.Add(scene.Make<VEK::Box>(1.0f, 1.0f, 1.0f), V(2, 0, 0), 1.0f, 3);
  VEK::ContactCache& cache = scene.world->m_contactCache;
  cache.AddContact(ContactOf(a, b, V(0, 0, 1)));
  cache.AddContact(ContactOf(a, b, V(0.5f, 0, 1)));
  cache.AddContact(ContactOf(a, c, V(1, 0, 0)));
  cache.AddContact(ContactOf(b, a, V(-0.5f, 0, 1)));  // the first pair again, keys reversed
  ASSERT_EQ(cache.Size(), 2u);
  const VEK::ContactManifold* ab = cache.Find({&a->m_body, a->m_colliders[0]}, {&b->m_body, b->m_colliders[0]});
  const VEK::ContactManifold* ac = cache.Find({&c->m_body, c->m_colliders[0]}, {&a->m_body, a->m_colliders[0]});
  ASSERT_NE(ab, nullptr);
  ASSERT_NE(ac, nullptr);
  EXPECT_EQ(ab->PointCount(), 3);
  EXPECT_EQ(ac->PointCount(), 1);
  EXPECT_EQ(cache.Active()[0], ab);
  EXPECT_EQ(cache.Active()[1], ac);

  // The manifold the last contact went to goes with its body; the pair's next contact makes a
  // new one.
  cache.AddContact(ContactOf(a, c, V(1, 0.5f, 0)));
  EXPECT_EQ(ac->PointCount(), 2);
  cache.RemoveBody(&c->m_body);
  ASSERT_EQ(cache.Size(), 1u);
  cache.AddContact(ContactOf(a, c, V(1, 0, 0)));
  ASSERT_EQ(cache.Size(), 2u);
  EXPECT_EQ(cache.Active()[1]->PointCount(), 1);
  EXPECT_EQ(ab->PointCount(), 3);
}
