#pragma once
// Headless doubles of the Os layer: a performance counter that tests advance by hand, a local
// clock that shows a set time, and a directory watch whose changes tests inject.
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Os.h"

namespace Platform
{
  // Stands still until advanced.
  class FakePerformanceCounter final : public PerformanceCounter
  {
  public:
    explicit FakePerformanceCounter(int64_t frequency = 1000000000, int64_t start = 0)
      : m_frequency(frequency), m_count(start)
    {
    }
    int64_t Count() override { return m_count; }
    int64_t Frequency() override { return m_frequency; }
    void Advance(int64_t counts) { m_count += counts; }
    void AdvanceSeconds(double seconds) { m_count += static_cast<int64_t>(seconds * static_cast<double>(m_frequency)); }

  private:
    int64_t m_frequency;
    int64_t m_count;
  };

  // Shows the date and time a test set.
  class FixedLocalClock final : public LocalClock
  {
  public:
    explicit FixedLocalClock(LocalDateTime time) : m_time(time) {}
    LocalDateTime Now() override { return m_time; }
    void Set(LocalDateTime time) { m_time = time; }

  private:
    LocalDateTime m_time;
  };

  // Reports exactly the changes a test injected since the last poll.
  class FakeDirectoryWatch final : public DirectoryWatch
  {
  public:
    void Inject(const std::string& path) { m_pending.push_back(path); }
    std::vector<std::string> Poll() override;

  private:
    std::vector<std::string> m_pending;
  };
}
