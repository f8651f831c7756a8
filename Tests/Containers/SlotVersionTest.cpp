// The version-only test that handler lists use instead of the full liveness test: it must agree
// with IsLive for every pair taken from a live slot, through free, reuse, growth and release.
#include <gtest/gtest.h>

#include <vector>

#include "Containers/SlotMap.h"

namespace
{
  using namespace Glimmerfen;
  using IntMap = SlotMap<int*>;

  TEST(SlotVersionTest, APairIsCurrentExactlyWhileItsSlotIsLive)
  {
    IntMap map("Test::SlotMap::Insert", "Test::SlotMap::FromHandle");
    int a = 1, b = 2;
    EXPECT_FALSE(map.IsCurrent(SlotId{0u, 0u})) << "no table yet";
    EXPECT_FALSE(map.IsCurrent(SlotId{})) << "the invalid pair";

    const SlotId old = map.Insert(&a);
    EXPECT_TRUE(map.IsCurrent(old));
    map.Remove(old);
    EXPECT_FALSE(map.IsCurrent(old));
    const SlotId reused = map.Insert(&b);
    ASSERT_EQ(reused.index, old.index) << "freed slots come back first";
    EXPECT_TRUE(map.IsCurrent(reused));
    EXPECT_FALSE(map.IsCurrent(old)) << "the old pair must not see the slot's new holder";

    // Growth copies the versions along.
    std::vector<int> values(IntMap::kFirstCapacity);
    std::vector<SlotId> ids;
    for (int& value : values)
      ids.push_back(map.Insert(&value));
    ASSERT_GT(map.Capacity(), IntMap::kFirstCapacity);
    EXPECT_TRUE(map.IsCurrent(reused));
    EXPECT_FALSE(map.IsCurrent(old));
    for (const SlotId& id : ids)
      ASSERT_EQ(map.IsCurrent(id), map.IsLive(id));
    EXPECT_FALSE(map.IsCurrent(SlotId{map.Capacity(), 0u})) << "just outside the table";

    map.Release();
    EXPECT_FALSE(map.IsCurrent(reused)) << "a released table holds nothing";
    EXPECT_FALSE(map.IsLive(reused));
  }
}
