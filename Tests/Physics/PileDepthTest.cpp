// Overlaps are pushed apart through the positions: a pile eight layers deep (spheres and cubes of
// 0.25 to 0.5 m half size in a walled bin 4 by 4 bodies wide) holds its bodies apart under the
// weight of the layers above, and the push leaves no motion behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "PhysicsScene.h"

namespace PhysicsTest
{
  namespace
  {
    // The deepest contact of a manifold with a sphere on at least one side.
    float DeepestSphereContact(const VEK::PhysicsWorld& world)
    {
      float deepest = 0.0f;
      for (const VEK::ContactManifold* m : world.m_contactCache.Active())
      {
        if (m->m_keyA.m_collider->m_type != VEK::kSphere && m->m_keyB.m_collider->m_type != VEK::kSphere)
          continue;
        for (int k = 0; k < 4; ++k)
          if (m->m_inUse[k])
            deepest = std::max(deepest, m->m_slots[k].m_depth);
      }
      return deepest;
    }

    void FillBin(Scene& scene, int across, int layers)
    {
      scene.AddFloor();
      const float wall = 0.55f * static_cast<float>(across);
      const Vector3 walls[4] = {V(wall + 0.5f, 0, 7.5f), V(-wall - 0.5f, 0, 7.5f), V(0, wall + 0.5f, 7.5f), V(0, -wall - 0.5f, 7.5f)};
      for (int w = 0; w < 4; ++w)
      {
        VEK::Box* box = w < 2 ? scene.Make<VEK::Box>(0.5f, wall + 1.0f, 8.0f) : scene.Make<VEK::Box>(wall + 1.0f, 0.5f, 8.0f);
        scene.Add(box, walls[w], 0.0f, kFloorGroup);
      }
      std::mt19937 rng(7);
      std::uniform_real_distribution<float> size(0.25f, 0.5f), jitter(-0.05f, 0.05f);
      for (int layer = 0; layer < layers; ++layer)
        for (int i = 0; i < across * across; ++i)
        {
          const float s = size(rng);
          const Vector3 at = V(-wall + 0.55f + 1.1f * static_cast<float>(i % across) + jitter(rng),
                               -wall + 0.55f + 1.1f * static_cast<float>(i / across) + jitter(rng), 1.0f + 1.1f * static_cast<float>(layer));
          VEK::Collider* shape = (i + layer) % 2 ? static_cast<VEK::Collider*>(scene.Make<VEK::Sphere>(s))
                                                 : static_cast<VEK::Collider*>(scene.Make<VEK::Box>(s, s, s));
          scene.Add(shape, at, 1.0f, kBodyGroup);
        }
    }
  }

  // Once the pile has fallen in (10 s), no contact of a sphere is more than 5 cm deep over the
  // next 6 s: the overlap beyond the slop is pushed out each step. Pushed out only by the velocity
  // row's bias, which grows with the square of the depth, the lower layers sat up to 25 cm deep.
  TEST(PileDepth, AnEightLayerPileHoldsItsBodiesApart)
  {
    Scene scene;
    FillBin(scene, 4, 8);
    scene.Step(625);
    float deepest = 0.0f;
    for (int step = 0; step < 375; ++step)
    {
      scene.Step();
      deepest = std::max(deepest, DeepestSphereContact(*scene.world));
    }
    EXPECT_LT(deepest, 0.05f);
    EXPECT_TRUE(AllFinite(*scene.world));
  }
}

namespace PhysicsTest
{
  // A cube 5 cm into the floor, without gravity: one step moves it up by a fifth of the overlap
  // beyond the 1 cm slop (8 mm) on top of what the velocity row's own bias gives, and leaves it
  // only that bias's speed (12.5 * 0.05 * 0.04 = 0.025 m/s), not the 0.5 m/s the push moved it at.
  TEST(PileDepth, ThePushMovesTheBodyOutAndLeavesNoSpeedBehind)
  {
    Scene scene(V(0, 0, 0));
    scene.AddFloor();
    VEK::PhysicsObject* cube = scene.Add(scene.Make<VEK::Box>(0.5f, 0.5f, 0.5f), V(0, 0, 0.45f), 1.0f, kBodyGroup);
    scene.Step();
    const float rise = cube->m_body.m_position.z - 0.45f;
    EXPECT_NEAR(rise, 0.008f + 0.016f * 0.025f, 0.002f);
    EXPECT_NEAR(cube->m_body.m_velocity.z, 0.025f, 0.01f);
    EXPECT_NEAR(cube->m_body.m_velocity.x, 0.0f, 1e-3f);
    EXPECT_NEAR(cube->m_body.m_velocity.y, 0.0f, 1e-3f);
    EXPECT_EQ(cube->m_body.m_pushVelocity.z, 0.0f);  // dropped once it has moved the body
  }
}
