// The engine's generator: the Windows runtime's sequence and range, not glibc's.
#include <gtest/gtest.h>

#include <algorithm>

#include "Utilities/Random.h"

using namespace Glimmerfen;

TEST(RandomTest, SeededWithOneGivesTheWindowsRuntimeSequence)
{
  // The generator keeps its state between calls, so each test seeds it first and does not depend
  // on the order in which tests run.
  Utils::SeedRand(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int value : expected)
    EXPECT_EQ(Utils::Rand(), value);
}

TEST(RandomTest, StaysWithinZeroTo32767AndReachesBothHalves)
{
  Utils::SeedRand(12345);
  // Each bound starts at the opposite end of the range, so the first draw already replaces it.
  int lowest = Utils::kRandMax;
  int highest = 0;
  for (int i = 0; i < 100000; ++i)
  {
    const int value = Utils::Rand();
    ASSERT_GE(value, 0);
    ASSERT_LE(value, Utils::kRandMax);
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
  }
  // With 100000 draws over 32768 values, about 300 should fall within 100 of either end.
  EXPECT_LT(lowest, 100);
  EXPECT_GT(highest, Utils::kRandMax - 100);
}

TEST(RandomTest, ReseedingRepeatsTheSequence)
{
  Utils::SeedRand(7);
  const int first = Utils::Rand();
  const int second = Utils::Rand();
  Utils::SeedRand(7);
  EXPECT_EQ(Utils::Rand(), first);
  EXPECT_EQ(Utils::Rand(), second);
}
