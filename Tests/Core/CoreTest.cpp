// The Core: its frame loop behind a counter the test drives and a frame wait that moves it,
// start-up and shut-down across super systems, spaces and the active space; and the pieces the
// loop is made of (frame cap, frame-rate history, the entry's options).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Core/AudioConfig.h"
#include "Core/ConnectMember.h"
#include "Core/Core.h"
#include "Core/CoreEvents.h"
#include "Core/CoreTypes.h"
#include "Core/DataBank.h"
#include "Core/Factory.h"
#include "Core/FramePacing.h"
#include "Core/FrameRateHistory.h"
#include "Core/GameClock.h"
#include "Core/GameErrorCallbacks.h"
#include "Core/GameObjectComposition.h"
#include "Core/GlobalConfig.h"
#include "Core/GraphicsConfig.h"
#include "Core/InterpolationSystem.h"
#include "Core/PlatformOptions.h"
#include "Core/PropertyInterpolator.h"
#include "Core/ResourceBase.h"
#include "Core/ResourceFactoryBase.h"
#include "Core/ResourceManager.h"
#include "Core/Space.h"
#include "Core/SubSystem.h"
#include "Core/SuperSystemGetter.h"
#include "Core/Transform.h"
#include "Core/WinGameClock.h"
#include "Core/WindowConfig.h"
#include "Math/MathTypes.h"
#include "Meta/BasicTypes.h"
#include "Meta/MetaFunction.h"
#include "Meta/MetaRegistration.h"
#include "Meta/MetaTypes.h"
#include "Meta/PropertyHolder.h"
#include "Meta/TypeBuilder.h"
#include "Meta/Variant.h"
#include "Platform/ErrorBox.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"

namespace
{
  using namespace Glimmerfen;

  // A clock that only moves when the wait moves it.
  struct SteppingWait final : FrameWait
  {
    // Seconds, as the tests' clock lambda reads them. Wait() moves the value on by one step
    // whatever remainder it is asked for, so the number of waits follows from the step alone.
    double now = 0.0;
    double step = 0.004;
    std::vector<double> remaining;
    void Wait(double remainingSeconds) override
    {
      // Recorded before the clock moves, so the list holds what was left at the moment of each
      // request and its size equals the number of waits.
      remaining.push_back(remainingSeconds);
      now += step;
    }
  };

  TEST(FramePacingTest, HoldsTheFrameUntilItsMinimumLengthHasPassed)
  {
    SteppingWait wait;
    wait.now = 10.0;
    const unsigned waits = HoldFrame(10.0, [&] { return wait.now; }, wait);
    // 0.004 s steps: 0.016 is still short of 0.01666666, 0.020 is past it.
    EXPECT_EQ(waits, 5u);
    EXPECT_GE(wait.now, 10.0 + kMinFrameSeconds);
    ASSERT_EQ(wait.remaining.size(), 5u);
    // The first request is the whole frame, because the clock still stands at the frame's start.
    // The last one comes after four steps, when 0.016 s have passed and about 0.00067 s are left.
    EXPECT_NEAR(wait.remaining.front(), kMinFrameSeconds, 1e-12);
    EXPECT_NEAR(wait.remaining.back(), kMinFrameSeconds - 0.016, 1e-9);
  }

  TEST(FramePacingTest, AFrameThatTookLongEnoughDoesNotWait)
  {
    SteppingWait wait;
    wait.now = 5.02;
    EXPECT_EQ(HoldFrame(5.0, [&] { return wait.now; }, wait), 0u);
    // The boundary case: a frame of just the minimum length is already long enough, so reaching
    // the target ends the hold and no wait follows.
    wait.now = 5.0 + kMinFrameSeconds;
    EXPECT_EQ(HoldFrame(5.0, [&] { return wait.now; }, wait), 0u);
    EXPECT_TRUE(wait.remaining.empty());
  }

  // The target is computed in double: hours into a session a float clock could not tell
  // 1/60 s apart, and the cap would let frames through early.
  TEST(FramePacingTest, TheTargetKeepsItsPrecisionLateInALongSession)
  {
    SteppingWait wait;
    // Steps of 1 ms keep the overshoot small, so the upper bound below can be one step plus a
    // little room for rounding. The hold ends after 17 steps, at 0.017 s.
    wait.step = 0.001;
    // 64800 s. Neighbouring floats at this size lie 1/256 s, about 0.0039 s, apart, so a frame of
    // 0.0167 s would span only about four of them.
    const double start = 18.0 * 3600.0;
    wait.now = start;
    HoldFrame(start, [&] { return wait.now; }, wait);
    EXPECT_GE(wait.now - start, kMinFrameSeconds);
    EXPECT_LT(wait.now - start, kMinFrameSeconds + 0.0011);
  }

  TEST(FrameRateHistoryTest, KeepsTheLastTenStepsAndAveragesThem)
  {
    FrameRateHistory history;
    EXPECT_EQ(history.Capacity(), 10u);
    // With no steps there is no mean to divide by, and the history answers 0 instead of an
    // infinite rate.
    EXPECT_EQ(history.FramesPerSecond(), 0.0f);
    // Twelve steps go into ten places, so the two of 1 s must be gone and the mean is 0.02 s, or
    // 50 frames per second. Had they stayed beside eight short ones, the mean would be 0.216 s and
    // the rate below 5.
    for (int i = 1; i <= 12; ++i)
      history.Add(i == 1 || i == 2 ? 1.0f : 0.02f);  // the two slow steps fall out
    EXPECT_EQ(history.Count(), 10u);
    EXPECT_FLOAT_EQ(history.Steps().front(), 0.02f);
    EXPECT_NEAR(history.FramesPerSecond(), 50.0f, 1e-3);
  }

  TEST(FrameRateHistoryTest, MixedStepsGiveOneOverTheirMean)
  {
    FrameRateHistory history;
    for (float step : {0.01f, 0.02f, 0.03f, 0.04f})
      history.Add(step);
    // The mean step is 0.1 / 4 = 0.025 s, which gives 40. Averaging the four single rates (100,
    // 50, 33.3 and 25) would give about 52, so the order of averaging and inverting matters.
    EXPECT_NEAR(history.FramesPerSecond(), 1.0f / 0.025f, 1e-3);
  }

  TEST(PlatformOptionsTest, ReadsEveryOption)
  {
    // The array starts with the first option: the parser expects no program name in front.
    const char* argv[] = {"--headless", "--frames", "300", "--screenshot", "last.png"};
    PlatformOptions options;
    std::string error;
    ASSERT_TRUE(ParsePlatformOptions(5, argv, options, error)) << error;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.frameLimit, 300u);
    EXPECT_EQ(options.screenshotPath, "last.png");
  }

  TEST(PlatformOptionsTest, NoArgumentsKeepTheDefaults)
  {
    PlatformOptions options;
    std::string error;
    // A count of 0 comes with a null array, so the parser must not read argv before it has looked
    // at the count.
    ASSERT_TRUE(ParsePlatformOptions(0, nullptr, options, error));
    EXPECT_FALSE(options.headless);
    EXPECT_EQ(options.frameLimit, 0u);
    EXPECT_TRUE(options.screenshotPath.empty());
  }

  TEST(PlatformOptionsTest, RejectsMalformedArgumentsAndChangesNothing)
  {
    // Each row pairs an argument list with a piece of the message it must produce. The number rows
    // cover zero, a sign, leading space and trailing text, forms that the C library's number
    // parsing partly accepts, and 4294967296, which is one more than 32 bits can hold.
    struct Case
    {
      std::vector<const char*> argv;
      const char* errorPart;
    } cases[] = {
      {{"--frames"}, "--frames needs"},
      {{"--frames", "0"}, "not \"0\""},
      {{"--frames", "-5"}, "not \"-5\""},
      {{"--frames", " 7"}, "not \" 7\""},
      {{"--frames", "12x"}, "not \"12x\""},
      {{"--frames", "4294967296"}, "not \"4294967296\""},
      {{"--headless", "--screenshot"}, "--screenshot needs a file name"},
      {{"--screenshot", ""}, "--screenshot needs a file name"},
      {{"--headless", "--fullscreen"}, "unknown option \"--fullscreen\""},
    };
    for (const Case& c : cases)
    {
      SCOPED_TRACE(c.errorPart);
      PlatformOptions options;
      std::string error;
      EXPECT_FALSE(ParsePlatformOptions(static_cast<int>(c.argv.size()), c.argv.data(), options, error));
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
      // Two rows put a valid --headless in front of the faulty option. The flag must still be
      // false afterwards, so results may reach the caller's options only once the whole list has
      // been accepted.
      EXPECT_FALSE(options.headless);
      EXPECT_EQ(options.frameLimit, 0u);
    }
  }

  TEST(PlatformOptionsTest, TheLargestFrameCountIsAccepted)
  {
    const char* argv[] = {"--frames", "4294967295"};
    PlatformOptions options;
    std::string error;
    ASSERT_TRUE(ParsePlatformOptions(2, argv, options, error)) << error;
    // The largest 32-bit value, and the neighbour of the 4294967296 rejected above; together they
    // pin the upper limit of the range.
    EXPECT_EQ(options.frameLimit, 4294967295u);
  }
}

namespace CoreLoopTest
{
  using namespace Glimmerfen;

  std::vector<std::string>& Log()
  {
    static std::vector<std::string> log;
    return log;
  }

  // A super system that logs its phases under its name.
  class RecordingSystem : public SuperSystem
  {
  public:
    explicit RecordingSystem(const char* name) { SetName(name); }
    // The name belongs to the base part, which is destroyed only after this body, so it can still
    // be read here. The line lets tests count destructions and see where they fall among the
    // shut-downs.
    ~RecordingSystem() override { Log().push_back(std::string(GetName().GetCString()) + " destroyed"); }

    // The dt of each update in order, one entry for each vUpdate call.
    std::vector<float> m_steps;
    ObjectHandle m_configuration;

  protected:
    void Note(const char* phase) { Log().push_back(std::string(GetName().GetCString()) + " " + phase); }
    void vStartUp(ObjectHandle configuration) override
    {
      // Kept so that the start-up tests can check that a system is handed the same configuration
      // as the OnStartUp listeners, or an empty handle when loading failed.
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
    // The base constructor sets only the name, so the reflection of the concrete type is attached
    // here. The types must be registered before an instance is made, which the fixture's SetUp
    // sees to.
    ScriptingStandIn() : RecordingSystem("ScriptingSuperSystem") { SetMeta(Glimmerfen::GetMeta<ScriptingStandIn>()); }
    void RunScript(HashString name) { Log().push_back(std::string("run ") + name.GetCString()); }

    static void RegisterMeta(MetaData& meta)
    {
      // RecordingSystem has no reflection of its own, so the reflected base is SuperSystem, one
      // level further up than the C++ base. The core cannot know this test type, so its script
      // requests can only arrive through the method registered as "RunScript".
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
    // Starts at -1, which no measured rate can be, so a test can tell "never written" from a rate
    // of 0.
    float m_fps = -1.0f;
    int m_writes = 0;

    static void RegisterMeta(MetaData& meta)
    {
      // The field is published as "m_fps" because the core, which does not know this class, has to
      // reach it by name through the reflection.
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
    // Logs the sound event with the number of boxes shown so far, which places it before or after
    // the error box. m_reportsSeen must be set before the first call, since calling an empty
    // std::function throws.
    void PlaySoundDirect(HashString event)
    {
      Log().push_back(std::string("sound ") + event.GetCString() + " after " + std::to_string(m_reportsSeen()) + " box(es)");
      // Raises a second error while the first is still being handled, to show that the error
      // callbacks do not call themselves again without end.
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
    // The kind is logged as a number: the phase test expects 0 for the start of a frame and 1 for
    // its end.
    void OnStartOfFrame(FrameChangeEvent* event) { Note("OnStartOfFrame", event->kind); }
    void OnEndOfFrame(FrameChangeEvent* event) { Note("OnEndOfFrame", event->kind); }
    void OnPerformance(CoreUpdateMsgPerformanceEvent* event) { m_performance.push_back(event->m_scale); }
    void OnStartUp(CoreInitializationEvent* event)
    {
      Log().push_back("OnStartUp");
      // The handle is stored, not the object, so a test can also ask whether the configuration is
      // still valid.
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
    // Start-up and shut-down events go into the same list, so its order shows which came first and
    // its length that nothing was sent twice.
    std::vector<int> m_kinds;
    ObjectHandle m_configuration;

  private:
    void Note(const char* name, int kind) { Log().push_back(std::string(name) + " " + std::to_string(kind)); }
  };

  // The counter the clock reads, in nanoseconds; the frame wait moves it to the frame's end.
  struct TestTime
  {
    int64_t count = 0;
    // Rounds to the nearest nanosecond instead of cutting off. A product such as 0.030 * 1e9 may
    // land just below the whole number, and truncation would then lose a nanosecond.
    void Advance(double seconds) { count += static_cast<int64_t>(std::llround(seconds * 1e9)); }
    double Seconds() const { return static_cast<double>(count) * 1e-9; }
  };

  // Makes each frame's "OnUpdate" take the frame's work time on the counter.
  class Worker : public Object
  {
  public:
    // Both arguments are kept as references. A new work time set by the fixture therefore counts
    // from the next frame without reconnecting, and the fixture's fields must outlive the Worker.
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
      // Rounds up, so one wait is enough to reach the end of the frame. If 0.4 ns were left,
      // truncation would add 0, the counter would stand still and the hold would never end.
      m_time.count += static_cast<int64_t>(std::ceil(remainingSeconds * 1e9));
    }
    TestTime& m_time;
    unsigned m_waits = 0;
  };

  std::span<const MetaListEntry> Types()
  {
    // Static because the function returns a span, which owns nothing: the vector behind it must
    // stay alive for as long as the registered types are in use. The test's own entries are joined
    // to the regular lists under the names by which the core looks them up.
    static const std::vector<MetaListEntry> kTypes = JoinMetaTypeLists({MetaTypes(), MathTypes(), CoreTypes()}, {
      MetaEntry<ScriptingStandIn>("ScriptingSuperSystem"),
      MetaEntry<BitmapRendererStandIn>("BitmapRenderSystem"),
      MetaEntry<AudioStandIn>("AudioSuperSystem"),
    });
    return kTypes;
  }

  // A Core with a clock on the test's counter, a Factory and "LevelSpace" active, as the
  // program entry leaves it before start-up.
  class CoreFixture : public testing::Test
  {
  protected:
    void SetUp() override
    {
      // The log outlives the fixture, so lines from the previous test, including those of its
      // shut-down, would otherwise still be in it.
      Log().clear();
      // Comes before any object is made, because constructors and Add() below ask for the
      // reflection of their types.
      RegisterMetaTypes(Types());
      m_core = GF_NEW(Core)();
      // The first function reads the test's counter and the second gives its frequency, 1000000000
      // counts a second, so one count is one nanosecond. The first captures the fixture, so the
      // clock must not be read after the fixture is gone.
      m_clock = GF_NEW(WinGameClock)(WinGameClock::Counter{[this] { return m_time.count; }, [] { return int64_t{1000000000}; }});
      m_core->SetGameClock(m_clock);
      // The wait is a member of the fixture and the Core gets only its address. It works on the
      // same m_time as the clock, so waiting out a frame is what moves the time the Core reads.
      m_core->SetFrameWait(&m_wait);
      // Added first, so the Factory stands at index 0 of the super systems; the start-up fixture
      // relies on this when it swaps the order.
      m_factory = Add(GF_NEW(Factory)());
      // No call makes this space active: the first space created becomes the active one, while
      // later ones leave it alone.
      m_level = m_factory->CreateSpace("LevelSpace");
    }

    void TearDown() override
    {
      // Only reached with a Core when a test returned early, for example from a failed ASSERT.
      // ShutDownCore() sets the pointer to null so that the Core is not shut down a second time.
      if (m_core)
        m_core->ShutDown();
      // Must follow the shut-down, because the systems and spaces destroyed there still refer to
      // their reflection.
      ReleaseMetaTypes();
    }

    // Publishes the system through its reflection, as the program entry does, and adds it.
    template <typename T>
    T* Add(T* system)
    {
      // Types that are not in the registered lists, such as RecordingSystem, may have no
      // reflection. They skip publishing and are found by name only.
      if (MetaData* meta = GetMeta<T>())
        meta->InstanceToHandle(system);
      // From here the Core owns the system: its shut-down destroys it, so tests must not delete
      // what they have added.
      m_core->AddSuperSystem(system);
      return system;
    }
    RecordingSystem* AddRecorder(const char* name) { return Add(GF_NEW(RecordingSystem)(name)); }

    // Runs frames; each frame's own work takes `work` seconds on the counter before the cap.
    void RunFrames(int count, double work = 0.0)
    {
      for (int i = 0; i < count; ++i)
      {
        // Read by the Worker during the frame's "OnUpdate". Without a Worker, which only
        // ListenOnLevel() creates, the value has no effect and the frame takes no work time.
        m_workPerFrame = work;
        m_core->Run();
      }
    }

    // Makes each frame's "OnUpdate" take the work time, and lets tests see the steps.
    Listener* ListenOnLevel()
    {
      Listener* listener = GF_NEW(Listener)();
      m_listeners.push_back(listener);
      // Connecting through the Core reaches the dispatcher of the space that is active right now,
      // and the handler stays there when another space becomes active later.
      ConnectMember(static_cast<Object*>(m_core), "OnUpdate", listener, &Listener::OnUpdate);
      // One Worker serves the whole test. A second one would spend the frame's work time twice,
      // and a later call for another active space adds only a listener there.
      if (!m_worker)
      {
        m_worker = GF_NEW(Worker)(m_time, m_workPerFrame);
        ConnectMember(static_cast<Object*>(m_core), "OnUpdate", m_worker, &Worker::OnUpdate);
      }
      return listener;
    }

    void ShutDownCore()
    {
      // Comes before the listeners are deleted, because "OnShutDown" is sent from inside it and
      // they must still be alive to receive it. The Core destroys itself in this call, so the
      // pointer is cleared right after.
      m_core->ShutDown();
      m_core = nullptr;
      for (Listener* listener : m_listeners)
        GF_DELETE(listener);
      m_listeners.clear();
      GF_DELETE(m_worker);
      m_worker = nullptr;
    }

    // The cast is unchecked; it holds because m_level is only ever set from CreateSpace().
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

  // Frame 1 starts at the initialisation, so its step is 0. Frame 2 starts its minimum length plus
  // 2 s later, about 2.017 s, which is cut to 0.5. Frame 3 measures the short frame 2, and frame 4
  // the 30 ms of frame 3.
  TEST_F(CoreTest, TheTimeStepIsTheTimeSinceThePreviousFrameStartCappedAtHalfASecond)
  {
    m_clock->Initialize();
    Listener* listener = ListenOnLevel();
    RunFrames(1, 0.004);  // 4 ms of work, held to the minimum frame length
    m_time.Advance(2.0);  // a two-second stall between frames
    RunFrames(1);
    RunFrames(1, 0.030);  // a frame longer than the cap
    RunFrames(1);
    ASSERT_EQ(listener->m_updates.size(), 4u);
    EXPECT_FLOAT_EQ(listener->m_updates[0], 0.0f);  // the first frame measures from initialisation
    EXPECT_FLOAT_EQ(listener->m_updates[1], 0.5f);
    EXPECT_NEAR(listener->m_updates[2], kMinFrameSeconds, 1e-6);  // the stalled frame's own length
    EXPECT_NEAR(listener->m_updates[3], 0.030, 1e-6);
    EXPECT_FLOAT_EQ(m_clock->GetLastDelta(), listener->m_updates[3]);
    ShutDownCore();
  }

  TEST_F(CoreTest, EveryFrameLastsAtLeastTheMinimumFrameLength)
  {
    m_clock->Initialize();
    std::vector<double> starts;
    ListenOnLevel();
    // The values lie on both sides of the minimum of about 0.0167 s: 0.016 is just short of it and
    // 0.02 is over. The final 0.0 shows that a long frame does not shorten the one after it.
    for (double work : {0.0, 0.005, 0.016, 0.02, 0.0})
    {
      starts.push_back(m_time.Seconds());
      m_workPerFrame = work;
      // The wait counter runs on through the whole test, so only the difference across one frame
      // tells whether that frame waited.
      const unsigned waitsBefore = m_wait.m_waits;
      m_core->Run();
      const double length = m_time.Seconds() - starts.back();
      EXPECT_GE(length, kMinFrameSeconds) << "work " << work;
      if (work >= kMinFrameSeconds)
      {
        EXPECT_EQ(m_wait.m_waits, waitsBefore) << "a long frame does not wait";
      }
      else
      {
        EXPECT_LT(length, kMinFrameSeconds + 1e-6) << "a short frame ends as soon as it may";
      }
    }
    ShutDownCore();
  }

  TEST_F(CoreTest, PhasesRunInAddOrderAndEndOfFrameAndShutDownInReverse)
  {
    AddRecorder("First");
    AddRecorder("Second");
    AddRecorder("Third");
    m_clock->Initialize();
    Listener* listener = GF_NEW(Listener)();
    m_listeners.push_back(listener);
    ConnectMember(static_cast<Object*>(m_core), "OnStartOfFrame", listener, &Listener::OnStartOfFrame);
    ConnectMember(static_cast<Object*>(m_core), "OnEndOfFrame", listener, &Listener::OnEndOfFrame);
    ConnectMember(static_cast<Object*>(m_core), "OnShutDown", listener, &Listener::OnShutDown);

    RunFrames(1);
    // "OnStartOfFrame" goes out after the systems' own start of frame, and "OnEndOfFrame" before
    // their end of frame. Handlers therefore run while the systems are between their two phases.
    // The end goes backwards, so a system can rely on those added before it.
    const std::vector<std::string> frame = {
      "First StartOfFrame", "Second StartOfFrame", "Third StartOfFrame", "OnStartOfFrame 0",
      "First Update",       "Second Update",       "Third Update",       "OnEndOfFrame 1",
      "Third EndOfFrame",   "Second EndOfFrame",   "First EndOfFrame",
    };
    EXPECT_EQ(Log(), frame);

    Log().clear();
    ShutDownCore();
    // The event comes first, while the systems still exist. Each system is then shut down and
    // destroyed before the next one's turn, so during its shut-down the systems added earlier are
    // still there to use.
    const std::vector<std::string> shutDown = {
      "OnShutDown",       "Third ShutDown",  "Third destroyed", "Second ShutDown",
      "Second destroyed", "First ShutDown",  "First destroyed",
    };
    EXPECT_EQ(Log(), shutDown);
  }

  TEST_F(CoreTest, InactiveFramesRunOnlyTheWindowUpdateAndTheNextActiveFrameGetsHalfASecond)
  {
    RecordingSystem* window = AddRecorder("WindowSuperSystem");
    AddRecorder("Other");
    m_clock->Initialize();
    Listener* listener = ListenOnLevel();
    RunFrames(2);
    // Taken before the switch, because inactive frames must leave this count unchanged.
    const unsigned activeFrames = m_core->GetFrameCount();
    Log().clear();

    m_core->SetApplicationActive(false);
    // 200 frames at the minimum length come to about 3.3 s, which is where the bound of 3.0 s
    // further down comes from.
    for (int i = 0; i < 200; ++i)  // a few seconds in the background
      m_core->Run();
    EXPECT_EQ(Log(), std::vector<std::string>(200, "WindowSuperSystem Update"));
    EXPECT_EQ(m_core->GetFrameCount(), activeFrames);
    EXPECT_EQ(listener->m_updates.size(), 2u) << "no OnUpdate while inactive";
    EXPECT_GT(m_time.Seconds(), 3.0) << "the inactive loop is paced too";

    m_core->SetApplicationActive(true);
    RunFrames(1);
    ASSERT_EQ(listener->m_updates.size(), 3u);
    // More than 3 s have passed since the last active frame started, so the step hits the cap. A
    // step of one frame length would mean that the inactive frames had moved the time stamp along.
    EXPECT_FLOAT_EQ(listener->m_updates.back(), 0.5f);
    EXPECT_FLOAT_EQ(window->m_steps.back(), 0.5f);
    EXPECT_EQ(m_core->GetFrameCount(), activeFrames + 1);
    ShutDownCore();
  }

  TEST_F(CoreTest, WithoutAnActiveSpaceTheFrameBailsOutAfterOnUpdate)
  {
    AddRecorder("System");
    m_clock->Initialize();
    m_factory->MarkGocForDeletion(m_level);
    // Marking alone leaves the space in place until the next deletion pass. No frame has run to
    // make that pass, so the test runs it by hand.
    m_factory->DestroyMarkedObjects();
    ASSERT_FALSE(m_core->GetActiveSpace().IsValid());

    testing::internal::CaptureStdout();
    RunFrames(1);
    // The message is plain output and not an error report, so the test captures stdout instead of
    // taking reports.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Don't have an active space, so bailing out of this update.\n");
    EXPECT_EQ(Log(), (std::vector<std::string>{"System StartOfFrame"}));
    EXPECT_FLOAT_EQ(static_cast<float>(m_clock->GetTimeStamp()), 0.0f) << "the time stamp is not stored";
    EXPECT_EQ(m_wait.m_waits, 0u) << "the loop does not wait";
    EXPECT_EQ(m_core->GetFrameRateHistory().Count(), 0u) << "no time step is recorded";
    ShutDownCore();
  }

  // A script that deletes the space it runs in.
  class SpaceDeleter : public Object
  {
  public:
    void OnUpdate(UpdateEvent*)
    {
      // Once the space is gone the handle is no longer valid, and the check keeps the script from
      // marking it again.
      if (m_space.IsValid())
        m_factory->MarkGocForDeletion(m_space);
    }
    Factory* m_factory = nullptr;
    ObjectHandle m_space;
  };

  TEST_F(CoreTest, AfterAScriptDeletesTheActiveSpaceTheNextFrameBailsOut)
  {
    m_factory->StartUp(ObjectHandle());  // the deletion pass runs at the end of each frame
    AddRecorder("System");
    m_clock->Initialize();
    SpaceDeleter* deleter = GF_NEW(SpaceDeleter)();
    deleter->m_factory = m_factory;
    deleter->m_space = m_level;
    // The handler is connected to the very space it deletes, so the space is marked while its own
    // dispatcher is sending the event. The deletion has to wait until the frame is over.
    ConnectMember(static_cast<Object*>(m_core), "OnUpdate", deleter, &SpaceDeleter::OnUpdate);

    testing::internal::CaptureStdout();
    RunFrames(1);
    // The deleting frame itself does not bail out: the space is only marked during "OnUpdate" and
    // still counts as active for the rest of that frame.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(m_level.IsValid()) << "destroyed at the end of the frame";
    Log().clear();

    testing::internal::CaptureStdout();
    RunFrames(1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Don't have an active space, so bailing out of this update.\n");
    EXPECT_EQ(Log(), (std::vector<std::string>{"System StartOfFrame"}));
    GF_DELETE(deleter);
    ShutDownCore();
  }

  TEST_F(CoreTest, TheFrameRateGoesToTheBitmapRendererEveryFifthFrameFromTheLastTenSteps)
  {
    m_clock->Initialize();
    BitmapRendererStandIn* renderer = GF_NEW(BitmapRendererStandIn)();
    Level()->AddChild(renderer);
    // The renderer is made a child of the active space and told which space it is in, so that the
    // Core can find it there.
    renderer->SetSpace(m_level);
    ListenOnLevel();

    // Frames 1 to 4 last 20 ms, later ones 40 ms; a frame's step is the length of the one before.
    std::vector<float> seen;
    for (int frame = 1; frame <= 15; ++frame)
    {
      // Both lengths are above the minimum, so no frame waits and each lasts as long as its work.
      RunFrames(1, frame <= 4 ? 0.020 : 0.040);
      seen.push_back(renderer->m_fps);
    }
    // Steps: 0 (frame 1), 0.02 for frames 2 to 5, then 0.04.
    EXPECT_EQ(seen[3], -1.0f) << "nothing before the 5th frame";
    // Five steps add up to 0.08 s, a mean of 0.016 s, so the rate is 62.5. The 0 of the first
    // frame counts as a step and lifts the result above the 50 that 20 ms frames would give. An
    // index in this list is the frame number less one.
    EXPECT_NEAR(seen[4], 1.0 / ((0.0 + 0.02 * 4) / 5.0), 1e-2);
    EXPECT_EQ(seen[8], seen[4]) << "unchanged between the 5th and 10th frames";
    // Ten steps add up to 0.28 s, a mean of 0.028 s, so the rate is about 35.7.
    EXPECT_NEAR(seen[9], 1.0 / ((0.0 + 0.02 * 4 + 0.04 * 5) / 10.0), 1e-2);
    // By frame 15 the window holds frames 6 to 15: all 40 ms steps.
    EXPECT_NEAR(seen[14], 25.0, 1e-2);
    EXPECT_EQ(m_core->GetFrameRateHistory().Count(), 10u);
    ShutDownCore();
  }

  TEST_F(CoreTest, WithoutABitmapRendererTheFrameRunsNormally)
  {
    RecordingSystem* system = AddRecorder("System");
    m_clock->Initialize();
    // Ten frames include the 5th and the 10th, in which a rate would be handed over, so the case
    // of a missing renderer is met twice.
    RunFrames(10);
    EXPECT_EQ(system->m_steps.size(), 10u);
    ShutDownCore();
  }

  TEST_F(CoreTest, CoreUpdateMsgPerformanceCarriesTheTimeOnUpdateTookToTheActiveSpace)
  {
    m_clock->Initialize();
    // Called for its Worker, which makes "OnUpdate" take time on the counter; the listener it
    // returns is not needed.
    ListenOnLevel();
    Listener* listener = GF_NEW(Listener)();
    m_listeners.push_back(listener);
    ConnectMember(static_cast<Object*>(Level()), "CoreUpdateMsgPerformance", listener, &Listener::OnPerformance);
    RunFrames(1, 0.003);
    RunFrames(1, 0.0);
    ASSERT_EQ(listener->m_performance.size(), 2u);
    EXPECT_NEAR(listener->m_performance[0], 0.003, 1e-6);
    // The first frame also waited for its minimum length, yet nothing of that shows up here: only
    // the time spent in "OnUpdate" is measured, and afresh in each frame.
    EXPECT_NEAR(listener->m_performance[1], 0.0, 1e-6);
    ShutDownCore();
  }

  TEST_F(CoreTest, TheCoresDispatcherIsTheActiveSpacesAtTheMomentOfTheCall)
  {
    m_clock->Initialize();
    Listener* early = ListenOnLevel();  // connected through the Core while LevelSpace is active
    EXPECT_EQ(m_core->GetDispatcher(), Level()->GetDispatcher());

    const ObjectHandle other = m_factory->CreateSpace("OtherSpace");
    EXPECT_EQ(m_core->GetActiveSpace(), m_level) << "a second space does not become active";
    m_core->SetActiveSpace(other);
    EXPECT_EQ(m_core->GetActiveSpace(), other);
    EXPECT_EQ(m_core->GetDispatcher(), other.Get()->GetDispatcher());
    Listener* late = ListenOnLevel();  // now lands on OtherSpace

    RunFrames(2);
    EXPECT_TRUE(early->m_updates.empty()) << "handlers on an inactive space get no OnUpdate";
    EXPECT_EQ(late->m_updates.size(), 2u);
    // The two are the early listener and the Worker, both connected while LevelSpace was active.
    // The late listener went to OtherSpace alone, since the Worker already existed.
    EXPECT_EQ(Level()->GetDispatcher()->GetHandlerCount("OnUpdate"), 2u) << "still connected on LevelSpace";
    ShutDownCore();
  }

  TEST_F(CoreTest, SetActiveSpaceRefusesAHandleThatIsNoSpace)
  {
    // An object with a real handle that is not a space. The empty handle further down is the
    // second way to fail, and in both cases the old active space must stay.
    GameObjectComposition* object = GF_NEW(GameObjectComposition)();
    m_core->SetActiveSpace(object->GetHandle());
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Core::SetActiveSpace",
                                      "Can't convert this handle to a space, so the core can't make it the active space."));
    EXPECT_EQ(m_core->GetActiveSpace(), m_level);
    m_core->SetActiveSpace(ObjectHandle());
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Core::SetActiveSpace", "Can't convert this handle"));
    EXPECT_EQ(m_core->GetActiveSpace(), m_level);
    GF_DELETE(object);
    ShutDownCore();
  }

  TEST_F(CoreTest, SuperSystemsAreFoundByTypeAndByNameAndTheFirstOfANameStays)
  {
    RecordingSystem* first = AddRecorder("Twin");
    RecordingSystem* second = AddRecorder("Twin");
    EXPECT_EQ(m_core->FindSuperSystem("Twin"), first);
    EXPECT_EQ(m_core->GetSuperSystems().back(), second) << "both run";
    EXPECT_EQ(m_core->FindSuperSystem("Nothing"), nullptr);
    EXPECT_EQ(Core::GetSuperSystem<Factory>(), m_factory);
    // A name that is not found gives null without a report, unlike the lookup by type below, which
    // reports.
    EXPECT_TRUE(GfTest::TakeReports().empty());

    // The interpolator is registered but never made: asking for it always reports.
    EXPECT_EQ(Core::GetSuperSystem<PropertyInterpolator>(), nullptr);
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Core::GetSuperSystem", "No sytem to return"));
    ShutDownCore();
  }

  TEST_F(CoreTest, ScriptsReachSuperSystemsAsPropertiesOfTheCore)
  {
    InterpolationSystem* easing = Add(GF_NEW(InterpolationSystem)());
    MetaData* coreMeta = GetMeta<Core>();
    // The cast is unchecked, and the member kind tested two lines on is what confirms that the
    // entry is a property. The property carries the name of the system's type.
    const auto* property = static_cast<const Meta::PropertyRecord*>(coreMeta->GetMember("InterpolationSystem"));
    ASSERT_NE(property, nullptr);
    ASSERT_EQ(property->m_memberKind, Meta::MemberProperty);
    EXPECT_STREQ(property->m_getter.m_name, "SuperSystemGetter");
    EXPECT_STREQ(property->m_setter.m_name, "unbound");
    Variant value;
    // The getter runs with the Core as its object and no arguments, the way a script's read of the
    // property would. The setter is unbound, so the property can only be read.
    property->m_getter.Invoke(value, m_core, nullptr, 0);
    EXPECT_EQ(value.GetData(), easing);

    const auto* missing = static_cast<const Meta::PropertyRecord*>(coreMeta->GetMember("PropertyInterpolator"));
    ASSERT_NE(missing, nullptr);
    Variant none;
    // The type is registered, so its property exists, but no instance was ever added. Reading it
    // yields null and a report.
    missing->m_getter.Invoke(none, m_core, nullptr, 0);
    EXPECT_EQ(none.GetData(), nullptr);
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Core::GetSuperSystem", "No sytem to return"));
    ShutDownCore();
  }

  TEST_F(CoreTest, ShutDownDestroysSpacesSystemsClockAndCoreAndForgetsThePublishedSystems)
  {
    m_clock->Initialize();
    // Not put into m_listeners: this test calls ShutDown() itself instead of ShutDownCore(), so it
    // must delete the listener itself at the end.
    Listener* listener = GF_NEW(Listener)();
    ConnectMember(static_cast<Object*>(m_core), "OnShutDown", listener, &Listener::OnShutDown);
    const ObjectHandle other = m_factory->CreateSpace("OtherSpace");
    RunFrames(1);
    ASSERT_EQ(Core::Get(), m_core);
    m_core->ShutDown();
    m_core = nullptr;
    EXPECT_EQ(listener->m_kinds, (std::vector<int>{CoreInitializationEvent::kShutDown}));
    EXPECT_FALSE(m_level.IsValid());
    EXPECT_FALSE(other.IsValid());
    EXPECT_EQ(Core::Get(), nullptr);
    // The published pointer is static and outlives the Core. Left as it was, it would point at a
    // destroyed Factory when the next test begins.
    EXPECT_EQ(PublishedSuperSystem<Factory>::s_instance, nullptr);
    GF_DELETE(listener);
  }

  // Calls the Core's ShutDown from inside an event, as a script can through the Core's reflection.
  class ShutDownCaller : public Object
  {
  public:
    explicit ShutDownCaller(Core& core) : m_core(core) {}
    // Takes the base event, so the same handler can be connected to both "OnUpdate" and
    // "OnShutDown", whose events have different types.
    void OnEvent(BaseEvent*)
    {
      ++m_calls;
      m_core.ShutDown();
    }
    Core& m_core;
    int m_calls = 0;
  };

  TEST_F(CoreTest, ShuttingDownFromInsideAFrameOrAShutDownEndsTheGameInstead)
  {
    m_clock->Initialize();
    AddRecorder("Recorder");
    ShutDownCaller* caller = GF_NEW(ShutDownCaller)(*m_core);
    ConnectMember(static_cast<Object*>(m_core), "OnUpdate", caller, &ShutDownCaller::OnEvent);
    ConnectMember(static_cast<Object*>(m_core), "OnShutDown", caller, &ShutDownCaller::OnEvent);
    // The handler's request is refused with an error and only sets the quit flag. Destroying the
    // Core at this point would pull it away from under its own running frame.
    RunFrames(1);
    EXPECT_EQ(caller->m_calls, 1);
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Core::ShutDown", "can't shut down inside its own start-up, frame"));
    EXPECT_TRUE(m_core->GameOver());
    EXPECT_EQ(Core::Get(), m_core) << "the Core outlives its frame";
    EXPECT_EQ(Log().back(), "Recorder EndOfFrame") << "the frame ran to its end";

    // Cleared so that the count at the end covers only the shut-down. The handler asks once more
    // in there, and if the Core obeyed, the recorder would be destroyed twice.
    Log().clear();
    ShutDownCore();
    EXPECT_EQ(caller->m_calls, 2) << "the OnShutDown handler asked again";
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Core::ShutDown", "can't shut down inside its own"));
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "Recorder destroyed"), 1);
    GF_DELETE(caller);
  }

  TEST_F(CoreTest, ASuperSystemAddedTwiceRunsAndIsFreedOnce)
  {
    m_clock->Initialize();
    RecordingSystem* recorder = AddRecorder("Recorder");
    // Refused with a report. A second entry would update the system twice in each frame, and
    // shut-down would free it twice.
    m_core->AddSuperSystem(recorder);
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Core::AddSuperSystem",
                                      "The super system {Recorder} is in the core already; it is not added again."));
    RunFrames(1);
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "Recorder Update"), 1);
    ShutDownCore();
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "Recorder ShutDown"), 1);
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "Recorder destroyed"), 1);
  }

  TEST_F(CoreTest, EndGameSetsTheQuitFlag)
  {
    EXPECT_FALSE(m_core->GameOver());
    m_core->EndGame();
    EXPECT_TRUE(m_core->GameOver());
    ShutDownCore();
  }

  TEST_F(CoreTest, AMissingClockIsReportedAndEndsTheGameInsteadOfCrashing)
  {
    // Run() takes its clock from the data bank, so a null entry there is enough to make the clock
    // missing while the fixture still holds the real one.
    m_core->GetDataBank()->SetDatum("GameClock", VariantRef::OfObject<GameClock>(nullptr));
    m_core->Run();
    bool reported = false;
    // Other functions may report the missing clock too, so the test asks only that at least one
    // report came from Run().
    for (const GfTest::Report& report : GfTest::TakeReports())
      reported |= report.function == "Glimmerfen::Core::Run";
    EXPECT_TRUE(reported);
    EXPECT_TRUE(m_core->GameOver());
    // Put back so that shut-down finds the real clock in its place, as in the other tests.
    m_core->SetGameClock(m_clock);
    ShutDownCore();
  }

  // Reports a warning from every phase, so that the context line each phase runs under shows.
  class ReportingSystem : public SuperSystem
  {
  protected:
    void vStartUp(ObjectHandle) override {}
    void vShutDown() override {}
    void vStartOfFrame() override { GF_WARNING("Test::StartOfFrame", "phase"); }
    void vUpdate(UpdateEvent*) override { GF_WARNING("Test::Update", "phase"); }
    void vEndOfFrame() override { GF_WARNING("Test::EndOfFrame", "phase"); }
  };

  class ReportingListener : public Object
  {
  public:
    void OnUpdate(UpdateEvent*) { GF_WARNING("Test::OnUpdate", "phase"); }
  };

  TEST_F(CoreTest, EachPartOfTheFrameRunsUnderItsErrorContextLine)
  {
    Add(GF_NEW(ReportingSystem)());
    ReportingListener* listener = GF_NEW(ReportingListener)();
    ConnectMember(static_cast<Object*>(m_core), "OnUpdate", listener, &ReportingListener::OnUpdate);
    m_clock->Initialize();
    RunFrames(1);
    const auto reports = GfTest::TakeReports();
    // In the order in which the phases run: "OnUpdate" handlers come before the systems' own
    // update. The second text is the context line that must stand at the top of the report.
    const std::vector<std::pair<std::string, std::string>> expected = {
      {"Test::StartOfFrame", "Start of frame update"},
      {"Test::OnUpdate", "Updating by message"},
      {"Test::Update", "Updating active space and subsystems"},
      {"Test::EndOfFrame", "End of frame update"},
    };
    ASSERT_EQ(reports.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
      SCOPED_TRACE(expected[i].first);
      EXPECT_EQ(reports[i].function, expected[i].first);
      // Searching backwards from position 0 can only match at the very start, so this checks that
      // the report begins with its context line.
      EXPECT_EQ(reports[i].text.rfind(expected[i].second + "\n", 0), 0u) << reports[i].text;
      // No other phase's line may appear. If a phase left its line behind, the reports of the
      // phases after it would carry it too.
      for (std::size_t j = 0; j < expected.size(); ++j)
      {
        if (j != i)
        {
          EXPECT_EQ(reports[i].text.find(expected[j].second), std::string::npos) << "lines are popped";
        }
      }
    }
    GF_DELETE(listener);
    ShutDownCore();
  }

  TEST_F(CoreTest, PyErrorIfReportsTheTextOnlyWhenTheConditionHolds)
  {
    m_core->PyErrorIf(false, "quiet");
    EXPECT_TRUE(GfTest::TakeReports().empty());
    m_core->PyErrorIf(true, "The door script lost its key");
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Core::PyErrorIf", "The door script lost its key"));
    // The percent sign shows that the text is reported as it stands. Taken as a format string, "%
    // s" would try to read an argument that was never passed.
    m_core->PyErrorIf(true, "100% sure, not a format");
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Core::PyErrorIf", "100% sure, not a format"));
    ShutDownCore();
  }

  class ErrorCallbackTest : public CoreFixture
  {
  protected:
    void SetUp() override
    {
      CoreFixture::SetUp();
      m_audio = Add(GF_NEW(AudioStandIn)());
      // Set before the callbacks are installed, because the pause callback may call
      // PlaySoundDirect() with the first error and that call needs the counter.
      m_audio->m_reportsSeen = [this] { return m_boxes.size(); };
      Platform::SetErrorBox(&m_box);
      SetBeforeErrorBoxCallback(&PauseGameForErrorBox);
      SetAfterErrorCallback(&ResumeGameAfterError);
    }
    void TearDown() override
    {
      // The callbacks are removed first and the previous box is put back before the base class
      // shuts the Core down. A report made during the shut-down then reaches neither the audio
      // system being destroyed nor a box that dies with this fixture.
      SetBeforeErrorBoxCallback(nullptr);
      SetAfterErrorCallback(nullptr);
      Platform::SetErrorBox(m_previous);
      CoreFixture::TearDown();
    }

    // Counts the boxes shown and answers No.
    struct CountingBox final : Platform::ErrorBox
    {
      explicit CountingBox(std::vector<std::string>& boxes) : m_boxes(boxes) {}
      Platform::BoxAnswer Show(const Platform::ErrorBoxRequest& request) override
      {
        m_boxes.push_back(request.message);
        return Platform::BoxAnswer::No;
      }
      std::vector<std::string>& m_boxes;
    };

    std::vector<std::string> m_boxes;
    CountingBox m_box{m_boxes};
    // Read while the fixture is constructed, before SetUp() installs the counting box, so it names
    // the box that was there before the test.
    Platform::ErrorBox* m_previous = &Platform::GetErrorBox();
    AudioStandIn* m_audio = nullptr;
  };

  TEST_F(ErrorCallbackTest, TheSoundPausesBeforeTheBoxAndResumesAfterIt)
  {
    GF_ERROR("Test::Gameplay", "a door lost its hinge");
    const std::vector<std::string> expected = {"sound PauseAllGameSound after 0 box(es)",
                                               "sound UnPauseAllGameSound after 1 box(es)"};
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(m_boxes, (std::vector<std::string>{"a door lost its hinge"}));
    ShutDownCore();
  }

  TEST_F(ErrorCallbackTest, AReportCaughtInExceptionModeNeitherPausesNorShowsABox)
  {
    {
      // The guard has a block of its own so that exception mode is over before the shut-down
      // below; an error raised there would otherwise throw.
      ExceptionModeGuard guard;
      try
      {
        GF_ERROR("Test::Script", "handled by the caller");
        ADD_FAILURE() << "exception mode throws";
      }
      catch (const Error::ErrorLogger::EL_Exception& error)
      {
        EXPECT_EQ(error.GetMessage(), "handled by the caller");
      }
    }
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(m_boxes.empty());
    ShutDownCore();
  }

  TEST_F(ErrorCallbackTest, AReportFromTheSoundSystemItselfDoesNotRecurse)
  {
    m_audio->m_reportInside = true;
    GF_ERROR("Test::Gameplay", "first");
    // The pause reports an error, which shows its box without pausing again. Then comes the box
    // for "first", and the resume reports once more. That makes three boxes but only two sound
    // events.
    EXPECT_EQ(m_boxes, (std::vector<std::string>{"the sound engine is unhappy", "first", "the sound engine is unhappy"}));
    EXPECT_EQ(Log().size(), 2u) << "one pause and one resume";
    ShutDownCore();
  }

  TEST_F(ErrorCallbackTest, WithoutAnAudioSystemTheCallbacksDoNothing)
  {
    // Comes first, so the audio system is gone while the callbacks are still installed. The error
    // must then show its box and leave the sound alone.
    ShutDownCore();
    Log().clear();
    GF_ERROR("Test::Late", "after shut-down");
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(m_boxes.size(), 1u);
  }

  // Start-up with a configuration document from a fixture tree.
  class CoreStartUpTest : public CoreFixture
  {
  protected:
    void SetUp() override
    {
      CoreFixture::SetUp();
      m_scripting = Add(GF_NEW(ScriptingStandIn)());
      // Moved before the Factory, as the program entry orders them.
      auto& order = const_cast<std::vector<SuperSystem*>&>(m_core->GetSuperSystems());
      // Index 0 is the Factory, added by the base SetUp(), and index 1 the scripting system added
      // just above. A system added between them would break the swap.
      std::swap(order[0], order[1]);
      m_resources = Add(GF_NEW(ResourceManager)(GfTest::FixturePath("CoreStartUp/Resources/")));
      m_resources->SetDirectoryWatch(nullptr);
      m_core->GetDataBank()->SetDatum("ResourceManager", VariantRef::OfObject(m_resources));
      m_window = AddRecorder("Window");
      m_graphics = AddRecorder("Graphics");
      m_listener = GF_NEW(Listener)();
      m_listeners.push_back(m_listener);
      // Connected through the Core before start-up, on the active LevelSpace, so the listener is
      // in place when "OnStartUp" is sent.
      ConnectMember(static_cast<Object*>(m_core), "OnStartUp", m_listener, &Listener::OnStartUp);
    }

    ScriptingStandIn* m_scripting = nullptr;
    ResourceManager* m_resources = nullptr;
    RecordingSystem* m_window = nullptr;
    RecordingSystem* m_graphics = nullptr;
    Listener* m_listener = nullptr;
  };

  TEST_F(CoreStartUpTest, StartsSystemsInOrderThenRunsScriptsThenAppliesGlobalConfig)
  {
    // The counter already stands at 5 s before start-up. A clock reading of 0 afterwards therefore
    // proves that it counts from the start-up and not from the counter's own zero.
    m_time.Advance(5.0);
    m_core->StartUp("GameCoreConfig.xml");
    // The Factory and the ResourceManager are in the Core too but write nothing to this log. The
    // scripts run after the last system has started, and "OnStartUp" comes when the configured
    // script is done.
    const std::vector<std::string> expected = {
      "ScriptingSuperSystem StartUp", "Window StartUp", "Graphics StartUp",
      "run Aardvark.py", "run Helpers.py",  // "Script Dependencies", in name order
      "run Mover.py",                       // "Components", without its subfolders
      "run StartUp.py",                     // the configured start-up script
      "OnStartUp",
    };
    EXPECT_EQ(Log(), expected);

    Object* configuration = m_listener->m_configuration.Get();
    ASSERT_NE(configuration, nullptr);
    EXPECT_EQ(configuration->GetName(), HashString("Config"));
    EXPECT_EQ(m_window->m_configuration, m_listener->m_configuration);
    EXPECT_EQ(m_listener->m_kinds, (std::vector<int>{CoreInitializationEvent::kStartUp}));
    EXPECT_EQ(configuration->GetSpaceObject(), Level()) << "built inside LevelSpace";
    EXPECT_EQ(m_factory->GetStartLevel(), HashString("TestLevel.xml"));
    EXPECT_EQ(m_factory->GetCurrentLevel(), HashString("TestLevel.xml"));
    EXPECT_TRUE(m_core->GetShowSplashScreens());
    // The test never initialises the clock itself, so this shows that StartUp() does.
    EXPECT_TRUE(m_clock->IsInitialized());
    EXPECT_NEAR(m_clock->Now(), 0.0, 1e-9) << "the clock starts at start-up";
    ShutDownCore();
  }

  TEST_F(CoreStartUpTest, EmptyGlobalConfigKeysChangeNothing)
  {
    m_core->StartUp("MinimalConfig.xml");
    for (const std::string& line : Log())
      EXPECT_NE(line, "run StartUp.py");
    // With no start level configured, neither the start level nor the current level is touched,
    // and both names stay empty.
    EXPECT_FALSE(m_factory->GetStartLevel().HasText());
    EXPECT_FALSE(m_factory->GetCurrentLevel().HasText());
    EXPECT_FALSE(m_core->GetShowSplashScreens());
    ShutDownCore();
  }

  TEST_F(CoreStartUpTest, AMissingOrBrokenConfigurationIsReportedAndStartUpGoesOn)
  {
    for (const char* file : {"NoSuchConfig.xml", "BrokenConfig.xml"})
    {
      SCOPED_TRACE(file);
      Log().clear();
      // Both files go through the same Core, one start-up after the other, so the log is cleared
      // on each pass and the systems are started twice.
      m_core->StartUp(file);
      const auto reports = GfTest::TakeReports();
      ASSERT_FALSE(reports.empty());
      bool named = false;
      for (const GfTest::Report& report : reports)
        named |= report.text.find(file) != std::string::npos;
      EXPECT_TRUE(named) << "a report names the document";
      ASSERT_FALSE(Log().empty());
      EXPECT_EQ(Log().back(), "OnStartUp");
      EXPECT_FALSE(m_listener->m_configuration.IsValid());
      // The systems are started even so, and each gets an empty handle. A vStartUp must therefore
      // cope with having no configuration.
      EXPECT_EQ(m_window->m_configuration, ObjectHandle());
      EXPECT_FALSE(m_factory->GetStartLevel().HasText()) << "nothing half-built is applied";
    }
    ShutDownCore();
  }
}
