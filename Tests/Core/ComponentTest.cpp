// A component's life cycle: created and destroyed events on its space, its owner's events.
#include <gtest/gtest.h>

#include "Core/ConnectMember.h"
#include "Core/EventDispatcher.h"
#include "Core/InitScriptRunner.h"
#include "Core/Transform.h"
#include "ObjectModelTestSupport.h"
#include "Support/GfTest.h"

namespace
{
  using namespace Glimmerfen;
  using ObjectModelTest::Log;
  using ObjectModelTest::PhysicsStandIn;
  using ObjectModelTest::ProbeComponent;

  // Records what the lifetime events carried, and may report while handling one.
  struct Watcher : Object
  {
    // The component is kept as a raw pointer, so it may be compared but not followed once the
    // component is deleted. The space is kept as a handle.
    struct Seen
    {
      std::string name;
      ObjectHandle space;
      Component* comp;
    };
    std::vector<Seen> seen;
    bool reportOnDestroyed = false;

    void Created(ComponentLifetimeEvent* e) { seen.push_back({"created", e->space, e->comp}); }
    void Destroyed(ComponentLifetimeEvent* e)
    {
      // The entry is stored before the report below, which may throw out of this handler. Stored
      // afterwards, the event would be missing from the list whenever reportOnDestroyed is set.
      seen.push_back({"destroyed", e->space, e->comp});
      Log().push_back("watcher saw destroyed");
      if (reportOnDestroyed)
        GF_ERROR("Test::Watcher::Destroyed", "The component is half torn down.");
    }
  };

  class ComponentTest : public ObjectModelTest::Registered
  {
  protected:
    // The base is set up first and torn down last, so the space and the object exist only while
    // its setup is in force.
    void SetUp() override
    {
      Registered::SetUp();
      m_space = GF_NEW(Space)();
      m_object = ObjectModelTest::MakeObject("owner", m_space);
    }
    void TearDown() override
    {
      // Tests delete the components they added before they end. The owner then goes first, while
      // the space it was made in still exists.
      GF_DELETE(m_object);
      GF_DELETE(m_space);
      Registered::TearDown();
    }

    Space* m_space = nullptr;
    GameObjectComposition* m_object = nullptr;
  };

  TEST_F(ComponentTest, InitialisingAnnouncesTheComponentToItsSpaceAfterItsOwnInit)
  {
    Watcher watcher;
    // The event name does not follow the C++ class name: a PhysicsStandIn is announced as
    // "PhysicsComponentCreated".
    ConnectMember(m_space, HashString("PhysicsComponentCreated"), &watcher, &Watcher::Created);
    // Watcher::Created writes nothing to the shared log, so this second handler adds the line that
    // shows the event coming after vInit.
    struct Logger : Object
    {
      void Created(ComponentLifetimeEvent*) { Log().push_back("space heard created"); }
    } logger;
    ConnectMember(m_space, HashString("PhysicsComponentCreated"), &logger, &Logger::Created);

    auto* body = ObjectModelTest::AddProbe<PhysicsStandIn>(m_object, "body");
    body->Init();
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0].comp, body);
    EXPECT_EQ(watcher.seen[0].space, m_space->GetHandle());
    EXPECT_EQ(Log(), (std::vector<std::string>{"body vInit", "space heard created"}));
    GF_DELETE(body);
  }

  TEST_F(ComponentTest, DeInitialisingSendsTheDestroyedEventThenRunsItsOwnDeInit)
  {
    Watcher watcher;
    ConnectMember(m_space, HashString("ProbeComponentDestroyed"), &watcher, &Watcher::Destroyed);
    auto* probe = ObjectModelTest::AddProbe<ProbeComponent>(m_object, "probe");
    probe->Init();
    // Drops the "probe vInit" line, so the comparison below covers only what DeInit causes.
    Log().clear();
    // The event goes out before vDeInit, so handlers still meet a component whose own teardown has
    // not begun. With Init it is the other way round: vInit first, then the event.
    probe->DeInit();
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0].comp, probe);
    EXPECT_EQ(Log(), (std::vector<std::string>{"watcher saw destroyed", "probe vDeInit"}));
    GF_DELETE(probe);
  }

  TEST_F(ComponentTest, AHandlerThatReportsDuringDestroyedShowsNoBoxAndStopsNoOtherHandler)
  {
    Watcher noisy;
    noisy.reportOnDestroyed = true;
    Watcher quiet;
    ConnectMember(m_space, HashString("ProbeComponentDestroyed"), &noisy, &Watcher::Destroyed);
    ConnectMember(m_space, HashString("ProbeComponentDestroyed"), &quiet, &Watcher::Destroyed);
    auto* probe = ObjectModelTest::AddProbe<ProbeComponent>(m_object, "probe");
    probe->Init();
    probe->DeInit();
    // The report was thrown in exception mode and dropped: no box, nothing recorded.
    EXPECT_TRUE(GfTest::TakeReports().empty());
    // The first count shows that the reporting handler really ran, the second that its exception
    // did not end the dispatch. The last log line shows that DeInit carried on to vDeInit as well.
    EXPECT_EQ(noisy.seen.size(), 1u);
    EXPECT_EQ(quiet.seen.size(), 1u);
    EXPECT_EQ(Log().back(), "probe vDeInit");
    GF_DELETE(probe);
  }

  TEST_F(ComponentTest, EventsSentToAComponentReachItsOwnersHandlers)
  {
    ObjectModelTest::Receiver receiver;
    ConnectMember(m_object, HashString("Ping"), &receiver, &ObjectModelTest::Receiver::First);
    auto* probe = ObjectModelTest::AddProbe<ProbeComponent>(m_object, "probe");
    BaseEvent event(MetaType<BaseEvent>::Get());
    // The probe was never initialised: passing events on to the owner does not depend on Init
    // having run.
    probe->DispatchEvent(HashString("Ping"), &event, 0.0f);
    ASSERT_EQ(receiver.m_received.size(), 1u);
    // Connecting on the component lands on the owner too.
    ConnectMember(probe, HashString("Pong"), &receiver, &ObjectModelTest::Receiver::Second);
    EXPECT_EQ(m_object->GetDispatcher()->GetHandlerCount(HashString("Pong")), 1u);
    GF_DELETE(probe);
  }

  TEST_F(ComponentTest, WithoutAnOwnerItWarnsAndStillAnnouncesItself)
  {
    Watcher watcher;
    ConnectMember(m_space, HashString("ProbeComponentCreated"), &watcher, &Watcher::Created);
    // Built by hand because AddProbe would attach it to an object. The space is set directly,
    // which is enough for the created event to be sent without an owner.
    auto* orphan = GF_NEW(ProbeComponent)();
    orphan->SetName(HashString("orphan"));
    orphan->SetSpace(m_space->GetHandle());
    orphan->Init();
    EXPECT_TRUE(GfTest::TookOneReport(0, "Glimmerfen::Component::Init",
                                      "Components must have an owner. Call SetOwner() before calling Init()."));
    EXPECT_EQ(watcher.seen.size(), 1u);
    // Without an owner there is no dispatcher: sending reports the owner's resolution, nothing more.
    BaseEvent event(MetaType<BaseEvent>::Get());
    orphan->DispatchEvent(HashString("Ping"), &event, 0.0f);
    // The warning from Init was already taken above, so these reports come from the dispatch
    // alone. At least one is required, and only the first one's text is fixed.
    const auto reports = GfTest::TakeReports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0].message, "Invalid ObjectHandle!!");
    GF_DELETE(orphan);
  }

  TEST_F(ComponentTest, WithoutASpaceNoLifetimeEventIsSentButItsOwnInitRuns)
  {
    auto* spaceless = ObjectModelTest::MakeObject("spaceless", nullptr);
    auto* probe = ObjectModelTest::AddProbe<ProbeComponent>(spaceless, "probe");
    probe->Init();
    GfTest::TakeReports();  // the missing space, reported by the handle and the dispatcher
    probe->DeInit();
    // The reports from Init were emptied out above, so this checks DeInit alone: it stays quiet
    // about the missing space.
    EXPECT_TRUE(GfTest::TakeReports().empty());
    EXPECT_EQ(Log(), (std::vector<std::string>{"probe vInit", "probe vDeInit"}));
    GF_DELETE(probe);
    GF_DELETE(spaceless);
  }

  TEST_F(ComponentTest, GetTransformFindsTheOwnersTransformOrReports)
  {
    auto* probe = ObjectModelTest::AddProbe<ProbeComponent>(m_object, "probe");
    EXPECT_EQ(probe->GetTransform(), nullptr);
    EXPECT_TRUE(GfTest::TookOneReport(0, "Glimmerfen::GameObjectComposition::GetComponent", "Transform"));
    auto* transform = GF_NEW(Transform)();
    // The failed lookup above is not remembered: a Transform added later is found through the same
    // probe.
    m_object->AddChild(transform);
    EXPECT_EQ(probe->GetTransform(), transform);
    GF_DELETE(transform);
    GF_DELETE(probe);
  }

  // Takes the place of the real script runner: it notes the target and logs the script's name, so
  // the script's place among the other steps can be compared.
  struct ScriptLog : InitScriptRunner
  {
    ObjectHandle target;
    void RunInitScript(ObjectHandle t, HashString script) override
    {
      target = t;
      // While a script runs, the base's getter must name the same target as the argument.
      EXPECT_EQ(InitScriptRunner::GetInitScriptTarget(), t);
      Log().push_back(std::string("script ") + script.GetCString());
    }
  };

  TEST_F(ComponentTest, TheInitScriptRunsAfterItsOwnInitAndBeforeTheCreatedEvent)
  {
    struct Logger : Object
    {
      // The handler reads the name through the event's component pointer, so the component must
      // still be alive when the event is sent.
      void Created(ComponentLifetimeEvent* e) { Log().push_back(std::string("created ") + e->comp->m_name.GetCString()); }
    } logger;
    for (const char* name : {"ProbeComponentCreated", "ShapeComponentCreated", "PhysicsComponentCreated"})
      ConnectMember(m_space, HashString(name), &logger, &Logger::Created);
    ScriptLog runner;
    InitScriptRunner::Install(&runner);

    auto* none = ObjectModelTest::AddProbe<ProbeComponent>(m_object, "none");
    auto* one = ObjectModelTest::AddProbe<ObjectModelTest::ShapeComponent>(m_object, "one");
    // A script named "x" is set but not run: the expected log has no script line for "one", just
    // as for "none", which has no script at all. Only "spawn.py" reaches the runner.
    one->m_init_script = HashString("x");
    auto* two = ObjectModelTest::AddProbe<PhysicsStandIn>(m_object, "two");
    two->m_init_script = HashString("spawn.py");
    none->Init();
    one->Init();
    two->Init();
    // The runner is a local object, so it is taken out before the test ends; otherwise a later
    // Init could reach it after its lifetime.
    InitScriptRunner::Install(nullptr);

    EXPECT_EQ(Log(), (std::vector<std::string>{"none vInit", "created none", "one vInit", "created one", "two vInit",
                                               "script spawn.py", "created two"}));
    // The runner keeps only the latest target. It is the handle of "two" because that is the one
    // component whose script ran.
    EXPECT_EQ(runner.target, two->GetHandle());
    for (Component* component : std::initializer_list<Component*>{none, one, two})
      GF_DELETE(component);
  }

  TEST_F(ComponentTest, TypeCodesPackTheFirstCharacterHighest)
  {
    // The characters fill the number from the top byte down: 'd' is 0x64, 'r' 0x72, 'a' 0x61 and
    // 'w' 0x77, which gives 0x64726177.
    static_assert(FourCC("draw") == 0x64726177u);
    PhysicsStandIn body;
    EXPECT_EQ(body.GetTypeCode(), 0x70687973u);
  }
}
