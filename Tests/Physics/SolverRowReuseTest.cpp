// The solver keeps each point's rows from the first pass of a step for the other four, takes the
// lever arms, tangents and combined coefficients once per step and skips pushes of nothing. A pile
// of turned boxes and spheres on a floor, with a stack in it, runs bit for bit as it does when
// every row works all of it out again and applies every push; so does a walled pile of boxes
// kept awake, where the solver works on copies of each manifold's two bodies; so does a manifold
// whose points name its two bodies in both orders, whose rows act on the gathered copies where
// they lie.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "Physics/VEK/ContactManifold.h"
#include "Physics/VEK/LaneBodies.h"
#include "PhysicsScene.h"

using namespace PhysicsTest;

namespace
{
  void Record(const std::vector<VEK::PhysicsObject*>& bodies, std::vector<float>& trace)
  {
    for (const VEK::PhysicsObject* o : bodies)
    {
      const VEK::RigidBody& b = o->m_body;
      for (float f : {b.m_position.x, b.m_position.y, b.m_position.z, b.m_orientation.x, b.m_orientation.w, b.m_velocity.x,
                      b.m_velocity.z, b.m_angularVelocity.y})
        trace.push_back(f);
    }
  }

  std::vector<float> RunPile(bool reuse)
  {
    VEK::SolverRowReuse() = reuse;
    Scene scene;
    scene.AddFloor();
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> size(0.2f, 0.45f), jitter(-0.1f, 0.1f), angle(-0.6f, 0.6f);
    std::vector<VEK::PhysicsObject*> bodies;
    for (int i = 0; i < 30; ++i)
    {
      const float s = size(rng);
      VEK::Collider* shape = i % 2 ? static_cast<VEK::Collider*>(scene.Make<VEK::Box>(s, s * 0.8f, s))
                                   : static_cast<VEK::Collider*>(scene.Make<VEK::Sphere>(s));
      VEK::PhysicsObject* o =
          scene.Add(shape, V(-1.5f + static_cast<float>(i % 4) + jitter(rng), -1.5f + static_cast<float>((i / 4) % 4) + jitter(rng),
                             0.6f + 0.9f * static_cast<float>(i / 16)),
                    1.0f, kBodyGroup);
      o->m_body.m_orientation = VEK::QuaternionRotationYawPitchRoll(angle(rng), angle(rng), angle(rng));
      o->m_body.UpdateTransform();
      o->m_body.UpdateWorldInertia();
      bodies.push_back(o);
    }
    for (int k = 0; k < 4; ++k)
      bodies.push_back(scene.Add(scene.Make<VEK::Box>(0.5f, 0.5f, 0.5f), V(5, 0, 0.5f + 1.001f * static_cast<float>(k)), 1.0f, kBodyGroup));
    std::vector<float> trace;
    for (int step = 0; step < 300; ++step)
    {
      scene.Step();
      Record(bodies, trace);
    }
    VEK::SolverRowReuse() = true;
    return trace;
  }

  // Boxes dropped in layers between four walls, none allowed to sleep, so that every step solves
  // the whole pile and its deep, many-point contacts.
  std::vector<float> RunWalledPile(bool reuse)
  {
    VEK::SolverRowReuse() = reuse;
    Scene scene;
    scene.AddFloor();
    for (int side = 0; side < 4; ++side)
    {
      const float offset = side % 2 ? -2.0f : 2.0f;
      const Vector3 at = side < 2 ? V(offset, 0, 2) : V(0, offset, 2);
      VEK::Box* wall = side < 2 ? scene.Make<VEK::Box>(0.1f, 2.1f, 2.0f) : scene.Make<VEK::Box>(2.1f, 0.1f, 2.0f);
      scene.Add(wall, at, 0.0f, kFloorGroup);
    }
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> jitter(-0.05f, 0.05f), angle(-0.3f, 0.3f);
    std::vector<VEK::PhysicsObject*> bodies;
    for (int i = 0; i < 64; ++i)
    {
      const float x = -1.4f + 0.9f * static_cast<float>(i % 4) + jitter(rng);
      const float y = -1.4f + 0.9f * static_cast<float>((i / 4) % 4) + jitter(rng);
      const float z = 0.4f + 0.85f * static_cast<float>(i / 16);
      VEK::PhysicsObject* o = scene.Add(scene.Make<VEK::Box>(0.35f, 0.3f, 0.35f), V(x, y, z), 1.0f, kBodyGroup, 0.5f);
      o->m_body.m_orientation = VEK::QuaternionRotationYawPitchRoll(angle(rng), angle(rng), angle(rng));
      o->m_body.m_canSleep = false;
      o->m_body.UpdateTransform();
      o->m_body.UpdateWorldInertia();
      bodies.push_back(o);
    }
    std::vector<float> trace;
    for (int step = 0; step < 400; ++step)
    {
      scene.Step();
      Record(bodies, trace);
    }
    VEK::SolverRowReuse() = true;
    return trace;
  }
}

namespace
{
  // Two boxes pressed into each other with two points, the second naming the bodies the other
  // way round; the solve of one step, then what the bodies were left with.
  std::vector<float> SolveBothWaysRound(bool reuse)
  {
    VEK::SolverRowReuse() = reuse;
    Scene scene(V(0, 0, 0));
    VEK::PhysicsObject* a = scene.Add(scene.Make<VEK::Box>(0.5f, 0.5f, 0.5f), V(0, 0, 0.5f), 1.0f, kBodyGroup);
    VEK::PhysicsObject* b = scene.Add(scene.Make<VEK::Box>(0.4f, 0.4f, 0.4f), V(0.05f, 0, 1.38f), 2.0f, kBodyGroup);
    a->m_body.m_velocity = V(0.1f, 0, 1.0f);
    b->m_body.m_velocity = V(-0.2f, 0.05f, -1.5f);
    b->m_body.m_angularVelocity = V(0.3f, -0.2f, 0.1f);
    VEK::ContactCache& cache = scene.world->m_contactCache;
    cache.AddContact(ContactBetween(a, b, V(0.3f, 0.1f, 0.99f), V(0, 0, 1), 0.02f));
    cache.AddContact(ContactBetween(b, a, V(-0.3f, -0.1f, 0.99f), V(0, 0, -1), 0.02f));
    VEK::ContactManifold& m = *cache.Active()[0];
    EXPECT_EQ(m.PointCount(), 2);
    m.MeasureApproach();
    m.WarmStart();
    VEK::LaneBodies lanes;
    if (reuse)
      lanes.Gather({&m});
    for (int pass = 0; pass < 5; ++pass)
    {
      if (reuse)
        m.Solve(VEK::kStepSize, lanes);
      else
        m.Solve(VEK::kStepSize);
    }
    if (reuse)
      lanes.Scatter();
    VEK::SolverRowReuse() = true;
    std::vector<float> out;
    for (const VEK::PhysicsObject* o : {a, b})
      for (const Vector3& v : {o->m_body.m_velocity, o->m_body.m_angularVelocity, o->m_body.m_pushVelocity, o->m_body.m_pushAngularVelocity})
        out.insert(out.end(), {v.x, v.y, v.z});
    return out;
  }
}

TEST(SolverRowReuse, PointsNamingTheBodiesBothWaysRoundSolveAsOnTheBodies)
{
  const std::vector<float> fresh = SolveBothWaysRound(false);
  const std::vector<float> kept = SolveBothWaysRound(true);
  ASSERT_EQ(fresh.size(), kept.size());
  EXPECT_EQ(std::memcmp(fresh.data(), kept.data(), fresh.size() * sizeof(float)), 0);
  // The rows did something: the upper box, which was closing on the lower one at 2.5 m/s, now
  // moves up relative to it.
  EXPECT_GT(fresh[14], fresh[2]);
}

TEST(SolverRowReuse, KeptRowsLeaveEveryStepUnchanged)
{
  const std::vector<float> fresh = RunPile(false);
  const std::vector<float> kept = RunPile(true);
  ASSERT_EQ(fresh.size(), kept.size());
  EXPECT_EQ(std::memcmp(fresh.data(), kept.data(), fresh.size() * sizeof(float)), 0);
}

TEST(SolverRowReuse, BodyCopiesLeaveAnAwakePileUnchanged)
{
  const std::vector<float> fresh = RunWalledPile(false);
  const std::vector<float> kept = RunWalledPile(true);
  ASSERT_EQ(fresh.size(), kept.size());
  EXPECT_EQ(std::memcmp(fresh.data(), kept.data(), fresh.size() * sizeof(float)), 0);
  // The pile came to rest on the floor rather than falling through or flying apart.
  for (std::size_t i = fresh.size() - 64 * 8; i < fresh.size(); i += 8)
  {
    EXPECT_GT(fresh[i + 2], 0.0f);
    EXPECT_LT(fresh[i + 2], 4.0f);
  }
}
