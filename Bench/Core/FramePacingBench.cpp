// What the frame cap costs while the game idles: 600 frames with no work in them, held to the
// engine's frame length by the Core's wait over the game clock. Beside it, the plain loop a
// careful programmer writes: std::this_thread::sleep_until a steady_clock deadline.
//
// Counters: CPU time per frame (process time, user and system) and the frame lengths' mean and
// 99th percentile of their distance from 1/60 s. One iteration is 600 frames, about 10 s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>
#include <vector>

#include "Core/FramePacing.h"
#include "Core/WinGameClock.h"

using namespace Glimmerfen;

namespace
{
  constexpr int kFrames = 600;

  void Report(benchmark::State& state, double cpuSeconds, std::vector<double>& lengths)
  {
    double sum = 0;
    for (double length : lengths)
      sum += length;
    std::vector<double> errors;
    for (double length : lengths)
      errors.push_back(std::fabs(length - 1.0 / 60.0));
    std::sort(errors.begin(), errors.end());
    state.counters["cpu_ms_per_frame"] = cpuSeconds * 1e3 / static_cast<double>(lengths.size());
    state.counters["mean_frame_ms"] = sum * 1e3 / static_cast<double>(lengths.size());
    state.counters["p99_off_60Hz_ms"] = errors[errors.size() * 99 / 100] * 1e3;
  }

  // The Core's frame cap: the frame starts at the clock's Now and is held to its length.
  void EngineFrameCap(benchmark::State& state)
  {
    WinGameClock clock;
    clock.Init();
    FrameWait& wait = GetSleepingFrameWait();
    for (auto _ : state)
    {
      std::vector<double> lengths;
      const std::clock_t cpuStart = std::clock();
      double frameStart = clock.Now();
      for (int frame = 0; frame < kFrames; ++frame)
      {
        HoldFrame(frameStart, [&clock] { return clock.Now(); }, wait);
        const double next = clock.Now();
        lengths.push_back(next - frameStart);
        frameStart = next;
      }
      Report(state, static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC, lengths);
    }
  }

  void PlainSleepUntil(benchmark::State& state)
  {
    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kMinFrameSeconds));
    for (auto _ : state)
    {
      std::vector<double> lengths;
      const std::clock_t cpuStart = std::clock();
      Clock::time_point frameStart = Clock::now();
      for (int k = 0; k < kFrames; ++k)
      {
        std::this_thread::sleep_until(frameStart + frame);
        const Clock::time_point next = Clock::now();
        lengths.push_back(std::chrono::duration<double>(next - frameStart).count());
        frameStart = next;
      }
      Report(state, static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC, lengths);
    }
  }
}

BENCHMARK(EngineFrameCap)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainSleepUntil)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
