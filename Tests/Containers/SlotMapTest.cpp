// The slot map's life cycle on a table of its own (the process-wide tables have served other
// tests before these run).
#include <gtest/gtest.h>

#include <vector>

#include "Containers/OrderedMap.h"
#include "Containers/SlotMap.h"
#include "Support/GfTest.h"

namespace
{
  using namespace Glimmerfen;
  using IntMap = SlotMap<int*>;


  TEST(SlotMapTest, HandsOutTheHighestIndexFirstFromAFirstTableOf50000)
  {
    IntMap map("Test::SlotMap::Insert", "Test::SlotMap::FromHandle");
    int a = 1, b = 2;
    EXPECT_FALSE(map.HasEntries());
    const SlotId first = map.Insert(&a);
    const SlotId second = map.Insert(&b);
    EXPECT_EQ(first, (SlotId{49999u, 0u}));
    EXPECT_EQ(second, (SlotId{49998u, 0u}));
    EXPECT_EQ(map.Capacity(), 50000u);
    EXPECT_EQ(map.Count(), 2u);
    EXPECT_EQ(map.Resolve(first), &a);
    EXPECT_EQ(map.Resolve(second), &b);
  }

  TEST(SlotMapTest, AFreedSlotGoesStaleAndComesBackWithAHigherVersion)
  {
    IntMap map("Test::SlotMap::Insert", "Test::SlotMap::FromHandle");
    int a = 1, b = 2;
    const SlotId old = map.Insert(&a);
    map.Remove(old);
    EXPECT_FALSE(map.IsLive(old));
    // The pointer left in the freed slot is never handed out for the old pair.
    EXPECT_EQ(map.Resolve(old), nullptr);
    EXPECT_TRUE(GfTest::TakeReports().empty());

    const SlotId reused = map.Insert(&b);
    EXPECT_EQ(reused.index, old.index);
    EXPECT_EQ(reused.version, old.version + 1);
    EXPECT_EQ(map.Resolve(reused), &b);
    EXPECT_EQ(map.Resolve(old), nullptr);
    EXPECT_FALSE(map.Lookup(old.index, old.version).used);
    EXPECT_TRUE(map.Lookup(reused.index, reused.version).used);
  }

  TEST(SlotMapTest, RemovingTwiceThroughTheSamePairFreesTheSlotOnce)
  {
    IntMap map("Test::SlotMap::Insert", "Test::SlotMap::FromHandle");
    int a = 1, b = 2;
    const SlotId first = map.Insert(&a);
    const SlotId other = map.Insert(&b);
    map.Remove(first);
    map.Remove(first);
    EXPECT_EQ(map.Count(), 1u);
    EXPECT_TRUE(map.IsLive(other));
    // Only one free slot was pushed, so two inserts take the freed one and then a new index.
    const SlotId again = map.Insert(&a);
    const SlotId next = map.Insert(&a);
    EXPECT_EQ(again.index, first.index);
    EXPECT_NE(next.index, first.index);
  }

  TEST(SlotMapTest, APairOutsideTheTableReportsAndYieldsNull)
  {
    IntMap map("Test::SlotMap::Insert", "Test::SlotMap::FromHandle");
    EXPECT_EQ(map.Resolve(SlotId{}), nullptr);
    EXPECT_TRUE(GfTest::TookOneReport(1, "Test::SlotMap::FromHandle", "Object not found in SlotMap!"));
    int a = 0;
    map.Insert(&a);
    EXPECT_EQ(map.Resolve(SlotId{}), nullptr);
    EXPECT_TRUE(GfTest::TookOneReport(1, "Test::SlotMap::FromHandle", "Object not found in SlotMap!"));
    const auto entry = map.Lookup(0xFFFFFFFFu, 0xFFFFFFFFu);
    EXPECT_EQ(entry.index, 0xFFFFFFFFu);
    EXPECT_EQ(entry.value, nullptr);
    EXPECT_FALSE(entry.used);
  }

  TEST(SlotMapTest, GrowthByHalfKeepsEveryEarlierPairResolving)
  {
    IntMap map("Test::SlotMap::Insert", "Test::SlotMap::FromHandle");
    std::vector<int> values(50001);
    std::vector<SlotId> ids;
    for (int& value : values)
      ids.push_back(map.Insert(&value));
    EXPECT_EQ(map.Capacity(), 75000u);
    EXPECT_EQ(map.Count(), 50001u);
    // The new slots are handed out from the top of the new range.
    EXPECT_EQ(ids.back(), (SlotId{74999u, 0u}));
    for (std::size_t i = 0; i < values.size(); ++i)
      ASSERT_EQ(map.Resolve(ids[i]), &values[i]) << i;

    std::vector<int> more(75000 - 50001 + 1);
    for (int& value : more)
      map.Insert(&value);
    EXPECT_EQ(map.Capacity(), 112500u);
    EXPECT_EQ(map.Resolve(ids.front()), &values.front());
  }

  TEST(SlotMapTest, ReleaseLeavesEveryPairOutsideTheTable)
  {
    IntMap map("Test::SlotMap::Insert", "Test::SlotMap::FromHandle");
    int a = 0;
    const SlotId id = map.Insert(&a);
    map.Release();
    EXPECT_FALSE(map.IsLive(id));
    EXPECT_EQ(map.Find(id), nullptr);
    EXPECT_EQ(map.Capacity(), 0u);
  }

  TEST(OrderedMapTest, WalksInInsertionOrderAndKeepsItAcrossErasure)
  {
    OrderedMap<uint32_t, int> map;
    // Keys whose hash-table order would differ from their insertion order.
    for (uint32_t key : {900u, 3u, 77u, 12u, 500u})
      EXPECT_TRUE(map.Insert(key, static_cast<int>(key) * 2));
    EXPECT_FALSE(map.Insert(3u, -1));
    EXPECT_EQ(*map.Find(3u), 6);
    EXPECT_TRUE(map.Erase(77u));
    EXPECT_FALSE(map.Erase(77u));
    std::vector<uint32_t> order;
    for (const auto& item : map)
      order.push_back(item.first);
    EXPECT_EQ(order, (std::vector<uint32_t>{900u, 3u, 12u, 500u}));
    // Lookups after an erasure still land on the right items.
    EXPECT_EQ(*map.Find(12u), 24);
    EXPECT_EQ(*map.Find(500u), 1000);
    EXPECT_EQ(map.Find(77u), nullptr);
  }
}
