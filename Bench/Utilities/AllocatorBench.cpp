// The pools beside glibc's malloc/free on the sizes engine objects have: allocate and free at
// once (LIFO), and free at random with 10,000 blocks live.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "Utilities/PoolAllocator.h"

namespace
{
  constexpr std::size_t kLive = 10000;

  // Tells the compiler that the memory behind the pointer is seen from outside, without letting
  // the pointer itself be rewritten.
  inline void EscapeAddress(const void* pointer)
  {
    asm volatile("" : : "r"(pointer) : "memory");
  }

  struct Malloc
  {
    void* Allocate(std::size_t size) { return std::malloc(size); }
    void Free(void* p) { std::free(p); }
  };

  template <typename Allocator>
  void Lifo(benchmark::State& state, Allocator& allocator)
  {
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    for (auto _ : state)
    {
      void* p = allocator.Allocate(size);
      benchmark::DoNotOptimize(p);
      allocator.Free(p);
      benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
  }

  // Each step frees one of 10,000 live blocks chosen at random and allocates its replacement.
  template <typename Allocator>
  void RandomFree(benchmark::State& state, Allocator& allocator)
  {
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    std::vector<void*> live(kLive);
    for (void*& p : live)
      p = allocator.Allocate(size);
    std::mt19937 random(12345);
    std::vector<uint32_t> order(1 << 16);
    for (uint32_t& index : order)
      index = static_cast<uint32_t>(random() % kLive);
    // The live table escapes, so that both peers really store each new block in it. The escape
    // is input-only: the read-write DoNotOptimize of Google Benchmark 1.7 lets g++ 12 at -O3
    // reload the pointer from a stack slot it never wrote, and the loop frees garbage.
    void** const table = live.data();
    EscapeAddress(table);
    std::size_t step = 0;
    for (auto _ : state)
    {
      void*& slot = table[order[step++ & (order.size() - 1)]];
      allocator.Free(slot);
      void* fresh = allocator.Allocate(size);
      benchmark::DoNotOptimize(fresh);
      slot = fresh;
    }
    for (void* p : live)
      allocator.Free(p);
    state.SetItemsProcessed(state.iterations());
  }

  Glimmerfen::PoolAllocator& Pool()
  {
    static Glimmerfen::PoolAllocator pool;
    return pool;
  }

  void BM_PoolLifo(benchmark::State& state) { Lifo(state, Pool()); }
  void BM_MallocLifo(benchmark::State& state)
  {
    Malloc heap;
    Lifo(state, heap);
  }
  void BM_PoolRandomFree10k(benchmark::State& state) { RandomFree(state, Pool()); }
  void BM_MallocRandomFree10k(benchmark::State& state)
  {
    Malloc heap;
    RandomFree(state, heap);
  }
}

BENCHMARK(BM_PoolLifo)->Arg(12)->Arg(48)->Arg(96);
BENCHMARK(BM_MallocLifo)->Arg(12)->Arg(48)->Arg(96);
BENCHMARK(BM_PoolRandomFree10k)->Arg(12)->Arg(48)->Arg(96);
BENCHMARK(BM_MallocRandomFree10k)->Arg(12)->Arg(48)->Arg(96);
