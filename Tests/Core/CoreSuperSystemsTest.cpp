// The Core's super systems: finding them by type and by name, reaching them from scripts, and
// shutting the Core down with them.
#include "CoreFixture.h"

#include "Core/DataBank.h"
#include "Core/InterpolationSystem.h"
#include "Core/PropertyInterpolator.h"
#include "Meta/PropertyHolder.h"
#include "Meta/Variant.h"
#include "Support/GfTest.h"

namespace CoreLoopTest
{
  TEST_F(CoreTest, SuperSystemsAreFoundByTypeAndByNameAndTheFirstOfANameStays)
  {
    RecordingSystem* first = AddRecorder("Twin");
    RecordingSystem* second = AddRecorder("Twin");
    // The name leads to the first one added, although the second is in the list and gets its
    // phases as well.
    EXPECT_EQ(m_core->FindSuperSystem("Twin"), first);
    EXPECT_EQ(m_core->GetSuperSystems().back(), second) << "both run";
    EXPECT_EQ(m_core->FindSuperSystem("Nothing"), nullptr);
    // Works because the fixture's Add publishes each system through its reflection before handing
    // it to the Core.
    EXPECT_EQ(Core::GetSuperSystem<Factory>(), m_factory);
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
    const auto* property = static_cast<const Meta::PropertyRecord*>(coreMeta->GetMember("InterpolationSystem"));
    ASSERT_NE(property, nullptr);
    // The cast above is unchecked, so the kind has to be confirmed before the getter and setter
    // are touched.
    ASSERT_EQ(property->m_memberKind, Meta::MemberProperty);
    EXPECT_STREQ(property->m_getter.m_name, "SuperSystemGetter");
    EXPECT_STREQ(property->m_setter.m_name, "unbound");
    Variant value;
    // Called as a script would read the property: the Core is the object and there are no
    // arguments. The result must be the very system that was added.
    property->m_getter.Invoke(value, m_core, nullptr, 0);
    EXPECT_EQ(value.GetData(), easing);

    // The property comes with the registered type and is there even though no such system was
    // made; reading it gives null and a report.
    const auto* missing = static_cast<const Meta::PropertyRecord*>(coreMeta->GetMember("PropertyInterpolator"));
    ASSERT_NE(missing, nullptr);
    Variant none;
    missing->m_getter.Invoke(none, m_core, nullptr, 0);
    EXPECT_EQ(none.GetData(), nullptr);
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Core::GetSuperSystem", "No sytem to return"));
    ShutDownCore();
  }

  TEST_F(CoreTest, ShutDownDestroysSpacesSystemsClockAndCoreAndForgetsThePublishedSystems)
  {
    m_clock->Initialize();
    // Kept out of m_listeners, because this test calls ShutDown itself and not ShutDownCore, which
    // would free it.
    Listener* listener = GF_NEW(Listener)();
    ConnectMember(static_cast<Object*>(m_core), "OnShutDown", listener, &Listener::OnShutDown);
    const ObjectHandle other = m_factory->CreateSpace("OtherSpace");
    RunFrames(1);
    // Confirms that the Core was published, so that the null after the shut-down means something.
    ASSERT_EQ(Core::Get(), m_core);
    m_core->ShutDown();
    // ShutDown has destroyed the Core; a pointer left here would make TearDown shut it down a
    // second time.
    m_core = nullptr;
    EXPECT_EQ(listener->m_kinds, (std::vector<int>{CoreInitializationEvent::kShutDown}));
    // The handles outlive their spaces and can still be asked whether the object is there.
    EXPECT_FALSE(m_level.IsValid());
    EXPECT_FALSE(other.IsValid());
    EXPECT_EQ(Core::Get(), nullptr);
    EXPECT_EQ(PublishedSuperSystem<Factory>::s_instance, nullptr);
    GF_DELETE(listener);
  }

  // Calls the Core's ShutDown from inside an event, as a script can through the Core's reflection.
  class ShutDownCaller : public Object
  {
  public:
    explicit ShutDownCaller(Core& core) : m_core(core) {}
    // Takes the base event, so one handler serves both the update and the shut-down event.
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
    // The handler asks for a shut-down in the middle of the frame. The Core reports an error, sets
    // the quit flag and finishes the frame, so the object whose code is running is not destroyed
    // under it.
    RunFrames(1);
    EXPECT_EQ(caller->m_calls, 1);
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Core::ShutDown", "can't shut down inside its own start-up, frame"));
    EXPECT_TRUE(m_core->GameOver());
    EXPECT_EQ(Core::Get(), m_core) << "the Core outlives its frame";
    EXPECT_EQ(Log().back(), "Recorder EndOfFrame") << "the frame ran to its end";

    Log().clear();
    // Called from outside a frame, so this one goes through. It sends "OnShutDown", whose handler
    // calls ShutDown again; that nested call is refused, and the recorder is destroyed once and
    // not twice.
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
    // AddRecorder has put it in the Core already. A second entry would run each phase twice and
    // free the same system twice.
    m_core->AddSuperSystem(recorder);
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Core::AddSuperSystem",
                                      "The super system {Recorder} is in the core already; it is not added again."));
    RunFrames(1);
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "Recorder Update"), 1);
    // Clears the test's pointer to the Core, but the log is separate and can still be read.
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
    // Run gets its clock from this entry of the data bank, so a null stored here stands for a
    // missing clock.
    m_core->GetDataBank()->SetDatum("GameClock", VariantRef::OfObject<GameClock>(nullptr));
    m_core->Run();
    bool reported = false;
    // Other reports may come along; one from Run is enough.
    for (const GfTest::Report& report : GfTest::TakeReports())
      reported |= report.function == "Glimmerfen::Core::Run";
    EXPECT_TRUE(reported);
    EXPECT_TRUE(m_core->GameOver());
    // Put back before the shut-down, which destroys the clock along with the Core.
    m_core->SetGameClock(m_clock);
    ShutDownCore();
  }
}
