// Benchmarks run with the engine allocator published, as the engine runs.
#include <benchmark/benchmark.h>

#include "Utilities/EngineAllocator.h"
#include "Utilities/HashString.h"

int main(int argc, char** argv)
{
  auto* allocator = new Glimmerfen::EngineAllocator();
  Glimmerfen::SetGlobalAllocator(allocator);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Glimmerfen::ReleaseHashStrings();
  delete allocator;
  return 0;
}
