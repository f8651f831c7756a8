// Six hundred spheres and cubes (half sizes 0.25 to 0.5 m) dropped in six layers into a walled
// bin 12 m wide come to rest, and at rest nothing is more than 5 cm into anything, measured
// apart from the narrow phase. Before, the lower layers' boxes sat 20-40 cm into each other
// behind contacts that reported 1 cm, and the pile was still churning after 100 s.
#include <gtest/gtest.h>

#include <vector>

#include "PhysicsScene.h"
#include "TrueOverlap.h"

using namespace PhysicsTest;

TEST(PileRest, ASixLayerPileComesToRestWithoutSinkingIntoItself)
{
  Scene scene;
  const std::vector<VEK::PhysicsObject*> bodies = AddMixedBin(scene, 600);
  int rest = -1;
  for (int step = 1; step <= 3125 && rest < 0; ++step)  // 50 s
  {
    scene.Step();
    if (AllAsleep(bodies))
      rest = step;
  }
  ASSERT_GT(rest, 0) << "the pile did not come to rest within 50 s";
  EXPECT_LT(DeepestTrueOverlap(*scene.world), 0.05f);
  for (const VEK::PhysicsObject* o : bodies)
  {
    const Vector3& p = o->m_body.m_position;
    EXPECT_TRUE(std::fabs(p.x) < kMixedBinWall && std::fabs(p.y) < kMixedBinWall && p.z > 0.0f);
  }
  EXPECT_TRUE(AllFinite(*scene.world));
}
