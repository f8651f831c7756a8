#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Core/FramePacing.h"

namespace
{
  using namespace Glimmerfen;

  // A monotonic clock that moves only when the wait sleeps; the sleep's wake-up is scripted.
  struct FakeSleeper
  {
    static inline std::int64_t now = 0;
    // How far past (positive) or short of (negative) the deadline each sleep wakes; the last
    // entry repeats.
    static inline std::vector<std::int64_t> wakeOffsets;
    static inline std::vector<std::int64_t> deadlines;

    static std::int64_t Clock() { return now; }
    static void SleepUntil(std::int64_t deadline)
    {
      const std::size_t k = deadlines.size();
      deadlines.push_back(deadline);
      const std::int64_t offset = wakeOffsets.empty() ? 0 : wakeOffsets[k < wakeOffsets.size() ? k : wakeOffsets.size() - 1];
      now = offset < 0 ? now + (deadline - now) / 2 : deadline + offset;
    }
    static void Reset(std::int64_t start, std::vector<std::int64_t> offsets)
    {
      now = start;
      wakeOffsets = std::move(offsets);
      deadlines.clear();
    }
    static double Seconds() { return static_cast<double>(now) * 1e-9; }
  };

  constexpr std::int64_t kStart = 5'000'000'000;  // 5 s

  TEST(SleepingFrameWaitTest, OneSleepToTheFramesEndHoldsTheFrame)
  {
    FakeSleeper::Reset(kStart, {0});
    SleepingFrameWait wait(&FakeSleeper::Clock, &FakeSleeper::SleepUntil);
    const double frameStart = FakeSleeper::Seconds();
    const unsigned waits = HoldFrame(frameStart, &FakeSleeper::Seconds, wait);
    EXPECT_EQ(waits, 1u);
    ASSERT_EQ(FakeSleeper::deadlines.size(), 1u);
    // The whole rest of the frame in one sleep, to within the double clock's rounding.
    EXPECT_NEAR(static_cast<double>(FakeSleeper::deadlines[0] - kStart), kMinFrameSeconds * 1e9, 2.0);
    EXPECT_GE(FakeSleeper::Seconds(), frameStart + kMinFrameSeconds);
  }

  TEST(SleepingFrameWaitTest, AFrameAlreadyPartlySpentSleepsOnlyItsRest)
  {
    FakeSleeper::Reset(kStart + 10'000'000, {0});  // 10 ms of work done
    SleepingFrameWait wait(&FakeSleeper::Clock, &FakeSleeper::SleepUntil);
    EXPECT_EQ(HoldFrame(static_cast<double>(kStart) * 1e-9, &FakeSleeper::Seconds, wait), 1u);
    ASSERT_EQ(FakeSleeper::deadlines.size(), 1u);
    EXPECT_NEAR(static_cast<double>(FakeSleeper::deadlines[0] - kStart), kMinFrameSeconds * 1e9, 2.0);
  }

  // A late wake-up ends the frame late but makes no second wait; an early one (the clocks
  // disagree) sleeps again toward the same end instead of letting the frame through.
  TEST(SleepingFrameWaitTest, WakeUpsLateOrEarlyNeverEndTheFrameBeforeItsLength)
  {
    struct Case
    {
      const char* name;
      std::vector<std::int64_t> offsets;
      unsigned waits;
    };
    const Case cases[] = {
        {"on time", {0}, 1u},
        {"late by 0.3 ms", {300'000}, 1u},
        {"early twice, then on time", {-1, -1, 0}, 3u},
    };
    for (const Case& c : cases)
    {
      SCOPED_TRACE(c.name);
      FakeSleeper::Reset(kStart, c.offsets);
      SleepingFrameWait wait(&FakeSleeper::Clock, &FakeSleeper::SleepUntil);
      const double frameStart = FakeSleeper::Seconds();
      EXPECT_EQ(HoldFrame(frameStart, &FakeSleeper::Seconds, wait), c.waits);
      EXPECT_GE(FakeSleeper::Seconds(), frameStart + kMinFrameSeconds);
      for (std::int64_t deadline : FakeSleeper::deadlines)
        EXPECT_NEAR(static_cast<double>(deadline - kStart), kMinFrameSeconds * 1e9, 2.0);
    }
  }

  // A remainder smaller than the clock's tick still sleeps to a point after now, never to now.
  TEST(SleepingFrameWaitTest, ARemainderBelowANanosecondRoundsUp)
  {
    FakeSleeper::Reset(kStart, {0});
    SleepingFrameWait wait(&FakeSleeper::Clock, &FakeSleeper::SleepUntil);
    wait.Wait(1e-10);
    ASSERT_EQ(FakeSleeper::deadlines.size(), 1u);
    EXPECT_EQ(FakeSleeper::deadlines[0], kStart + 1);
  }
}
