// Benchmarks run with the engine allocator published, as the engine runs.
#include "Support/BenchRun.h"

int main(int argc, char** argv)
{
  return GfBench::RunBenchmarks(argc, argv);
}
