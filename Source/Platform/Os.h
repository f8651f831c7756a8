#pragma once
// The operating-system services the engine takes: clock, sleep, directories, time, the resource
// tree listing and the directory watch. Real back-end over POSIX and inotify; headless doubles in
// OsHeadless.h for tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{
  // Monotonic performance counter and its frequency in counts per second.
  int64_t QueryPerformanceCounter();
  int64_t QueryPerformanceFrequency();

  // Where QueryPerformanceCounter and QueryPerformanceFrequency read from.
  class PerformanceCounter
  {
  public:
    virtual ~PerformanceCounter() = default;
    virtual int64_t Count() = 0;
    virtual int64_t Frequency() = 0;
  };
  // Installs a counter in place of the monotonic clock (tests: FakePerformanceCounter in
  // OsHeadless.h); null restores the real one.
  void SetPerformanceCounter(PerformanceCounter* counter);
  // The monotonic clock in nanoseconds, whatever counter is installed.
  int64_t MonotonicNanoseconds();

  // Sleeps the given milliseconds; 0 yields the rest of the time slice.
  void Sleep(unsigned milliseconds);
  // Sleeps until MonotonicNanoseconds() has reached the deadline (at once when it has already);
  // never returns early, whatever signals arrive.
  void SleepUntil(int64_t monotonicNanoseconds);

  std::string GetCurrentDirectory();

  struct LocalDateTime
  {
    int year, month, day, hour, minute, second;
  };
  LocalDateTime GetLocalDateTime();
  // Where GetLocalDateTime reads from.
  class LocalClock
  {
  public:
    virtual ~LocalClock() = default;
    virtual LocalDateTime Now() = 0;
  };
  // Installs a clock in place of the system's local time (tests: FixedLocalClock in
  // OsHeadless.h); null restores the real one.
  void SetLocalClock(LocalClock* clock);

  // One entry of a directory listing.
  struct DirEntry
  {
    std::string name;  // bare name
    std::string path;  // path below the listed root, '/'-separated
    bool isDirectory;
    bool isLink = false;  // a symbolic link (a linked folder is not descended into)
  };
  // Every file and folder below root, depth first, each folder's entries sorted by name
  // case-insensitively with ties broken by bytes. Directory links are not followed.
  // Returns false (and no entries) when root cannot be read.
  bool ListTree(const std::string& root, std::vector<DirEntry>& out);

  // Watches every folder of a tree for files that are written, created or renamed into place.
  class DirectoryWatch
  {
  public:
    virtual ~DirectoryWatch() = default;
    // Non-blocking: paths (as given by ListTree, below the root) changed since the last poll.
    virtual std::vector<std::string> Poll() = 0;
  };
  // The inotify watch over root and every folder below it; null when root cannot be watched.
  std::unique_ptr<DirectoryWatch> CreateDirectoryWatch(const std::string& root);
}
