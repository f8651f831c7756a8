#pragma once
// The Core's test fixture: a Core whose clock reads a counter the test drives and whose frame
// wait moves it, with a Factory and "LevelSpace" active, and recording systems and stand-ins for
// the systems above the core (scripting, the bitmap renderer, audio) that it reaches by name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "Core/ConnectMember.h"
#include "Core/Core.h"
#include "Core/CoreEvents.h"
#include "Core/Factory.h"
#include "Core/FramePacing.h"
#include "Core/Space.h"
#include "Core/SubSystem.h"
#include "Core/SuperSystem.h"
#include "Core/SuperSystemGetter.h"
#include "Core/WinGameClock.h"
#include "Meta/MetaRegistration.h"
#include "Meta/TypeBuilder.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace CoreLoopTest
{
  using namespace Glimmerfen;

  using namespace Glimmerfen;

  // What the recording systems and listeners saw, in order; cleared before each test.
  std::vector<std::string>& Log();

  // A super system that logs its phases under its name.
  class RecordingSystem : public SuperSystem
  {
  public:
    explicit RecordingSystem(const char* name) { SetName(name); }
    ~RecordingSystem() override { Log().push_back(std::string(GetName().GetCString()) + " destroyed"); }

    std::vector<float> m_steps;
    ObjectHandle m_configuration;

  protected:
    void Note(const char* phase) { Log().push_back(std::string(GetName().GetCString()) + " " + phase); }
    void vStartUp(ObjectHandle configuration) override
    {
      m_configuration = configuration;
      Note("StartUp");
    }
    void vShutDown() override { Note("ShutDown"); }
    void vStartOfFrame() override { Note("StartOfFrame"); }
    void vUpdate(UpdateEvent* event) override
    {
      m_steps.push_back(event->dt);
      Note("Update");
    }
    void vEndOfFrame() override { Note("EndOfFrame"); }
  };

  // Stands in for the script host above the core: runs nothing, logs each script it is asked for.
  class ScriptingStandIn : public RecordingSystem
  {
  public:
    ScriptingStandIn() : RecordingSystem("ScriptingSuperSystem") { SetMeta(Glimmerfen::GetMeta<ScriptingStandIn>()); }
    void RunScript(HashString name) { Log().push_back(std::string("run ") + name.GetCString()); }

    static void RegisterMeta(MetaData& meta)
    {
      Meta::TypeBuilder<ScriptingStandIn>(meta)
        .Base<SuperSystem>()
        .HandleConverter<SuperSystemHandleConverter<ScriptingStandIn>>()
        .Method<&ScriptingStandIn::RunScript>("RunScript")
        .Register();
    }
  };

  // Stands in for the graphics layer's bitmap renderer, registered as "BitmapRenderSystem".
  class BitmapRendererStandIn : public SubSystem
  {
  public:
    BitmapRendererStandIn() { SetMeta(Glimmerfen::GetMeta<BitmapRendererStandIn>()); }
    float m_fps = -1.0f;
    int m_writes = 0;

    static void RegisterMeta(MetaData& meta)
    {
      Meta::TypeBuilder<BitmapRendererStandIn>(meta)
        .Base<SubSystem>()
        .SubSystem()
        .Member<&BitmapRendererStandIn::m_fps>("m_fps")
        .Register();
    }

  protected:
    void vInit() override {}
    void vDeInit() override {}
    void vUpdate(UpdateEvent*) override {}
  };

  // Stands in for the audio layer: logs the sound events it is asked to post.
  class AudioStandIn : public RecordingSystem
  {
  public:
    AudioStandIn() : RecordingSystem("AudioSuperSystem") { SetMeta(Glimmerfen::GetMeta<AudioStandIn>()); }
    void PlaySoundDirect(HashString event)
    {
      Log().push_back(std::string("sound ") + event.GetCString() + " after " + std::to_string(m_reportsSeen()) + " box(es)");
      if (m_reportInside)
        GF_ERROR("Test::PlaySoundDirect", "the sound engine is unhappy");
    }
    static void RegisterMeta(MetaData& meta)
    {
      Meta::TypeBuilder<AudioStandIn>(meta)
        .Base<SuperSystem>()
        .HandleConverter<SuperSystemHandleConverter<AudioStandIn>>()
        .Method<&AudioStandIn::PlaySoundDirect>("PlaySoundDirect")
        .Register();
    }
    std::function<std::size_t()> m_reportsSeen;
    bool m_reportInside = false;
  };

  // Records the events it is connected for.
  class Listener : public Object
  {
  public:
    void OnUpdate(UpdateEvent* event) { m_updates.push_back(event->dt); }
    void OnStartOfFrame(FrameChangeEvent* event) { Note("OnStartOfFrame", event->kind); }
    void OnEndOfFrame(FrameChangeEvent* event) { Note("OnEndOfFrame", event->kind); }
    void OnPerformance(CoreUpdateMsgPerformanceEvent* event) { m_performance.push_back(event->m_scale); }
    void OnStartUp(CoreInitializationEvent* event)
    {
      Log().push_back("OnStartUp");
      m_configuration = event->config;
      m_kinds.push_back(event->kind);
    }
    void OnShutDown(CoreInitializationEvent* event)
    {
      Log().push_back("OnShutDown");
      m_kinds.push_back(event->kind);
    }

    std::vector<float> m_updates;
    std::vector<float> m_performance;
    std::vector<int> m_kinds;
    ObjectHandle m_configuration;

  private:
    void Note(const char* name, int kind) { Log().push_back(std::string(name) + " " + std::to_string(kind)); }
  };

  // The counter the clock reads, in nanoseconds; the frame wait moves it to the frame's end.
  struct TestTime
  {
    int64_t count = 0;
    void Advance(double seconds) { count += static_cast<int64_t>(std::llround(seconds * 1e9)); }
    double Seconds() const { return static_cast<double>(count) * 1e-9; }
  };

  // Makes each frame's "OnUpdate" take the frame's work time on the counter.
  class Worker : public Object
  {
  public:
    Worker(TestTime& time, const double& work) : m_time(time), m_work(work) {}
    void OnUpdate(UpdateEvent*) { m_time.Advance(m_work); }

  private:
    TestTime& m_time;
    const double& m_work;
  };

  struct MovingWait final : FrameWait
  {
    explicit MovingWait(TestTime& time) : m_time(time) {}
    void Wait(double remainingSeconds) override
    {
      ++m_waits;
      m_time.count += static_cast<int64_t>(std::ceil(remainingSeconds * 1e9));
    }
    TestTime& m_time;
    unsigned m_waits = 0;
  };

  // The core's types with stand-ins for the systems above it that the core calls by name.
  std::span<const MetaListEntry> Types();

  // A Core with a clock on the test's counter, a Factory and "LevelSpace" active, as the
  // program entry leaves it before start-up.
  class CoreFixture : public testing::Test
  {
  protected:
    void SetUp() override
    {
      Log().clear();
      RegisterMetaTypes(Types());
      m_core = GF_NEW(Core)();
      m_clock = GF_NEW(WinGameClock)(WinGameClock::Counter{[this] { return m_time.count; }, [] { return int64_t{1000000000}; }});
      m_core->SetGameClock(m_clock);
      m_core->SetFrameWait(&m_wait);
      m_factory = Add(GF_NEW(Factory)());
      m_level = m_factory->CreateSpace("LevelSpace");
    }

    void TearDown() override
    {
      if (m_core)
        m_core->ShutDown();
      ReleaseMetaTypes();
    }

    // Publishes the system through its reflection, as the program entry does, and adds it.
    template <typename T>
    T* Add(T* system)
    {
      if (MetaData* meta = GetMeta<T>())
        meta->InstanceToHandle(system);
      m_core->AddSuperSystem(system);
      return system;
    }
    RecordingSystem* AddRecorder(const char* name) { return Add(GF_NEW(RecordingSystem)(name)); }

    // Runs frames; each frame's own work takes `work` seconds on the counter before the cap.
    void RunFrames(int count, double work = 0.0)
    {
      for (int i = 0; i < count; ++i)
      {
        m_workPerFrame = work;
        m_core->Run();
      }
    }

    // Makes each frame's "OnUpdate" take the work time, and lets tests see the steps.
    Listener* ListenOnLevel()
    {
      Listener* listener = GF_NEW(Listener)();
      m_listeners.push_back(listener);
      ConnectMember(static_cast<Object*>(m_core), "OnUpdate", listener, &Listener::OnUpdate);
      if (!m_worker)
      {
        m_worker = GF_NEW(Worker)(m_time, m_workPerFrame);
        ConnectMember(static_cast<Object*>(m_core), "OnUpdate", m_worker, &Worker::OnUpdate);
      }
      return listener;
    }

    void ShutDownCore()
    {
      m_core->ShutDown();
      m_core = nullptr;
      for (Listener* listener : m_listeners)
        GF_DELETE(listener);
      m_listeners.clear();
      GF_DELETE(m_worker);
      m_worker = nullptr;
    }

    Space* Level() const { return static_cast<Space*>(m_level.Get()); }

    TestTime m_time;
    MovingWait m_wait{m_time};
    Core* m_core = nullptr;
    WinGameClock* m_clock = nullptr;
    Factory* m_factory = nullptr;
    ObjectHandle m_level;
    double m_workPerFrame = 0.0;
    std::vector<Listener*> m_listeners;
    Worker* m_worker = nullptr;
  };

  using CoreTest = CoreFixture;
}
