// Interning a name the table already holds, and comparing names, beside std::string.
#include <benchmark/benchmark.h>
#include "Support/StringLookup.h"

#include <string>
#include <unordered_set>
#include <vector>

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

  // The peer: finding the same name in a std::unordered_set<std::string> from a C string, by
  // heterogeneous lookup (no std::string is built).
  void BM_StdStringSetFindExisting(benchmark::State& state)
  {
    BenchSupport::StringSet names{kName};
    const char* volatile text = kName;
    for (auto _ : state)
    {
      auto found = names.find(std::string_view(text));
      benchmark::DoNotOptimize(found);
    }
  }

  // 64 comparisons a round: each name against the same name and against a near miss that
  // differs only in its last character, so std::string must read the whole text.
  constexpr int kNames = 32;

  // 18 characters.
  std::string NameText(int i, char last) { return "PhysicsComponen" + std::to_string(10 + i) + last; }

  template <typename Name>
  void Compare(benchmark::State& state, const std::vector<Name>& names, const std::vector<Name>& same,
               const std::vector<Name>& near)
  {
    for (auto _ : state)
    {
      int equal = 0;
      for (int i = 0; i < kNames; ++i)
      {
        equal += names[i] == same[i];
        equal += names[i] == near[i];
      }
      benchmark::DoNotOptimize(equal);
    }
    state.SetItemsProcessed(state.iterations() * kNames * 2);
  }

  void BM_HashStringCompare(benchmark::State& state)
  {
    std::vector<Glimmerfen::HashString> names, same, near;
    for (int i = 0; i < kNames; ++i)
    {
      names.emplace_back(NameText(i, 'X').c_str());
      same.emplace_back(NameText(i, 'X').c_str());
      near.emplace_back(NameText(i, 'Y').c_str());
    }
    Compare(state, names, same, near);
  }

  void BM_StdStringCompare(benchmark::State& state)
  {
    std::vector<std::string> names, same, near;
    for (int i = 0; i < kNames; ++i)
    {
      names.push_back(NameText(i, 'X'));
      same.push_back(NameText(i, 'X'));
      near.push_back(NameText(i, 'Y'));
    }
    Compare(state, names, same, near);
  }
}

BENCHMARK(BM_HashStringInternExisting);
BENCHMARK(BM_StdStringSetFindExisting);
BENCHMARK(BM_HashStringCompare);
BENCHMARK(BM_StdStringCompare);
