#include "Core/LockstepFrames.h"

#include <cmath>

namespace Glimmerfen
{
  namespace
  {
    constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
  }

  void LockstepFrames::Wait(double remainingSeconds)
  {
    // Rounded up, so that the cap's next look at the clock finds its frame over.
    if (remainingSeconds > 0.0)
      m_nanoseconds += static_cast<std::int64_t>(std::ceil(remainingSeconds * static_cast<double>(kNanosecondsPerSecond)));
  }

  WinGameClock::Counter LockstepFrames::Counter()
  {
    return WinGameClock::Counter{[this] { return m_nanoseconds; }, [] { return kNanosecondsPerSecond; }};
  }
}
