#pragma once
// Holding a frame to its minimum length. The wait is injectable so that tests drive a fake clock
// and benchmarks can leave pacing out of what they measure.
#include <cstdint>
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

  // Sleeps to the frame's deadline on the monotonic clock in one go. The kernel wakes a sleeper
  // within a fraction of a millisecond of an absolute deadline and never before it, so an idle
  // frame costs a wake-up instead of a core spinning through yields.
  class SleepingFrameWait final : public FrameWait
  {
  public:
    // The monotonic clock in nanoseconds and the sleep to a deadline on it; tests pass fakes.
    using Clock = std::int64_t (*)();
    using SleepUntil = void (*)(std::int64_t deadlineNanoseconds);

    SleepingFrameWait();
    SleepingFrameWait(Clock clock, SleepUntil sleepUntil) : m_clock(clock), m_sleepUntil(sleepUntil) {}
    void Wait(double remainingSeconds) override;

  private:
    Clock m_clock;
    SleepUntil m_sleepUntil;
  };

  // The process's wait, used by the Core unless another one is installed.
  FrameWait& GetSleepingFrameWait();

  // Returns once now() has reached frameStart + kMinFrameSeconds; now() is read before any wait.
  // Returns the number of waits it made.
  unsigned HoldFrame(double frameStart, const std::function<double()>& now, FrameWait& wait);
}
