#pragma once
// Holding a frame to its minimum length. The wait is injectable so that tests drive a fake clock
// and benchmarks can leave pacing out of what they measure.
#include <functional>

namespace Glimmerfen
{
  // The shortest frame the loop lets through: about 60 frames a second.
  constexpr double kMinFrameSeconds = 0.01666666;

  // Waits part of the rest of a frame; called again until the frame's time is up.
  class FrameWait
  {
  public:
    virtual ~FrameWait() = default;
    virtual void Wait(double remainingSeconds) = 0;
  };

  // Sleeps for most of the remaining time and yields for the last stretch, so that the loop does
  // not spin a core yet never lets a frame end early.
  class SleepingFrameWait final : public FrameWait
  {
  public:
    void Wait(double remainingSeconds) override;
  };

  // The process's wait, used by the Core unless another one is installed.
  FrameWait& GetSleepingFrameWait();

  // Returns once now() has reached frameStart + kMinFrameSeconds; now() is read before any wait.
  // Returns the number of waits it made.
  unsigned HoldFrame(double frameStart, const std::function<double()>& now, FrameWait& wait);
}
