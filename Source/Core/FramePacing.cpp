#include "Core/FramePacing.h"

#include <cmath>

#include "Platform/Os.h"

namespace Glimmerfen
{
  SleepingFrameWait::SleepingFrameWait() : SleepingFrameWait(&Platform::MonotonicNanoseconds, &Platform::SleepUntil) {}

  void SleepingFrameWait::Wait(double remainingSeconds)
  {
    // Rounded up, so that the wake-up is never before the frame's end; the caller reads its own
    // clock afterwards and waits again in the rare case that the two clocks disagree.
    const auto remaining = static_cast<std::int64_t>(std::ceil(remainingSeconds * 1e9));
    m_sleepUntil(m_clock() + remaining);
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
