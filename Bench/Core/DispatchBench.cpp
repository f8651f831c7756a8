// Immediate dispatch of a named event to one native handler, beside the plain peer a game
// would otherwise write: a std::unordered_map from std::string names to std::function lists.
// Both handlers do the same work. Allocations per dispatch are counted for both, on the engine
// allocator and on the standard heap.
#include <benchmark/benchmark.h>
#include "Support/StringLookup.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/BaseEvent.h"
#include "Core/ConnectMember.h"
#include "Core/EventDispatcher.h"
#include "Core/Object.h"
#include "Meta/MetaData.h"
#include "Utilities/Allocator.h"
#include "Utilities/CountingAllocator.h"

namespace
{
  using namespace Glimmerfen;

  // Heap allocations made while a measured loop runs.
  std::atomic<bool> g_countingHeap{false};
  std::atomic<long> g_heapAllocations{0};
}

// The replacement pair hands malloc's memory to free; the compiler cannot see that new and
// delete here are that pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
  if (g_countingHeap.load(std::memory_order_relaxed))
    g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size ? size : 1))
    return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { ::operator delete(memory); }
#pragma GCC diagnostic pop

namespace
{
  class Counters
  {
  public:
    Counters() { g_heapAllocations = 0; g_countingHeap = true; }
    void Report(benchmark::State& state)
    {
      g_countingHeap = false;
      const double n = static_cast<double>(state.iterations());
      state.counters["engine_allocs/dispatch"] = static_cast<double>(m_engine.Allocations()) / n;
      state.counters["heap_allocs/dispatch"] = static_cast<double>(g_heapAllocations.load()) / n;
    }

  private:
    CountingAllocator m_engine;
  };

  // An event with a type record of its own, so the dispatch does not report a missing one.
  MetaData& BenchEventMeta()
  {
    static MetaData meta("DispatchBenchEvent");
    return meta;
  }

  struct Listener : Object
  {
    long hits = 0;
    void OnEvent(BaseEvent* event)
    {
      ++hits;
      benchmark::DoNotOptimize(event);
    }
  };

  void EngineDispatchToOneHandler(benchmark::State& state)
  {
    Object sender;
    Listener listener;
    const HashString name("CollisionStarted");
    ConnectMember(&sender, name, &listener, &Listener::OnEvent);
    BaseEvent event(&BenchEventMeta());
    Counters counters;
    for (auto _ : state)
      sender.DispatchEvent(name, &event, 0.0f);
    counters.Report(state);
    if (listener.hits != static_cast<long>(state.iterations()))
      state.SkipWithError("handler not reached on every dispatch");
    state.SetLabel("engine: HashString name kept by the sender");
  }
  BENCHMARK(EngineDispatchToOneHandler);

  // The dispatcher alone, as the peer's map is: no routing through the sending object.
  void EngineDispatcherToOneHandler(benchmark::State& state)
  {
    Object sender;
    Listener listener;
    const HashString name("CollisionStarted");
    ConnectMember(&sender, name, &listener, &Listener::OnEvent);
    EventDispatcher* dispatcher = sender.GetDispatcher();
    BaseEvent event(&BenchEventMeta());
    Counters counters;
    for (auto _ : state)
      dispatcher->Dispatch(name, &event, 0.0f);
    counters.Report(state);
    if (listener.hits != static_cast<long>(state.iterations()))
      state.SkipWithError("handler not reached on every dispatch");
    state.SetLabel("engine: EventDispatcher::Dispatch, HashString name kept by the sender");
  }
  BENCHMARK(EngineDispatcherToOneHandler);

  void EngineDispatchNamedFromText(benchmark::State& state)
  {
    Object sender;
    Listener listener;
    ConnectMember(&sender, HashString("CollisionStarted"), &listener, &Listener::OnEvent);
    BaseEvent event(&BenchEventMeta());
    Counters counters;
    for (auto _ : state)
      sender.DispatchEvent(HashString("CollisionStarted"), &event, 0.0f);
    counters.Report(state);
    if (listener.hits != static_cast<long>(state.iterations()))
      state.SkipWithError("handler not reached on every dispatch");
    state.SetLabel("engine: name interned from its text at every send");
  }
  BENCHMARK(EngineDispatchNamedFromText);

  void PeerStringMapDispatchToOneHandler(benchmark::State& state)
  {
    std::unordered_map<std::string, std::vector<std::function<void(BaseEvent*)>>> handlers;
    Listener listener;
    handlers["CollisionStarted"].push_back([&listener](BaseEvent* e) { listener.OnEvent(e); });
    const std::string name("CollisionStarted");
    BaseEvent event(&BenchEventMeta());
    Counters counters;
    for (auto _ : state)
    {
      auto found = handlers.find(name);
      if (found != handlers.end())
        for (auto& handler : found->second)
          handler(&event);
    }
    counters.Report(state);
    if (listener.hits != static_cast<long>(state.iterations()))
      state.SkipWithError("handler not reached on every dispatch");
    state.SetLabel("peer: std::string name kept by the sender");
  }
  BENCHMARK(PeerStringMapDispatchToOneHandler);

  // A sender that many names are connected on, as a space is: the peer's map then hashes the
  // name instead of comparing it with the one key it holds. The same names and one handler each
  // on both sides; the dispatched name is one of them.
  constexpr int kManyNames = 64;
  std::string ManyName(int i) { return "GameplayEventNumber" + std::to_string(i); }

  void EngineDispatchAmongManyNames(benchmark::State& state)
  {
    Object sender;
    Listener listener;
    for (int i = 0; i < kManyNames; ++i)
      ConnectMember(&sender, HashString(ManyName(i).c_str()), &listener, &Listener::OnEvent);
    const HashString name(ManyName(kManyNames / 2).c_str());
    BaseEvent event(&BenchEventMeta());
    Counters counters;
    for (auto _ : state)
      sender.DispatchEvent(name, &event, 0.0f);
    counters.Report(state);
    if (listener.hits != static_cast<long>(state.iterations()))
      state.SkipWithError("handler not reached on every dispatch");
    state.SetLabel("engine: 64 names connected, HashString name kept by the sender");
  }
  BENCHMARK(EngineDispatchAmongManyNames);

  void PeerStringMapDispatchAmongManyNames(benchmark::State& state)
  {
    std::unordered_map<std::string, std::vector<std::function<void(BaseEvent*)>>> handlers;
    Listener listener;
    for (int i = 0; i < kManyNames; ++i)
      handlers[ManyName(i)].push_back([&listener](BaseEvent* e) { listener.OnEvent(e); });
    const std::string name(ManyName(kManyNames / 2));
    BaseEvent event(&BenchEventMeta());
    Counters counters;
    for (auto _ : state)
    {
      auto found = handlers.find(name);
      if (found != handlers.end())
        for (auto& handler : found->second)
          handler(&event);
    }
    counters.Report(state);
    if (listener.hits != static_cast<long>(state.iterations()))
      state.SkipWithError("handler not reached on every dispatch");
    state.SetLabel("peer: 64 names in the map, std::string name kept by the sender");
  }
  BENCHMARK(PeerStringMapDispatchAmongManyNames);

  // The peer as a sender with a literal name calls it: looked up from the text by heterogeneous
  // lookup, without building a std::string per dispatch.
  void PeerStringMapDispatchNamedFromText(benchmark::State& state)
  {
    BenchSupport::StringMap<std::vector<std::function<void(BaseEvent*)>>> handlers;
    Listener listener;
    handlers["CollisionStarted"].push_back([&listener](BaseEvent* e) { listener.OnEvent(e); });
    BaseEvent event(&BenchEventMeta());
    Counters counters;
    for (auto _ : state)
    {
      auto found = handlers.find(std::string_view("CollisionStarted"));
      if (found != handlers.end())
        for (auto& handler : found->second)
          handler(&event);
    }
    counters.Report(state);
    if (listener.hits != static_cast<long>(state.iterations()))
      state.SkipWithError("handler not reached on every dispatch");
    state.SetLabel("peer: looked up from the text at every send");
  }
  BENCHMARK(PeerStringMapDispatchNamedFromText);
}
