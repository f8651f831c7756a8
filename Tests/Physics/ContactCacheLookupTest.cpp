// The contact cache's lookup table against a plain model of what it must hold: one manifold per
// unordered pair of (body, collider) keys, made at the pair's first contact, dropped with either
// body, listed in the order made. Thousands of contacts among a few dozen bodies with one or two
// colliders, with bodies removed and pairs found again, grow the table past several sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "PhysicsScene.h"

using namespace PhysicsTest;

namespace
{
  struct Side
  {
    int object;
    int collider;
    bool operator<(const Side& other) const { return std::pair(object, collider) < std::pair(other.object, other.collider); }
  };
}

TEST(ContactCacheLookup, HoldsOneManifoldPerPairAsAPlainModelDoes)
{
  Scene scene;
  std::vector<VEK::PhysicsObject*> objects;
  for (int i = 0; i < 40; ++i)
  {
    VEK::PhysicsObject* o = scene.Add(scene.Make<VEK::Box>(0.5f, 0.5f, 0.5f), V(static_cast<float>(i), 0, 0), 1.0f, kBodyGroup);
    if (i % 3 == 0)
      o->AddCollider(scene.Make<VEK::Sphere>(0.25f));
    objects.push_back(o);
  }
  auto key = [&](const Side& s) {
    return VEK::ContactKey{&objects[static_cast<std::size_t>(s.object)]->m_body,
                           objects[static_cast<std::size_t>(s.object)]->m_colliders[static_cast<std::size_t>(s.collider)]};
  };
  std::map<std::pair<Side, Side>, const VEK::ContactManifold*> model;
  std::vector<const VEK::ContactManifold*> order;
  VEK::ContactCache& cache = scene.world->m_contactCache;
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> pick(0, 39);
  for (int round = 0; round < 6000; ++round)
  {
    if (round % 700 == 699)
    {
      // Remove a body from the cache: its pairs go, the rest keep their order.
      const int gone = pick(rng);
      std::erase_if(order, [&](const VEK::ContactManifold* m) { return m->Involves(&objects[static_cast<std::size_t>(gone)]->m_body); });
      std::erase_if(model, [gone](const auto& entry) { return entry.first.first.object == gone || entry.first.second.object == gone; });
      cache.RemoveBody(&objects[static_cast<std::size_t>(gone)]->m_body);
      continue;
    }
    const int i = pick(rng), j = pick(rng);
    if (i == j)
      continue;
    const Side a{i, static_cast<int>(objects[static_cast<std::size_t>(i)]->m_colliders.size()) > 1 ? round % 2 : 0};
    const Side b{j, static_cast<int>(objects[static_cast<std::size_t>(j)]->m_colliders.size()) > 1 ? (round / 2) % 2 : 0};
    VEK::ContactPoint c;
    c.m_bodyA = key(a).m_body;
    c.m_colliderA = key(a).m_collider;
    c.m_logicA = objects[static_cast<std::size_t>(i)]->m_logics[static_cast<std::size_t>(a.collider)].get();
    c.m_bodyB = key(b).m_body;
    c.m_colliderB = key(b).m_collider;
    c.m_logicB = objects[static_cast<std::size_t>(j)]->m_logics[static_cast<std::size_t>(b.collider)].get();
    c.m_point = V(static_cast<float>(round % 5), 0, 0);
    c.m_normal = V(0, 0, 1);
    c.m_depth = 0.005f;
    const std::size_t before = cache.Size();
    cache.AddContact(c);
    const auto pair = a < b ? std::pair(a, b) : std::pair(b, a);
    const auto found = model.find(pair);
    if (found == model.end())
    {
      ASSERT_EQ(cache.Size(), before + 1) << "round " << round;
      model[pair] = cache.Active().back();
      order.push_back(cache.Active().back());
    }
    else
      ASSERT_EQ(cache.Size(), before) << "round " << round;
  }
  ASSERT_EQ(cache.Size(), model.size());
  EXPECT_TRUE(std::equal(order.begin(), order.end(), cache.Active().begin(), cache.Active().end()));
  // Every pair of keys, in both orders, finds what the model holds, and nothing else.
  std::vector<Side> sides;
  for (int i = 0; i < 40; ++i)
    for (int k = 0; k < static_cast<int>(objects[static_cast<std::size_t>(i)]->m_colliders.size()); ++k)
      sides.push_back({i, k});
  for (const Side& a : sides)
    for (const Side& b : sides)
    {
      if (a.object == b.object)
        continue;
      const auto pair = a < b ? std::pair(a, b) : std::pair(b, a);
      const auto found = model.find(pair);
      const VEK::ContactManifold* expected = found == model.end() ? nullptr : found->second;
      ASSERT_EQ(cache.Find(key(a), key(b)), expected) << a.object << "/" << a.collider << " " << b.object << "/" << b.collider;
    }
}
