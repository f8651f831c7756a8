#include "Core/FramePacing.h"

#include "Platform/Os.h"

namespace Glimmerfen
{
  namespace
  {
    // The scheduler may oversleep by about a millisecond, so the last stretch is yielded away.
    constexpr double kYieldMargin = 0.002;
  }

  void SleepingFrameWait::Wait(double remainingSeconds)
  {
    if (remainingSeconds > kYieldMargin)
      Platform::Sleep(static_cast<unsigned>((remainingSeconds - kYieldMargin) * 1000.0));
    else
      Platform::Sleep(0);
  }

  FrameWait& GetSleepingFrameWait()
  {
    static SleepingFrameWait wait;
    return wait;
  }

  unsigned HoldFrame(double frameStart, const std::function<double()>& now, FrameWait& wait)
  {
    const double target = frameStart + kMinFrameSeconds;
    unsigned waits = 0;
    for (double current = now(); current < target; current = now())
    {
      wait.Wait(target - current);
      ++waits;
    }
    return waits;
  }
}
