// The frame cap: a frame is held until its minimum length has passed.
#include <gtest/gtest.h>

#include <vector>

#include "Core/FramePacing.h"

namespace
{
  using namespace Glimmerfen;

  // A clock that only moves when the wait moves it.
  struct SteppingWait final : FrameWait
  {
    double now = 0.0;
    double step = 0.004;
    std::vector<double> remaining;
    void Wait(double remainingSeconds) override
    {
      remaining.push_back(remainingSeconds);
      now += step;
    }
  };

  TEST(FramePacingTest, HoldsTheFrameUntilItsMinimumLengthHasPassed)
  {
    SteppingWait wait;
    wait.now = 10.0;
    const unsigned waits = HoldFrame(10.0, [&] { return wait.now; }, wait);
    // 0.004 s steps: 0.016 is still short of 0.01666666, 0.020 is past it.
    EXPECT_EQ(waits, 5u);
    EXPECT_GE(wait.now, 10.0 + kMinFrameSeconds);
    ASSERT_EQ(wait.remaining.size(), 5u);
    EXPECT_NEAR(wait.remaining.front(), kMinFrameSeconds, 1e-12);
    EXPECT_NEAR(wait.remaining.back(), kMinFrameSeconds - 0.016, 1e-9);
  }

  TEST(FramePacingTest, AFrameThatTookLongEnoughDoesNotWait)
  {
    SteppingWait wait;
    wait.now = 5.02;
    EXPECT_EQ(HoldFrame(5.0, [&] { return wait.now; }, wait), 0u);
    wait.now = 5.0 + kMinFrameSeconds;
    EXPECT_EQ(HoldFrame(5.0, [&] { return wait.now; }, wait), 0u);
    EXPECT_TRUE(wait.remaining.empty());
  }

  // The target is computed in double: hours into a session a float clock could not tell
  // 1/60 s apart, and the cap would let frames through early.
  TEST(FramePacingTest, TheTargetKeepsItsPrecisionLateInALongSession)
  {
    SteppingWait wait;
    wait.step = 0.001;
    const double start = 18.0 * 3600.0;
    wait.now = start;
    HoldFrame(start, [&] { return wait.now; }, wait);
    EXPECT_GE(wait.now - start, kMinFrameSeconds);
    EXPECT_LT(wait.now - start, kMinFrameSeconds + 0.0011);
  }
}
