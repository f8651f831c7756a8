// The script benchmarks run with reflection registered and the interpreter started, as the game
// runs.
#include "ScriptBenchEngine.h"
#include "Support/BenchRun.h"

int main(int argc, char** argv)
{
  return GfBench::RunBenchmarks(argc, argv, {{}, &ScriptBench::StartEngine, &ScriptBench::StopEngine});
}
