/*
 * Clock, sleep, working directory and local time over POSIX calls. The performance counter and the
 * local time each go through a replaceable pointer that is borrowed, not owned, so an installed
 * object must outlive its use. The sleeps and MonotonicNanoseconds ignore those replacements.
 */
#include "Platform/Os.h"

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>


namespace Platform
{
  namespace
  {
    PerformanceCounter* g_counter = nullptr;
    LocalClock* g_localClock = nullptr;
  }

  int64_t MonotonicNanoseconds()
  {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  }

  // Count and frequency test the same pointer, so they describe the same source as long as it is
  // not switched between the calls.
  int64_t QueryPerformanceCounter() { return g_counter ? g_counter->Count() : MonotonicNanoseconds(); }
  int64_t QueryPerformanceFrequency() { return g_counter ? g_counter->Frequency() : 1000000000; }
  void SetPerformanceCounter(PerformanceCounter* counter) { g_counter = counter; }

  void Sleep(unsigned milliseconds)
  {
    if (milliseconds == 0)
    {
      sched_yield();
      return;
    }
    // Nanoseconds must stay below one second: 1500 ms becomes 1 s and 500000000 ns. An interrupted
    // nanosleep writes back the time left, which the loop then sleeps.
    timespec remaining{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR)
    {
    }
  }

  void SleepUntil(int64_t monotonicNanoseconds)
  {
    const timespec deadline{static_cast<time_t>(monotonicNanoseconds / 1000000000),
                            static_cast<long>(monotonicNanoseconds % 1000000000)};
    // The deadline is absolute, so an interrupted sleep simply resumes toward it.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR)
    {
    }
  }

  std::string GetCurrentDirectory()
  {
    std::string path(256, '\0');
    // ERANGE means the buffer was too small, so it doubles; other errors give an empty string.
    while (getcwd(path.data(), path.size()) == nullptr)
    {
      if (errno != ERANGE)
        return std::string();
      path.resize(path.size() * 2);
    }
    path.resize(std::char_traits<char>::length(path.c_str()));
    return path;
  }

  void SetLocalClock(LocalClock* clock) { g_localClock = clock; }

  LocalDateTime GetLocalDateTime()
  {
    if (g_localClock)
      return g_localClock->Now();
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
  }
}
