/*
 * Wraps a benchmark run in engine setup and teardown, with the allocator published before anything
 * else starts.
 */
#include "Support/BenchRun.h"

#include <benchmark/benchmark.h>

#include "Utilities/EngineAllocator.h"
#include "Utilities/HashString.h"

namespace GfBench
{
  int RunBenchmarks(int argc, char** argv, const RunSetup& setup)
  {
    auto* allocator = new Glimmerfen::EngineAllocator();
    Glimmerfen::SetGlobalAllocator(allocator);
    benchmark::Initialize(&argc, argv);
    // Nothing has been started yet, so a bad argument can leave without the teardown below.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
      return 1;
    if (!setup.types.empty())
      Glimmerfen::RegisterMetaTypes(setup.types);
    if (setup.start)
      setup.start();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (setup.stop)
      setup.stop();
    // Skipped for a program that passes no types and registers its own in start.
    if (!setup.types.empty())
      Glimmerfen::ReleaseMetaTypes();
    Glimmerfen::ReleaseHashStrings();
    delete allocator;
    return 0;
  }
}
