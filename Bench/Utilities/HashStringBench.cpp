// Interning a name the table already holds, and comparing names, beside std::string.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_set>

#include "Utilities/HashString.h"

namespace
{
  const char kName[] = "PhysicsComponentXY";  // 18 characters
  static_assert(sizeof(kName) == 19);

  void BM_HashStringInternExisting(benchmark::State& state)
  {
    Glimmerfen::HashString first(kName);
    benchmark::DoNotOptimize(first);
    const char* volatile text = kName;
    for (auto _ : state)
    {
      Glimmerfen::HashString again(text);
      benchmark::DoNotOptimize(again);
    }
  }

  // The peer: finding the same name in a std::unordered_set<std::string> from a C string.
  void BM_StdStringSetFindExisting(benchmark::State& state)
  {
    std::unordered_set<std::string> names{kName};
    const char* volatile text = kName;
    for (auto _ : state)
    {
      auto found = names.find(std::string(text));
      benchmark::DoNotOptimize(found);
    }
  }

  void BM_HashStringCompare(benchmark::State& state)
  {
    Glimmerfen::HashString a(kName);
    Glimmerfen::HashString b(std::string(kName).c_str());
    Glimmerfen::HashString c("PhysicsComponentXZ");
    for (auto _ : state)
    {
      benchmark::DoNotOptimize(a);
      benchmark::DoNotOptimize(b);
      benchmark::DoNotOptimize(c);
      bool same = a == b;
      bool differ = a == c;
      benchmark::DoNotOptimize(same);
      benchmark::DoNotOptimize(differ);
    }
  }

  void BM_StdStringCompare(benchmark::State& state)
  {
    std::string a(kName);
    std::string b(kName);
    std::string c("PhysicsComponentXZ");
    for (auto _ : state)
    {
      benchmark::DoNotOptimize(a);
      benchmark::DoNotOptimize(b);
      benchmark::DoNotOptimize(c);
      bool same = a == b;
      bool differ = a == c;
      benchmark::DoNotOptimize(same);
      benchmark::DoNotOptimize(differ);
    }
  }
}

BENCHMARK(BM_HashStringInternExisting);
BENCHMARK(BM_StdStringSetFindExisting);
BENCHMARK(BM_HashStringCompare);
BENCHMARK(BM_StdStringCompare);
