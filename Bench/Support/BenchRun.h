#pragma once
// The main of the engine's benchmark programs: the benchmarks named on the command line run as
// the engine runs, with the engine allocator published and the program's types registered, and
// everything is torn down in the engine's order (the program's own stop, the types, the strings,
// the allocator last).
#include <span>

#include "Meta/MetaRegistration.h"

namespace GfBench
{
  struct RunSetup
  {
    std::span<const Glimmerfen::MetaListEntry> types;  // registered before the benchmarks run
    void (*start)() = nullptr;  // after the types: what the program brings up of its own
    void (*stop)() = nullptr;   // before the types are released
  };

  int RunBenchmarks(int argc, char** argv, const RunSetup& setup = {});
}
