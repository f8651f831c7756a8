// Resolving an object handle (a slot-map index checked against its version) beside a hash-map
// lookup from a 64-bit id to the object, the usual alternative.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Core/Object.h"

namespace
{
  using namespace Glimmerfen;

  // Must stay a power of two, because the loops below wrap their index with a mask of kObjects -
  // 1.
  constexpr int kObjects = 1024;

  // Every object outlives the timed loop, so this measures resolving handles whose objects still
  // exist, one per iteration.
  void ResolveLiveHandles(benchmark::State& state)
  {
    std::vector<Object*> objects;
    std::vector<ObjectHandle> handles;
    for (int i = 0; i < kObjects; ++i)
    {
      objects.push_back(GF_NEW(Object)());
      handles.push_back(objects.back()->GetHandle());
    }
    std::size_t i = 0;
    for (auto _ : state)
    {
      Object* object = handles[i].operator->();
      benchmark::DoNotOptimize(object);
      // Wraps without a division or branch: after 1023, 1024 & 1023 gives 0. With a count of 1000
      // the mask would skip some entries.
      i = (i + 1) & (kObjects - 1);
    }
    // Checked once after timing, so the comparison adds nothing to the measured cost.
    if (handles[0].operator->() != objects[0])
      state.SkipWithError("handle resolved to another object");
    for (Object* object : objects)
      GF_DELETE(object);
    state.SetLabel("engine: ObjectHandle::operator->");
  }
  BENCHMARK(ResolveLiveHandles);

  void CheckStaleHandles(benchmark::State& state)
  {
    std::vector<ObjectHandle> handles;
    for (int i = 0; i < kObjects; ++i)
    {
      Object* object = GF_NEW(Object)();
      handles.push_back(object->GetHandle());
      // The handle was copied out first, so it outlives its object and the loop below tests only
      // handles to deleted objects.
      GF_DELETE(object);
    }
    std::size_t i = 0;
    for (auto _ : state)
    {
      benchmark::DoNotOptimize(handles[i].IsValid());
      i = (i + 1) & (kObjects - 1);
    }
    state.SetLabel("engine: ObjectHandle::IsValid on freed slots");
  }
  BENCHMARK(CheckStaleHandles);

  void PeerHashMapLookup(benchmark::State& state)
  {
    std::vector<Object*> objects;
    std::unordered_map<uint64_t, Object*> table;
    std::vector<uint64_t> ids;
    for (int i = 0; i < kObjects; ++i)
    {
      objects.push_back(GF_NEW(Object)());
      // The handle's own slot value is the key, so both sides look up the same kind of id in
      // creation order.
      ids.push_back(objects.back()->GetHandle().GetSlotHandle());
      table.emplace(ids.back(), objects.back());
    }
    std::size_t i = 0;
    for (auto _ : state)
    {
      auto found = table.find(ids[i]);
      // A miss becomes null instead of dereferencing the end iterator.
      Object* object = found == table.end() ? nullptr : found->second;
      benchmark::DoNotOptimize(object);
      i = (i + 1) & (kObjects - 1);
    }
    for (Object* object : objects)
      GF_DELETE(object);
    state.SetLabel("peer: std::unordered_map<uint64_t, Object*>::find");
  }
  BENCHMARK(PeerHashMapLookup);
}
