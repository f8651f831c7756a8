// The Core's frame loop: the time step and its cap, the minimum frame length, the phases and
// their order, inactive frames, the active space, and what each frame hands to the systems.
#include "CoreFixture.h"

#include "Core/GameObjectComposition.h"
#include "Meta/PropertyHolder.h"
#include "Support/GfTest.h"

namespace CoreLoopTest
{
  TEST_F(CoreTest, TheTimeStepIsTheTimeSinceThePreviousFrameStartCappedAtHalfASecond)
  {
    m_clock->Initialize();
    // Also connects the worker that moves the counter during "OnUpdate"; without it the work
    // passed to RunFrames would have no effect.
    Listener* listener = ListenOnLevel();
    RunFrames(1, 0.004);  // 4 ms of work, held to the minimum frame length
    // The second frame starts the minimum length plus 2 s after the first, so its step would be
    // over 2 s and is cut to 0.5.
    m_time.Advance(2.0);  // a two-second stall between frames
    RunFrames(1);
    RunFrames(1, 0.030);  // a frame longer than the cap
    // A step shows the length of the frame before it, so this extra frame is needed to see the 30
    // ms one.
    RunFrames(1);
    ASSERT_EQ(listener->m_updates.size(), 4u);
    EXPECT_FLOAT_EQ(listener->m_updates[0], 0.0f);  // the first frame measures from initialisation
    EXPECT_FLOAT_EQ(listener->m_updates[1], 0.5f);
    EXPECT_NEAR(listener->m_updates[2], kMinFrameSeconds, 1e-6);  // the stalled frame's own length
    EXPECT_NEAR(listener->m_updates[3], 0.030, 1e-6);
    // The clock reports the same step that the frame handed out.
    EXPECT_FLOAT_EQ(m_clock->GetLastDelta(), listener->m_updates[3]);
    ShutDownCore();
  }

  TEST_F(CoreTest, EveryFrameLastsAtLeastTheMinimumFrameLength)
  {
    m_clock->Initialize();
    std::vector<double> starts;
    ListenOnLevel();
    for (double work : {0.0, 0.005, 0.016, 0.02, 0.0})
    {
      starts.push_back(m_time.Seconds());
      // The worker holds a reference to this field, so the new value counts from the next
      // "OnUpdate". RunFrames is not used because the start time and the wait count are read
      // around each single frame.
      m_workPerFrame = work;
      const unsigned waitsBefore = m_wait.m_waits;
      m_core->Run();
      const double length = m_time.Seconds() - starts.back();
      // Exact, with no tolerance: the test's wait rounds up to whole nanoseconds, so 1000000.4 ns
      // left becomes 1000001 and the frame never ends early. The microsecond allowed below covers
      // that rounding.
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
    // The number after a handler's name is the event's kind. Both events go out while the systems
    // are between their own phases: the start event after every StartOfFrame, the end event before
    // the first EndOfFrame. The Factory runs as well but logs nothing.
    const std::vector<std::string> frame = {
      "First StartOfFrame", "Second StartOfFrame", "Third StartOfFrame", "OnStartOfFrame 0",
      "First Update",       "Second Update",       "Third Update",       "OnEndOfFrame 1",
      "Third EndOfFrame",   "Second EndOfFrame",   "First EndOfFrame",
    };
    EXPECT_EQ(Log(), frame);

    Log().clear();
    ShutDownCore();
    // Handlers hear of the shut-down while all systems still stand. Each system is then shut down
    // and destroyed before the one added earlier is touched, so a system can still use those added
    // before it.
    const std::vector<std::string> shutDown = {
      "OnShutDown",       "Third ShutDown",  "Third destroyed", "Second ShutDown",
      "Second destroyed", "First ShutDown",  "First destroyed",
    };
    EXPECT_EQ(Log(), shutDown);
  }

  TEST_F(CoreTest, InactiveFramesRunOnlyTheWindowUpdateAndTheNextActiveFrameGetsHalfASecond)
  {
    // The name matters: it is the one whose Update still runs while the application is inactive.
    RecordingSystem* window = AddRecorder("WindowSuperSystem");
    AddRecorder("Other");
    m_clock->Initialize();
    Listener* listener = ListenOnLevel();
    RunFrames(2);
    const unsigned activeFrames = m_core->GetFrameCount();
    // Drops the lines of the two active frames, so the comparison below sees the background frames
    // alone.
    Log().clear();

    m_core->SetApplicationActive(false);
    for (int i = 0; i < 200; ++i)  // a few seconds in the background
      m_core->Run();
    EXPECT_EQ(Log(), std::vector<std::string>(200, "WindowSuperSystem Update"));
    EXPECT_EQ(m_core->GetFrameCount(), activeFrames);
    EXPECT_EQ(listener->m_updates.size(), 2u) << "no OnUpdate while inactive";
    // The work is zero here, so only the frame wait can move the counter this far: 3 s over about
    // 200 frames is roughly 15 ms each.
    EXPECT_GT(m_time.Seconds(), 3.0) << "the inactive loop is paced too";

    m_core->SetApplicationActive(true);
    RunFrames(1);
    ASSERT_EQ(listener->m_updates.size(), 3u);
    // Seconds have gone by since the last active frame, yet the step is held to 0.5 for listeners
    // and systems alike.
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
    // Marking alone leaves the space alive; this pass destroys it, which is what leaves the Core
    // without an active space.
    m_factory->DestroyMarkedObjects();
    ASSERT_FALSE(m_core->GetActiveSpace().IsValid());

    // The notice goes to standard output and not to the error reports, so it has to be captured
    // there.
    testing::internal::CaptureStdout();
    RunFrames(1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Don't have an active space, so bailing out of this update.\n");
    // The frame stops before the systems' Update, and EndOfFrame is skipped as well.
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
    // Only marks the space. This handler is called by that same space's dispatcher, so the space
    // has to last until the dispatch is over.
    void OnUpdate(UpdateEvent*)
    {
      // The handle stops being valid once the space is gone, and there is then nothing to mark.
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
    ConnectMember(static_cast<Object*>(m_core), "OnUpdate", deleter, &SpaceDeleter::OnUpdate);

    testing::internal::CaptureStdout();
    RunFrames(1);
    // No notice in this frame: the space is only marked during "OnUpdate", so the frame still has
    // it and runs through.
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
    // Its m_fps starts at -1, which no real rate can be, so a value that was never written stands
    // out.
    BitmapRendererStandIn* renderer = GF_NEW(BitmapRendererStandIn)();
    Level()->AddChild(renderer);
    renderer->SetSpace(m_level);
    ListenOnLevel();

    // Frames 1 to 4 last 20 ms, later ones 40 ms; a frame's step is the length of the one before.
    std::vector<float> seen;
    for (int frame = 1; frame <= 15; ++frame)
    {
      RunFrames(1, frame <= 4 ? 0.020 : 0.040);
      // Entry i is the rate after frame i + 1, so seen[4] belongs to the 5th frame.
      seen.push_back(renderer->m_fps);
    }
    // Steps: 0 (frame 1), 0.02 for frames 2 to 5, then 0.04.
    EXPECT_EQ(seen[3], -1.0f) << "nothing before the 5th frame";
    // The first frame's zero step counts in the mean: 0.08 s over 5 steps is 0.016 s, or 62.5
    // frames per second.
    EXPECT_NEAR(seen[4], 1.0 / ((0.0 + 0.02 * 4) / 5.0), 1e-2);
    EXPECT_EQ(seen[8], seen[4]) << "unchanged between the 5th and 10th frames";
    // 0.28 s over 10 steps is 0.028 s, about 35.7 frames per second.
    EXPECT_NEAR(seen[9], 1.0 / ((0.0 + 0.02 * 4 + 0.04 * 5) / 10.0), 1e-2);
    // By frame 15 the window holds frames 6 to 15: all 40 ms steps.
    EXPECT_NEAR(seen[14], 25.0, 1e-2);
    // Fifteen steps went in, but the history keeps ten.
    EXPECT_EQ(m_core->GetFrameRateHistory().Count(), 10u);
    ShutDownCore();
  }

  TEST_F(CoreTest, WithoutABitmapRendererTheFrameRunsNormally)
  {
    RecordingSystem* system = AddRecorder("System");
    m_clock->Initialize();
    // Ten frames, so the hand-over of the frame rate comes due twice, at the 5th and the 10th,
    // with no renderer to take it.
    RunFrames(10);
    EXPECT_EQ(system->m_steps.size(), 10u);
    ShutDownCore();
  }

  TEST_F(CoreTest, CoreUpdateMsgPerformanceCarriesTheTimeOnUpdateTookToTheActiveSpace)
  {
    m_clock->Initialize();
    ListenOnLevel();
    Listener* listener = GF_NEW(Listener)();
    m_listeners.push_back(listener);
    ConnectMember(static_cast<Object*>(Level()), "CoreUpdateMsgPerformance", listener, &Listener::OnPerformance);
    // Only the worker moves the counter during "OnUpdate", so the message reports its 3 ms. The
    // frame wait that follows is not part of the time.
    RunFrames(1, 0.003);
    RunFrames(1, 0.0);
    ASSERT_EQ(listener->m_performance.size(), 2u);
    EXPECT_NEAR(listener->m_performance[0], 0.003, 1e-6);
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
    // The worker exists already and is not made again, so OtherSpace gets just this listener.
    Listener* late = ListenOnLevel();  // now lands on OtherSpace

    RunFrames(2);
    EXPECT_TRUE(early->m_updates.empty()) << "handlers on an inactive space get no OnUpdate";
    EXPECT_EQ(late->m_updates.size(), 2u);
    // The two are the early listener and the worker; changing the active space moves no
    // connections.
    EXPECT_EQ(Level()->GetDispatcher()->GetHandlerCount("OnUpdate"), 2u) << "still connected on LevelSpace";
    ShutDownCore();
  }

  TEST_F(CoreTest, SetActiveSpaceRefusesAHandleThatIsNoSpace)
  {
    // A live object with a good handle, so the refusal rests on its type. The empty handle further
    // down covers the case with no object at all.
    GameObjectComposition* object = GF_NEW(GameObjectComposition)();
    m_core->SetActiveSpace(object->GetHandle());
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Core::SetActiveSpace",
                                      "Can't convert this handle to a space, so the core can't make it the active space."));
    EXPECT_EQ(m_core->GetActiveSpace(), m_level);
    m_core->SetActiveSpace(ObjectHandle());
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Core::SetActiveSpace", "Can't convert this handle"));
    EXPECT_EQ(m_core->GetActiveSpace(), m_level);
    // It was never put into a space, so no space frees it.
    GF_DELETE(object);
    ShutDownCore();
  }
}
