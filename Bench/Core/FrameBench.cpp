// The Core's own cost of one frame, pacing left out: an empty level, and a level of 1,000 game
// objects each with one component that does its per-frame work on "OnUpdate". Beside it, the same
// work driven by a plain frame loop: handlers looked up by name in a std::unordered_map of
// std::function lists, the usual hand-written alternative.
//
// The frame cap's wait moves the clock's offset to the frame's end instead of sleeping, so each
// iteration is one frame of engine work.
#include <benchmark/benchmark.h>
#include "Support/StringLookup.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/Component.h"
#include "Core/ConnectMember.h"
#include "Core/Core.h"
#include "Core/CoreEvents.h"
#include "Core/DataBank.h"
#include "Core/EventDispatcher.h"
#include "Core/Factory.h"
#include "Core/FramePacing.h"
#include "Core/GameClock.h"
#include "Core/GameObjectComposition.h"
#include "Core/Space.h"
#include "Core/SubSystem.h"
#include "Core/WinGameClock.h"
#include "Meta/MetaData.h"
#include "Meta/MetaType.h"
#include "Meta/TypeBuilder.h"
#include "Platform/Os.h"
#include "Utilities/Allocator.h"

using namespace Glimmerfen;

namespace
{
  // Turns its object a little each frame.
  class Spinner : public Component
  {
  public:
    Spinner() { SetMeta(Glimmerfen::GetMeta<Spinner>()); }
    uint32_t GetTypeCode() override { return FourCC("spin"); }
    void OnUpdate(UpdateEvent* event) { m_angle = std::fmod(m_angle + m_rate * event->dt, 360.0f); }
    static void RegisterMeta(MetaData& meta)
    {
      Meta::TypeBuilder<Spinner>(meta).Base<Component>().Component().Allocator().Register();
    }

    float m_angle = 0.0f;
    float m_rate = 90.0f;

  protected:
    void vInit() override
    {
      if (Space* space = GetSpaceObject())
        ConnectMember(static_cast<Object*>(space), "OnUpdate", this, &Spinner::OnUpdate);
    }
  };

  // The benchmark program's main registers the types its other benchmarks need; the frame needs a
  // few more, added here once for the rest of the process.
  template <typename T>
  void EnsureRegistered(const char* name)
  {
    if (MetaType<T>::Get())
      return;
    MetaData* meta = GF_NEW(MetaData)(name);
    *MetaType<T>::GetSlot() = meta;
    T::RegisterMeta(*meta);
  }

  void EnsureFrameTypes()
  {
    EnsureRegistered<GameClock>("GameClock");
    EnsureRegistered<WinGameClock>("WinGameClock");
    EnsureRegistered<UpdateEvent>("UpdateEvent");
    EnsureRegistered<FrameChangeEvent>("FrameChangeEvent");
    EnsureRegistered<CoreInitializationEvent>("CoreInitializationEvent");
    EnsureRegistered<CoreUpdateMsgPerformanceEvent>("CoreUpdateMsgPerformanceEvent");
    EnsureRegistered<DatabankChangeEvent>("DatabankChangeEvent");
    EnsureRegistered<LevelStartedEvent>("LevelStartedEvent");
    EnsureRegistered<SubSystem>("SubSystem");
    EnsureRegistered<Core>("Core");
    EnsureRegistered<Spinner>("Spinner");
  }

  // The real counter, plus an offset the frame wait moves forward instead of sleeping.
  int64_t g_offset = 0;

  struct SkipWait final : FrameWait
  {
    void Wait(double remainingSeconds) override
    {
      g_offset += static_cast<int64_t>(std::ceil(remainingSeconds * static_cast<double>(Platform::QueryPerformanceFrequency())));
    }
  };

  void EngineFrame(benchmark::State& state)
  {
    EnsureFrameTypes();
    const int objects = static_cast<int>(state.range(0));
    SkipWait wait;
    Core* core = GF_NEW(Core)();
    WinGameClock* clock = GF_NEW(WinGameClock)(WinGameClock::Counter{
        [] { return Platform::QueryPerformanceCounter() + g_offset; }, [] { return Platform::QueryPerformanceFrequency(); }});
    core->SetGameClock(clock);
    core->SetFrameWait(&wait);
    Factory* factory = GF_NEW(Factory)();
    GetMeta<Factory>()->InstanceToHandle(factory);
    core->AddSuperSystem(factory);
    factory->StartUp(ObjectHandle());
    const ObjectHandle levelHandle = factory->CreateSpace("LevelSpace");
    Space* level = static_cast<Space*>(levelHandle.Get());
    for (int i = 0; i < objects; ++i)
    {
      GameObjectComposition* object = GF_NEW(GameObjectComposition)();
      object->SetMeta(GetMeta<GameObjectComposition>());
      object->SetSpace(levelHandle);
      Spinner* spinner = GF_NEW(Spinner)();
      object->AddChild(spinner);
      spinner->SetSpace(levelHandle);
      level->AddChild(object);
      object->Init();
    }
    clock->Initialize();

    for (auto _ : state)
      core->Run();

    state.SetItemsProcessed(state.iterations());
    // Every initialised object's dispatcher counts its delayed events down on "OnUpdate" too.
    state.counters["OnUpdate handlers"] = static_cast<double>(level->GetDispatcher()->GetHandlerCount("OnUpdate"));
    state.SetLabel("items = frames");
    core->ShutDown();
  }
  BENCHMARK(EngineFrame)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

  // The same frame by hand: the four frame events looked up by name each frame, the update
  // handlers called through std::function.
  void PlainFrameLoop(benchmark::State& state)
  {
    const int objects = static_cast<int>(state.range(0));
    BenchSupport::StringMap<std::vector<std::function<void(float)>>> handlers;
    std::vector<float> angles(static_cast<std::size_t>(objects), 0.0f);
    const float rate = 90.0f;
    for (int i = 0; i < objects; ++i)
      handlers["OnUpdate"].push_back([&angles, i, rate](float dt) {
        angles[static_cast<std::size_t>(i)] = std::fmod(angles[static_cast<std::size_t>(i)] + rate * dt, 360.0f);
      });
    handlers["OnUpdate"];
    handlers["OnStartOfFrame"];
    handlers["CoreUpdateMsgPerformance"];
    handlers["OnEndOfFrame"];
    const char* const frameEvents[] = {"OnStartOfFrame", "OnUpdate", "CoreUpdateMsgPerformance", "OnEndOfFrame"};
    int64_t previous = Platform::QueryPerformanceCounter();
    const double secondsPerCount = 1.0 / static_cast<double>(Platform::QueryPerformanceFrequency());

    for (auto _ : state)
    {
      const int64_t now = Platform::QueryPerformanceCounter();
      const float dt = std::min(static_cast<float>(static_cast<double>(now - previous) * secondsPerCount), 0.5f);
      previous = now;
      for (const char* name : frameEvents)
        for (const auto& handler : handlers.find(std::string_view(name))->second)
          handler(dt);
      benchmark::DoNotOptimize(angles.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("items = frames");
  }
  BENCHMARK(PlainFrameLoop)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);
}
