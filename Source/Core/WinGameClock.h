#pragma once
// The game clock over the operating system's performance counter.
#include <cstdint>
#include <functional>

#include "Core/GameClock.h"

namespace Glimmerfen
{
  class WinGameClock : public GameClock
  {
  public:
    // A counter source: the current count and the counts per second.
    struct Counter
    {
      std::function<int64_t()> count;
      std::function<int64_t()> frequency;
    };

    // Over the Os layer's performance counter.
    WinGameClock();
    // Over another counter (tests drive a fake one).
    explicit WinGameClock(Counter counter);

    void Init() override;
    double Now() override;

    static void RegisterMeta(MetaData& meta);

  private:
    Counter m_counter;
    double m_secondsPerCount = 0.0;
    int64_t m_startCount = 0;
  };
}
