// Reading a float property and calling a one-argument method through reflection, beside the
// same work through std::function in the same run. The reflected forms are measured twice: with
// the member looked up by name in the type's MetaData on every call (as a script attribute
// access does), and with the member record looked up once.
#include <benchmark/benchmark.h>

#include <functional>

#include "Meta/BasicTypes.h"
#include "Meta/MetaFunction.h"
#include "Meta/MetaRegistration.h"
#include "Meta/MetaTypes.h"
#include "Meta/PropertyHolder.h"
#include "Meta/TypeBuilder.h"
#include "Meta/Variant.h"
#include "Support/BenchRun.h"
#include "Utilities/HashString.h"

using namespace Glimmerfen;

namespace
{
  // Both sides of the comparison run these same two member functions, so the timings differ by the
  // way the call is made and not by the work done.
  struct Lamp
  {
    float m_brightness = 0.75f;
    float GetBrightness() const { return m_brightness; }
    // The added 0.01 keeps repeated calls from shrinking the value towards zero and into slow
    // denormal floats. With a factor of 0.5 it goes 0.75, 0.385, 0.2025 and settles near 0.02.
    void Dim(float factor) { m_brightness = m_brightness * factor + 0.01f; }

    static void RegisterMeta(MetaData& meta)
    {
      // The strings "Brightness" and "Dim" are the keys the benchmarks pass to GetMember. Nothing
      // checks them at compile time, so a rename has to be made in both places.
      Meta::TypeBuilder<Lamp>(meta)
          .Allocator()
          .Copier()
          .ReadOnlyProperty<&Lamp::GetBrightness>("Brightness", "GetBrightness")
          .Method<&Lamp::Dim>("Dim")
          .Register();
    }
  };

  const std::vector<MetaListEntry> kTypes = JoinMetaTypeLists({MetaTypes()}, {MetaEntry<Lamp>("Lamp")});

  // ---- peer: std::function ----

  void StdFunctionPropertyRead(benchmark::State& state)
  {
    Lamp lamp;
    std::function<float(const Lamp&)> getter = &Lamp::GetBrightness;
    // Hides the stored target from the compiler, which could otherwise see through the
    // std::function and inline the getter.
    benchmark::DoNotOptimize(getter);
    for (auto _ : state)
    {
      // Letting the address escape makes the compiler assume the lamp may have changed, so the
      // brightness is loaded again in each iteration.
      benchmark::DoNotOptimize(&lamp);
      float value = getter(lamp);
      benchmark::DoNotOptimize(value);
    }
  }
  BENCHMARK(StdFunctionPropertyRead);

  void StdFunctionMethodCall(benchmark::State& state)
  {
    Lamp lamp;
    std::function<void(Lamp&, float)> dim = &Lamp::Dim;
    benchmark::DoNotOptimize(dim);
    float factor = 0.5f;
    for (auto _ : state)
    {
      benchmark::DoNotOptimize(factor);
      dim(lamp, factor);
      benchmark::DoNotOptimize(lamp);
    }
  }
  BENCHMARK(StdFunctionMethodCall);

  // ---- reflection ----

  float ReadBrightness(const Meta::PropertyRecord& property, Lamp& lamp)
  {
    // A fresh Variant per read, so its construction and destruction count towards the reflected
    // time, as does the conversion back to float. The getter takes no arguments, hence the null
    // array and count of 0.
    Variant result;
    property.m_getter.Invoke(result, &lamp, nullptr, 0);
    return VariantRef(static_cast<const Variant&>(result)).NumberConvert<float>();
  }

  void ReflectedPropertyReadByName(benchmark::State& state)
  {
    Lamp lamp;
    MetaData* meta = GetMeta<Lamp>();
    // Built before the loop: the timing covers the lookup by name but not making the HashString
    // from text.
    const HashString name("Brightness");
    for (auto _ : state)
    {
      benchmark::DoNotOptimize(&lamp);
      // The cast is unchecked and holds because "Brightness" was registered as a property; a
      // method's name would need FunctionRecord, as in the Dim benchmarks.
      const auto* property = static_cast<const Meta::PropertyRecord*>(meta->GetMember(name));
      float value = ReadBrightness(*property, lamp);
      benchmark::DoNotOptimize(value);
    }
  }
  BENCHMARK(ReflectedPropertyReadByName);

  void ReflectedPropertyReadCachedRecord(benchmark::State& state)
  {
    Lamp lamp;
    // With the lookup moved out of the loop, the gap to the by-name benchmark is the cost of
    // GetMember.
    const auto* property = static_cast<const Meta::PropertyRecord*>(GetMeta<Lamp>()->GetMember("Brightness"));
    for (auto _ : state)
    {
      benchmark::DoNotOptimize(&lamp);
      float value = ReadBrightness(*property, lamp);
      benchmark::DoNotOptimize(value);
    }
  }
  BENCHMARK(ReflectedPropertyReadCachedRecord);

  void ReflectedMethodCallByName(benchmark::State& state)
  {
    Lamp lamp;
    MetaData* meta = GetMeta<Lamp>();
    const HashString name("Dim");
    float factor = 0.5f;
    for (auto _ : state)
    {
      benchmark::DoNotOptimize(factor);
      const auto* function = static_cast<const Meta::FunctionRecord*>(meta->GetMember(name));
      VariantRef arg = VariantRef::Of(factor);
      Variant result;
      // The single argument goes in as an array of one, so the count must stay in step with it.
      // Dim returns nothing, but Invoke is still handed a result to fill.
      function->m_function.Invoke(result, &lamp, &arg, 1);
      benchmark::DoNotOptimize(lamp);
    }
  }
  BENCHMARK(ReflectedMethodCallByName);

  void ReflectedMethodCallCachedRecord(benchmark::State& state)
  {
    Lamp lamp;
    const auto* function = static_cast<const Meta::FunctionRecord*>(GetMeta<Lamp>()->GetMember("Dim"));
    float factor = 0.5f;
    for (auto _ : state)
    {
      benchmark::DoNotOptimize(factor);
      VariantRef arg = VariantRef::Of(factor);
      Variant result;
      function->m_function.Invoke(result, &lamp, &arg, 1);
      benchmark::DoNotOptimize(lamp);
    }
  }
  BENCHMARK(ReflectedMethodCallCachedRecord);
}

int main(int argc, char** argv)
{
  return GfBench::RunBenchmarks(argc, argv, {kTypes});
}
