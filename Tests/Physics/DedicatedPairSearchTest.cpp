// The portal search built for box-box and box-sphere pairs must end where the search over the
// general support ends, bit for bit: the same portal, the same direction, the same count of
// supports, for touching and separate pairs, turned and unturned, centres coincident included.
#include <gtest/gtest.h>

#include <cmath>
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
  bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof(Vector3)) == 0; }

  // Every field of the two portals, named where they differ.
  std::string Difference(const VEK::MprPortal& x, const VEK::MprPortal& y)
  {
    if (x.hit != y.hit)
      return "hit";
    if (x.supports != y.supports)
      return "supports";
    if (!SameBits(x.v, y.v))
      return "v";
    if (!SameBits(x.c, y.c))
      return "c";
    for (int k = 0; k < 4; ++k)
      if (!SameBits(x.a[k], y.a[k]) || !SameBits(x.b[k], y.b[k]) || !SameBits(x.w[k], y.w[k]))
        return "slot " + std::to_string(k);
    return "";
  }

  struct Pair
  {
    std::unique_ptr<VEK::Collider> first, second;
    VEK::Matrix4 at0, at1;
  };

  // Box first, then a box or a sphere, sized as a pile's bodies and as far apart as the cube
  // test lets through; every fourth pair unturned, so that supports tie exactly.
  std::vector<Pair> Pairs(bool sphereSecond)
  {
    std::mt19937 rng(sphereSecond ? 17 : 11);
    std::uniform_real_distribution<float> size(0.2f, 0.6f), unit(-1.0f, 1.0f), angle(-3.14f, 3.14f);
    std::vector<Pair> pairs;
    for (int i = 0; i < 600; ++i)
    {
      Pair p;
      p.first = std::make_unique<VEK::Box>(size(rng), size(rng), size(rng));
      if (sphereSecond)
        p.second = std::make_unique<VEK::Sphere>(size(rng));
      else
        p.second = std::make_unique<VEK::Box>(size(rng), size(rng), size(rng));
      VEK::RigidBody a(V(0.0f, 0.0f, 0.0f), 1.0f);
      VEK::RigidBody b(i % 50 == 0 ? a.m_position : V(unit(rng) * 0.9f, unit(rng) * 0.9f, unit(rng) * 0.9f), 1.0f);
      if (i % 4 != 0)
      {
        a.m_orientation = VEK::QuaternionRotationYawPitchRoll(angle(rng), angle(rng), angle(rng));
        b.m_orientation = VEK::QuaternionRotationYawPitchRoll(angle(rng), angle(rng), angle(rng));
        a.UpdateTransform();
        b.UpdateTransform();
      }
      p.at0 = a.m_transform;
      p.at1 = b.m_transform;
      pairs.push_back(std::move(p));
    }
    return pairs;
  }

  struct Tally
  {
    int hits = 0;
    int misses = 0;
  };

  Tally Compare(const std::vector<Pair>& pairs, bool shortcuts)
  {
    VEK::SeparationShortcuts() = shortcuts;
    Tally tally;
    for (std::size_t i = 0; i < pairs.size(); ++i)
    {
      const VEK::MprShape s0(*pairs[i].first, pairs[i].at0), s1(*pairs[i].second, pairs[i].at1);
      VEK::DedicatedPairSearch() = false;
      const VEK::MprPortal general = VEK::MprTest(s0, s1);
      VEK::DedicatedPairSearch() = true;
      const VEK::MprPortal dedicated = VEK::MprTest(s0, s1);
      EXPECT_EQ(Difference(general, dedicated), "") << "pair " << i;
      (general.hit ? tally.hits : tally.misses) += 1;
    }
    VEK::SeparationShortcuts() = true;
    return tally;
  }
}

TEST(DedicatedPairSearch, BoxPairsEndOnTheGeneralSearchsPortal)
{
  const std::vector<Pair> pairs = Pairs(false);
  for (bool shortcuts : {true, false})
  {
    const Tally t = Compare(pairs, shortcuts);
    // Both outcomes are well represented, so that neither path goes unchecked.
    EXPECT_GT(t.hits, 150);
    EXPECT_GT(t.misses, 150);
  }
}

TEST(DedicatedPairSearch, BoxSpherePairsEndOnTheGeneralSearchsPortal)
{
  const std::vector<Pair> pairs = Pairs(true);
  for (bool shortcuts : {true, false})
  {
    const Tally t = Compare(pairs, shortcuts);
    EXPECT_GT(t.hits, 150);
    EXPECT_GT(t.misses, 150);
  }
}

TEST(DedicatedPairSearch, ASpheresSupportsBothWaysAreItsTwoSingleSupports)
{
  std::mt19937 rng(6);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  int compared = 0;
  for (int trial = 0; trial < 200; ++trial)
  {
    VEK::Sphere sphere(0.1f + std::fabs(unit(rng)));
    VEK::RigidBody body(V(unit(rng) * 5, unit(rng) * 5, unit(rng) * 5), 1.0f);
    const VEK::MprShape shape(sphere, body.m_transform);
    std::vector<Vector3> directions = {V(0, 0, 0), V(1e-30f, 0, 0), V(0, -3, 0), V(1e20f, 1, 0)};
    for (int k = 0; k < 10; ++k)
      directions.push_back(V(unit(rng), unit(rng), unit(rng)));
    for (const Vector3& d : directions)
    {
      Vector3 along, against, plainAlong, plainAgainst;
      shape.SupportBothWays(d, along, against);
      VEK::DedicatedPairSearch() = false;
      shape.SupportBothWays(d, plainAlong, plainAgainst);
      VEK::DedicatedPairSearch() = true;
      EXPECT_TRUE(SameBits(along, plainAlong)) << "trial " << trial;
      EXPECT_TRUE(SameBits(against, plainAgainst)) << "trial " << trial;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 200 * 14);
}
