// The frame cap, the frame-rate history and the entry's options, apart from the Core.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/FramePacing.h"
#include "Core/FrameRateHistory.h"
#include "Core/PlatformOptions.h"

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

  TEST(PlatformOptionsTest, ReadsEveryOption)
  {
    const char* argv[] = {"--headless", "--frames", "300", "--screenshot", "last.png"};
    PlatformOptions options;
    std::string error;
    ASSERT_TRUE(ParsePlatformOptions(5, argv, options, error)) << error;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.frameLimit, 300u);
    EXPECT_EQ(options.screenshotPath, "last.png");
  }

  TEST(PlatformOptionsTest, NoArgumentsKeepTheDefaults)
  {
    PlatformOptions options;
    std::string error;
    ASSERT_TRUE(ParsePlatformOptions(0, nullptr, options, error));
    EXPECT_FALSE(options.headless);
    EXPECT_EQ(options.frameLimit, 0u);
    EXPECT_TRUE(options.screenshotPath.empty());
  }

  TEST(PlatformOptionsTest, RejectsMalformedArgumentsAndChangesNothing)
  {
    struct Case
    {
      std::vector<const char*> argv;
      const char* errorPart;
    } cases[] = {
      {{"--frames"}, "--frames needs"},
      {{"--frames", "0"}, "not \"0\""},
      {{"--frames", "-5"}, "not \"-5\""},
      {{"--frames", " 7"}, "not \" 7\""},
      {{"--frames", "12x"}, "not \"12x\""},
      {{"--frames", "4294967296"}, "not \"4294967296\""},
      {{"--headless", "--screenshot"}, "--screenshot needs a file name"},
      {{"--screenshot", ""}, "--screenshot needs a file name"},
      {{"--headless", "--fullscreen"}, "unknown option \"--fullscreen\""},
    };
    for (const Case& c : cases)
    {
      SCOPED_TRACE(c.errorPart);
      PlatformOptions options;
      std::string error;
      EXPECT_FALSE(ParsePlatformOptions(static_cast<int>(c.argv.size()), c.argv.data(), options, error));
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
      EXPECT_FALSE(options.headless);
      EXPECT_EQ(options.frameLimit, 0u);
    }
  }

  TEST(PlatformOptionsTest, TheLargestFrameCountIsAccepted)
  {
    const char* argv[] = {"--frames", "4294967295"};
    PlatformOptions options;
    std::string error;
    ASSERT_TRUE(ParsePlatformOptions(2, argv, options, error)) << error;
    EXPECT_EQ(options.frameLimit, 4294967295u);
  }
}
