// The script benchmarks run with the engine allocator published, reflection registered and the
// interpreter started, as the game runs; everything is torn down in the engine's order.
#include <benchmark/benchmark.h>

#include "ScriptBenchEngine.h"
#include "Utilities/EngineAllocator.h"
#include "Utilities/HashString.h"

int main(int argc, char** argv)
{
  auto* allocator = new Glimmerfen::EngineAllocator();
  Glimmerfen::SetGlobalAllocator(allocator);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  ScriptBench::StartEngine();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ScriptBench::StopEngine();
  Glimmerfen::ReleaseHashStrings();
  delete allocator;
  return 0;
}
