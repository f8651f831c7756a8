// The portal search's box support works on corners prepared once per test; it must pick the very
// corner the plain support mapping picks, bit for bit, for every direction, ties included, and
// its support both ways at once must give what the two single supports give.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "Physics/VEK/Mpr.h"
#include "Physics/VEK/RigidBody.h"
#include "PhysicsScene.h"

using namespace PhysicsTest;

TEST(MprShapeSupport, TheBoxSupportPicksTheSameCornerAsThePlainMapping)
{
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> size(0.05f, 2.0f), angle(-3.14f, 3.14f), unit(-1.0f, 1.0f);
  int compared = 0;
  for (int trial = 0; trial < 500; ++trial)
  {
    VEK::Box box(size(rng), size(rng), size(rng));
    VEK::RigidBody body(V(unit(rng) * 5, unit(rng) * 5, unit(rng) * 5), 1.0f);
    // Every fifth body stays unturned, so that directions along its axes tie corners exactly.
    if (trial % 5 != 0)
      body.m_orientation = VEK::QuaternionRotationYawPitchRoll(angle(rng), angle(rng), angle(rng));
    body.UpdateTransform();
    const VEK::MprShape shape(box, body.m_transform);
    const VEK::Matrix4 world = VEK::ColliderWorld(body.m_transform, box);
    std::vector<Vector3> directions = {V(0, 0, 0), V(1, 0, 0), V(0, -1, 0), V(0, 0, 1), V(1, 1, 0), V(-1, 1, 1)};
    for (int k = 0; k < 20; ++k)
      directions.push_back(V(unit(rng), unit(rng), unit(rng)));
    for (const Vector3& d : directions)
    {
      const Vector3 fast = shape.Support(d);
      const Vector3 plain = VEK::SupportBox(box, world, d);
      EXPECT_EQ(std::memcmp(&fast, &plain, sizeof(Vector3)), 0)
          << "trial " << trial << " d " << d.x << " " << d.y << " " << d.z;
      // Both ways at once give what two single supports give.
      Vector3 along, against;
      shape.SupportBothWays(d, along, against);
      const Vector3 back = shape.Support(VEK::Neg(d));
      EXPECT_EQ(std::memcmp(&along, &fast, sizeof(Vector3)), 0) << "trial " << trial;
      EXPECT_EQ(std::memcmp(&against, &back, sizeof(Vector3)), 0) << "trial " << trial;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 500 * 26);
}
