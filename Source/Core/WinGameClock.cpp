/*
 * Measures seconds since Init by reading a counter through two replaceable functions. Init must
 * run before Now, because it fixes both the start count and the seconds per count.
 */
#include "Core/WinGameClock.h"

#include "Meta/TypeBuilder.h"
#include "Platform/Os.h"

namespace Glimmerfen
{
  WinGameClock::WinGameClock()
    : m_counter{[] { return Platform::QueryPerformanceCounter(); }, [] { return Platform::QueryPerformanceFrequency(); }}
  {
  }

  WinGameClock::WinGameClock(Counter counter) : m_counter(std::move(counter)) {}

  void WinGameClock::Init()
  {
    m_maxDelta = 0.5f;
    const int64_t frequency = m_counter.frequency ? m_counter.frequency() : 0;
    // At 1000 counts per second, a start of 1000 and a count of 2500 make Now return 1.5. A
    // frequency of zero or less leaves the factor at 0, so Now stays at 0 instead of dividing by
    // zero.
    m_secondsPerCount = frequency > 0 ? 1.0 / static_cast<double>(frequency) : 0.0;
    m_startCount = m_counter.count ? m_counter.count() : 0;
  }

  double WinGameClock::Now()
  {
    const int64_t count = m_counter.count ? m_counter.count() : m_startCount;
    return static_cast<double>(count - m_startCount) * m_secondsPerCount;
  }

  void WinGameClock::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<WinGameClock>(meta).Base<GameClock>().Allocator().Copier().Register();
  }
}
