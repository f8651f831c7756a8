// The frame-rate history: the last ten steps and their average.
#include <gtest/gtest.h>

#include "Core/FrameRateHistory.h"

namespace
{
  using namespace Glimmerfen;

  TEST(FrameRateHistoryTest, KeepsTheLastTenStepsAndAveragesThem)
  {
    FrameRateHistory history;
    EXPECT_EQ(history.Capacity(), 10u);
    EXPECT_EQ(history.FramesPerSecond(), 0.0f);
    for (int i = 1; i <= 12; ++i)
      history.Add(i == 1 || i == 2 ? 1.0f : 0.02f);  // the two slow steps fall out
    EXPECT_EQ(history.Count(), 10u);
    EXPECT_FLOAT_EQ(history.Steps().front(), 0.02f);
    EXPECT_NEAR(history.FramesPerSecond(), 50.0f, 1e-3);
  }

  TEST(FrameRateHistoryTest, MixedStepsGiveOneOverTheirMean)
  {
    FrameRateHistory history;
    for (float step : {0.01f, 0.02f, 0.03f, 0.04f})
      history.Add(step);
    EXPECT_NEAR(history.FramesPerSecond(), 1.0f / 0.025f, 1e-3);
  }
}
