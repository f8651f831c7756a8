// Frames in lockstep: each frame held by the cap is one frame length of game time, whatever the
// frame itself cost, and nothing waits on the wall clock.
#include <gtest/gtest.h>

#include "Core/FramePacing.h"
#include "Core/LockstepFrames.h"
#include "Core/WinGameClock.h"

namespace
{
  using namespace Glimmerfen;

  TEST(LockstepFramesTest, EveryHeldFrameIsOneFrameLengthOfGameTime)
  {
    LockstepFrames lockstep;
    WinGameClock clock(lockstep.Counter());
    clock.Init();
    clock.SetTimeStamp(clock.Now());
    for (int frame = 0; frame < 600; ++frame)
    {
      const double start = clock.Now();
      if (frame > 0)
      {
        EXPECT_NEAR(clock.GetDeltaTime(start), kMinFrameSeconds, 2e-9) << "frame " << frame;
      }
      clock.SetTimeStamp(start);
      EXPECT_GE(HoldFrame(start, [&] { return clock.Now(); }, lockstep), 1u);
    }
    // 600 frames of a 60th of a second each: ten seconds of game time, to within rounding.
    EXPECT_NEAR(clock.Now(), 600 * kMinFrameSeconds, 600 * 2e-9);
  }

  TEST(LockstepFramesTest, ANegativeOrZeroWaitLeavesTheClockWhereItIs)
  {
    LockstepFrames lockstep;
    WinGameClock clock(lockstep.Counter());
    clock.Init();
    lockstep.Wait(0.0);
    lockstep.Wait(-1.0);
    EXPECT_EQ(clock.Now(), 0.0);
    lockstep.Wait(0.25);
    EXPECT_DOUBLE_EQ(clock.Now(), 0.25);
  }
}
