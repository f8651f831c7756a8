#pragma once
// Frames in lockstep: the game clock counts only the time the frame cap would have waited, and
// the cap waits none of it, so every frame is one frame length of game time however long it
// took to run. A soak run or a replay then plays the same on a fast machine and on a loaded one,
// and as fast as the machine allows.
#include <cstdint>

#include "Core/FramePacing.h"
#include "Core/WinGameClock.h"

namespace Glimmerfen
{
  class LockstepFrames final : public FrameWait
  {
  public:
    // Moves the clock on by the wait instead of sleeping it.
    void Wait(double remainingSeconds) override;
    // The counter of a WinGameClock that reads this game time, in nanoseconds.
    WinGameClock::Counter Counter();

  private:
    std::int64_t m_nanoseconds = 0;
  };
}
