// Six hundred spheres and cubes (half sizes 0.25 to 0.5 m) dropped in six layers into a walled
// bin 12 m wide come to rest, and at rest nothing is more than 5 cm into anything, measured
// apart from the narrow phase. Before, the lower layers' boxes sat 20-40 cm into each other
// behind contacts that reported 1 cm, and the pile was still churning after 100 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "PhysicsScene.h"
#include "TrueOverlap.h"

using namespace PhysicsTest;

TEST(PileRest, ASixLayerPileComesToRestWithoutSinkingIntoItself)
{
  Scene scene;
  scene.AddFloor();
  const float wall = 6.0f;
  scene.Add(scene.Make<VEK::Box>(0.5f, wall + 1.0f, 6.0f), V(wall + 0.5f, 0, 5.5f), 0.0f, kFloorGroup);
  scene.Add(scene.Make<VEK::Box>(0.5f, wall + 1.0f, 6.0f), V(-wall - 0.5f, 0, 5.5f), 0.0f, kFloorGroup);
  scene.Add(scene.Make<VEK::Box>(wall + 1.0f, 0.5f, 6.0f), V(0, wall + 0.5f, 5.5f), 0.0f, kFloorGroup);
  scene.Add(scene.Make<VEK::Box>(wall + 1.0f, 0.5f, 6.0f), V(0, -wall - 0.5f, 5.5f), 0.0f, kFloorGroup);
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> size(0.25f, 0.5f), jitter(-0.05f, 0.05f);
  std::vector<VEK::PhysicsObject*> bodies;
  for (int i = 0; i < 600; ++i)
  {
    const int layer = i / 100, cell = i % 100;
    const float x = -4.95f + 1.1f * static_cast<float>(cell % 10) + jitter(rng);
    const float y = -4.95f + 1.1f * static_cast<float>(cell / 10) + jitter(rng);
    const float s = size(rng);
    VEK::Collider* shape = i % 2 ? static_cast<VEK::Collider*>(scene.Make<VEK::Box>(s, s, s))
                                 : static_cast<VEK::Collider*>(scene.Make<VEK::Sphere>(s));
    bodies.push_back(scene.Add(shape, V(x, y, 1.0f + 1.1f * static_cast<float>(layer)), 1.0f, kBodyGroup));
  }
  const auto asleep = [&bodies] {
    return std::none_of(bodies.begin(), bodies.end(), [](const VEK::PhysicsObject* o) { return o->m_body.m_isAwake; });
  };
  int rest = -1;
  for (int step = 1; step <= 3125 && rest < 0; ++step)  // 50 s
  {
    scene.Step();
    if (asleep())
      rest = step;
  }
  ASSERT_GT(rest, 0) << "the pile did not come to rest within 50 s";
  EXPECT_LT(DeepestTrueOverlap(*scene.world), 0.05f);
  for (const VEK::PhysicsObject* o : bodies)
  {
    const Vector3& p = o->m_body.m_position;
    EXPECT_TRUE(std::fabs(p.x) < wall && std::fabs(p.y) < wall && p.z > 0.0f);
  }
  EXPECT_TRUE(AllFinite(*scene.world));
}
