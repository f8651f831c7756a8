// Dispatch by name: order, delays counted down by the space's "OnUpdate", handlers of dead
// receivers, and re-entrant dispatch.
#include <gtest/gtest.h>

#include "Core/ConnectMember.h"
#include "Core/EventDispatcher.h"
#include "ObjectModelTestSupport.h"
#include "Support/GfTest.h"

namespace
{
  using namespace Glimmerfen;
  using ObjectModelTest::Receiver;

  // Gives each test a space and an object in it. Events can be sent through either, but delays on
  // the object count down only when the space gets its "OnUpdate".
  class EventDispatcherTest : public ObjectModelTest::Registered
  {
  protected:
    void SetUp() override
    {
      // The base class sets up first and tears down last, so both objects live entirely within its
      // setup.
      Registered::SetUp();
      m_space = GF_NEW(Space)();
      m_object = ObjectModelTest::MakeObject("sender", m_space);
    }
    void TearDown() override
    {
      // The object goes before the space it belongs to.
      GF_DELETE(m_object);
      GF_DELETE(m_space);
      Registered::TearDown();
    }

    // Plays one frame for a space: dt is the time that waiting events in that space lose.
    void Update(Space* space, float dt)
    {
      UpdateEvent update(dt);
      space->DispatchEvent(HashString("OnUpdate"), &update, 0.0f);
    }

    Space* m_space = nullptr;
    GameObjectComposition* m_object = nullptr;
  };

  // Reduces the received list to its tags, so that order and number can be compared in one
  // assertion.
  std::vector<std::string> Tags(const Receiver& receiver)
  {
    std::vector<std::string> tags;
    for (const auto& entry : receiver.m_received)
      tags.push_back(entry.tag);
    return tags;
  }

  // Connected as second, first, third, so that neither alphabetical nor declaration order could
  // pass. The second dispatch shows that handlers stay connected.
  TEST_F(EventDispatcherTest, HandlersRunInConnectionOrderOnEveryDispatch)
  {
    Receiver receiver;
    ConnectMember(m_space, HashString("LevelStarted"), &receiver, &Receiver::Second);
    ConnectMember(m_space, HashString("LevelStarted"), &receiver, &Receiver::First);
    ConnectMember(m_space, HashString("LevelStarted"), &receiver, &Receiver::Third);
    LevelStartedEvent event;
    m_space->DispatchEvent(HashString("LevelStarted"), &event, 0.0f);
    m_space->DispatchEvent(HashString("LevelStarted"), &event, 0.0f);
    EXPECT_EQ(Tags(receiver), (std::vector<std::string>{"second", "first", "third", "second", "first", "third"}));
    for (const auto& entry : receiver.m_received)
      EXPECT_EQ(entry.event, &event);  // the sender's event itself, not a copy
  }

  TEST_F(EventDispatcherTest, ANameWithoutHandlersDoesNothing)
  {
    Receiver receiver;
    ConnectMember(m_object, HashString("Ping"), &receiver, &Receiver::First);
    // The event is given its type because one without it causes a report, and this test expects
    // none.
    BaseEvent event(MetaType<BaseEvent>::Get());
    m_object->DispatchEvent(HashString("Pong"), &event, 0.0f);
    EXPECT_TRUE(receiver.m_received.empty());
    EXPECT_TRUE(GfTest::TakeReports().empty());
  }

  // Delay, time step, and the update at which the event fires (0 = at once).
  struct DelayCase
  {
    // Time to wait, in the same unit as step.
    float delay;
    float step;
    // Counted from 1, with 0 kept for events delivered inside DispatchEvent itself.
    int firesAtUpdate;
  };

  class DelayTable : public EventDispatcherTest, public testing::WithParamInterface<DelayCase>
  {
  };

  // Sends one delayed event and checks after each update whether it has arrived, so an event that
  // fires early fails just as one that fires late.
  TEST_P(DelayTable, FiresAtTheUpdateWhoseStepsReachTheDelay)
  {
    const DelayCase c = GetParam();
    // Init ties the object's dispatcher to the updates of its space; without it the waiting event
    // would not count down.
    m_object->Init();
    Receiver receiver;
    ConnectMember(m_object, HashString("Ping"), &receiver, &Receiver::First);
    UpdateEvent ping(1.0f);
    m_object->DispatchEvent(HashString("Ping"), &ping, c.delay);
    if (c.firesAtUpdate == 0)
    {
      EXPECT_EQ(receiver.m_received.size(), 1u);
      // The absence of the delay warning shows that the event went straight out and was not stored
      // first.
      EXPECT_TRUE(GfTest::TakeReports().empty());
      return;
    }
    // Native event types warn when delayed.
    const auto reports = GfTest::TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].level, 0);
    // One event is stored, and the check after the loop expects it to be gone.
    EXPECT_EQ(m_object->GetOwnDispatcher()->GetDelayedCount(), 1u);
    // Runs two updates past the expected one, so an event that stayed stored and fired again would
    // be seen.
    for (int update = 1; update <= c.firesAtUpdate + 2; ++update)
    {
      Update(m_space, c.step);
      // For a delay of 0.5 and a step of 0.2 the remainder goes 0.3, 0.1, -0.1, so the expected
      // count is 0, 0 and then 1 from the third update on.
      const std::size_t expected = update >= c.firesAtUpdate ? 1u : 0u;
      ASSERT_EQ(receiver.m_received.size(), expected) << "after update " << update;
    }
    EXPECT_EQ(m_object->GetOwnDispatcher()->GetDelayedCount(), 0u);
  }

  // The cases cover a delay too small to wait for, none, one that falls between steps, one reached
  // exactly after two steps, one shorter than a step, and a negative one. The negative delay is
  // not sent at once: it is stored and fires at the first update.
  INSTANTIATE_TEST_SUITE_P(Delays, DelayTable,
                           testing::Values(DelayCase{0.0000005f, 0.2f, 0}, DelayCase{0.0f, 0.2f, 0},
                                           DelayCase{0.5f, 0.2f, 3}, DelayCase{0.4f, 0.2f, 2},
                                           DelayCase{0.1f, 0.5f, 1}, DelayCase{-0.3f, 0.2f, 1}));

  // Copies the fields out during the call, since a stored event need not exist after its delivery.
  // The starting delay of 1.0 differs from the expected value, so a handler that did not run is
  // noticed.
  struct Reader : Object
  {
    float delay = 1.0f;
    float dt = 0.0f;
    std::string name;
    // Kept for comparing addresses only, not for reading the event later.
    BaseEvent* seen = nullptr;
    void Read(UpdateEvent* e)
    {
      delay = e->m_delay;
      dt = e->dt;
      name = e->m_name;
      seen = e;
    }
  };

  TEST_F(EventDispatcherTest, TheStoredCopyCarriesTheNameAndTheRemainingDelay)
  {
    m_object->Init();
    Reader reader;
    ConnectMember(m_object, HashString("Pong"), &reader, &Reader::Read);
    // The payload of 0.75 differs from the step of 0.2 used below, so the handler cannot mistake
    // the update's own dt for it.
    UpdateEvent ping(0.75f);
    m_object->DispatchEvent(HashString("Pong"), &ping, 0.5f);
    // Clears the warning about delaying a native event type, which is not the subject here.
    GfTest::TakeReports();
    for (int i = 0; i < 3; ++i)
      Update(m_space, 0.2f);
    // Remaining delays 0.3, 0.1, then -0.1 when it is sent.
    EXPECT_NEAR(reader.delay, -0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(reader.dt, 0.75f);
    EXPECT_EQ(reader.name, "Pong");
    // A delayed event may outlive the sender's local one, so what arrives must be a separate
    // object.
    EXPECT_NE(reader.seen, &ping);
  }

  // Handlers of deleted receivers are cleaned up lazily: deletion leaves the entry in the list,
  // and the next walk over that name skips and removes it.
  TEST_F(EventDispatcherTest, ADeadReceiversHandlerIsSkippedAndRemovedWhileALiveOneRuns)
  {
    Receiver live;
    // Made on the heap so that it can die while the space and its dispatcher live on.
    auto* doomed = GF_NEW(Receiver)();
    ConnectMember(m_space, HashString("LevelStarted"), doomed, &Receiver::First);
    ConnectMember(m_space, HashString("LevelStarted"), &live, &Receiver::Second);
    EventDispatcher* dispatcher = m_space->GetDispatcher();
    EXPECT_EQ(dispatcher->GetHandlerCount(HashString("LevelStarted")), 2u);
    GF_DELETE(doomed);
    // Still listed until the next dispatch of its name.
    EXPECT_EQ(dispatcher->GetHandlerCount(HashString("LevelStarted")), 2u);
    LevelStartedEvent event;
    m_space->DispatchEvent(HashString("LevelStarted"), &event, 0.0f);
    EXPECT_EQ(Tags(live), (std::vector<std::string>{"second"}));
    EXPECT_EQ(dispatcher->GetHandlerCount(HashString("LevelStarted")), 1u);
  }

  // A handler that kills the other receiver and dispatches the same name again from inside
  // the walk: the inner walk must not free the handler the outer walk stands on.
  struct Killer : Object
  {
    // Deleted on the first call and then set to null, so the receiver must come from GF_NEW.
    Receiver* victim = nullptr;
    Space* space = nullptr;
    int depth = 0;
    void Kill(BaseEvent* event)
    {
      // The nested dispatch reaches this handler again. Depth is then 1, so it returns at once,
      // and the recursion ends there.
      if (depth++ > 0)
        return;
      GF_DELETE(victim);
      victim = nullptr;
      space->DispatchEvent(HashString("LevelStarted"), event, 0.0f);
    }
  };

  // The order of connection sets up the case: the killer runs first, the dead handler comes right
  // after it, and a live one stands behind, which both walks must still reach.
  TEST_F(EventDispatcherTest, ARecursiveDispatchOverADeadHandlerIsSafe)
  {
    Killer killer;
    killer.space = m_space;
    killer.victim = GF_NEW(Receiver)();
    Receiver last;
    ConnectMember(m_space, HashString("LevelStarted"), &killer, &Killer::Kill);
    ConnectMember(m_space, HashString("LevelStarted"), killer.victim, &Receiver::First);
    ConnectMember(m_space, HashString("LevelStarted"), &last, &Receiver::Third);
    LevelStartedEvent event;
    m_space->DispatchEvent(HashString("LevelStarted"), &event, 0.0f);
    // The inner walk and the outer walk each reach the live receiver once.
    EXPECT_EQ(Tags(last), (std::vector<std::string>{"third", "third"}));
    // Three were connected. The victim's is removed once the walks are over, which leaves the
    // killer and the last one.
    EXPECT_EQ(m_space->GetDispatcher()->GetHandlerCount(HashString("LevelStarted")), 2u);
  }

  struct Connector : Object
  {
    Receiver* target = nullptr;
    Object* sender = nullptr;
    void Connect(BaseEvent*)
    {
      // Connects on the first call only: target is cleared afterwards, so a repeated event would
      // not add the handler again.
      if (target)
        ConnectMember(sender, HashString("LevelStarted"), target, &Receiver::Third);
      target = nullptr;
    }
  };

  // The walk reads the list as it stands and takes no copy at the start, so a handler added at the
  // end by an earlier one still gets the current event.
  TEST_F(EventDispatcherTest, AHandlerConnectedDuringTheWalkRunsInTheSameWalk)
  {
    Receiver receiver;
    Connector connector;
    connector.target = &receiver;
    connector.sender = m_space;
    ConnectMember(m_space, HashString("LevelStarted"), &connector, &Connector::Connect);
    LevelStartedEvent event;
    m_space->DispatchEvent(HashString("LevelStarted"), &event, 0.0f);
    EXPECT_EQ(Tags(receiver), (std::vector<std::string>{"third"}));
  }

  // A missing type record is reported at level 1 with the event's name in the text, but it does
  // not stop delivery.
  TEST_F(EventDispatcherTest, AnEventWithoutItsTypeRecordReportsAndStillReachesItsHandlers)
  {
    Receiver receiver;
    ConnectMember(m_space, HashString("LevelStarted"), &receiver, &Receiver::First);
    BaseEvent bare;
    m_space->DispatchEvent(HashString("LevelStarted"), &bare, 0.0f);
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::EventDispatcher::internalDispatch",
                                      "Set the meta of the base type in the constructor of your {LevelStarted} event objects."));
    EXPECT_EQ(receiver.m_received.size(), 1u);
  }

  // Without a space no update reaches the dispatcher, so the event waits as long as the object
  // lives. The dispatcher owns the copy and has to release it.
  TEST_F(EventDispatcherTest, AnObjectWithoutASpaceKeepsItsDelayedEventUntilItDies)
  {
    auto* lonely = ObjectModelTest::MakeObject("lonely", nullptr);
    lonely->Init();
    const auto reports = GfTest::TakeReports();
    // Initialising without a space causes two reports, first from the handle and then from the
    // dispatcher. The size is asserted because both entries are read below.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].message, "Can't intialize handle with nullptr!");
    EXPECT_EQ(reports[1].function, "Glimmerfen::EventDispatcher::Init");
    EXPECT_EQ(reports[1].message, "Invalid space on this object, won't be able to delayed messages.");

    Receiver receiver;
    ConnectMember(lonely, HashString("Ping"), &receiver, &Receiver::First);
    {
      // The inner scope ends the sender's event, so that the count taken below includes the stored
      // copy but not this one.
      UpdateEvent ping(0.0f);
      lonely->DispatchEvent(HashString("Ping"), &ping, 0.1f);
      GfTest::TakeReports();
    }
    EXPECT_EQ(lonely->GetOwnDispatcher()->GetDelayedCount(), 1u);
    // A full second in another space, ten times the delay, must not move it.
    Update(m_space, 1.0f);
    EXPECT_TRUE(receiver.m_received.empty());
    // Taken after the temporary events are gone, so the difference after the deletion comes from
    // the stored copy alone.
    const uint32_t events = SlotMappable<BaseEvent>::Map().Count();
    GF_DELETE(lonely);
    // The stored copy was released with its dispatcher.
    EXPECT_EQ(SlotMappable<BaseEvent>::Map().Count(), events - 1);
  }

  // The same delay is started in two spaces and only one of them is updated. Five steps of 0.2 are
  // well past 0.3, yet only the event in the updated space fires.
  TEST_F(EventDispatcherTest, DelaysInASpaceThatGetsNoUpdateDoNotCountDown)
  {
    auto* other = GF_NEW(Space)();
    auto* away = ObjectModelTest::MakeObject("away", other);
    away->Init();
    m_object->Init();
    Receiver receiver;
    ConnectMember(away, HashString("Ping"), &receiver, &Receiver::First);
    ConnectMember(m_object, HashString("Ping"), &receiver, &Receiver::Second);
    UpdateEvent ping(0.0f);
    away->DispatchEvent(HashString("Ping"), &ping, 0.3f);
    m_object->DispatchEvent(HashString("Ping"), &ping, 0.3f);
    GfTest::TakeReports();
    for (int i = 0; i < 5; ++i)
      Update(m_space, 0.2f);
    EXPECT_EQ(Tags(receiver), (std::vector<std::string>{"second"}));
    // Once its own space is updated, the waiting event counts down and fires.
    Update(other, 0.2f);
    // The first step leaves 0.1 and this one brings it to -0.1, so the event fires here. The time
    // that passed in the other space has not counted.
    Update(other, 0.2f);
    EXPECT_EQ(Tags(receiver), (std::vector<std::string>{"second", "first"}));
    GF_DELETE(away);
    GF_DELETE(other);
  }

  // A second Init must not connect the dispatcher to "OnUpdate" again. With two connections one
  // update would take 0.4 off the delay of 0.3, and the event would fire at the first update
  // instead of the second.
  TEST_F(EventDispatcherTest, InitialisingTwiceDoesNotCountDelaysDownTwice)
  {
    m_object->Init();
    m_object->Init();
    Receiver receiver;
    ConnectMember(m_object, HashString("Ping"), &receiver, &Receiver::First);
    UpdateEvent ping(0.0f);
    m_object->DispatchEvent(HashString("Ping"), &ping, 0.3f);
    GfTest::TakeReports();
    Update(m_space, 0.2f);
    // One step has been counted and 0.1 is left.
    EXPECT_TRUE(receiver.m_received.empty());
    Update(m_space, 0.2f);
    EXPECT_EQ(receiver.m_received.size(), 1u);
  }

  // The handler cannot tell which name it was called for, so the test sets current before each
  // dispatch and the hit is counted there. A handler reached through the wrong name adds to the
  // wrong count.
  struct NameCounter : Object
  {
    std::vector<int> hits = std::vector<int>(200, 0);
    // Not a valid index, so it must be set before the first dispatch that reaches Hit.
    int current = -1;
    void Hit(BaseEvent*) { ++hits[current]; }
  };

  TEST_F(EventDispatcherTest, ManyNamesEachReachOnlyTheirOwnHandlers)
  {
    // Enough names to grow the table several times and to share home slots.
    NameCounter counter;
    std::vector<HashString> names;
    for (int i = 0; i < 200; ++i)
      names.push_back(HashString(("Name" + std::to_string(i)).c_str()));
    // Name i gets i % 3 + 1 handlers: one for 0, two for 1, three for 2, then one again. The
    // varying numbers show up a mix-up between neighbouring names.
    for (int i = 0; i < 200; ++i)
      for (int k = 0; k <= i % 3; ++k)
        ConnectMember(m_object, names[i], &counter, &NameCounter::Hit);
    BaseEvent event(MetaType<BaseEvent>::Get());
    for (int i = 0; i < 200; ++i)
    {
      counter.current = i;
      m_object->DispatchEvent(names[i], &event, 0.0f);
    }
    // current is still 199 here, so a stray hit would raise that count from the expected 2 to 3.
    m_object->DispatchEvent(HashString("Unconnected"), &event, 0.0f);
    for (int i = 0; i < 200; ++i)
      ASSERT_EQ(counter.hits[i], i % 3 + 1) << i;
  }

  // Connecting by handle goes through the handle's own check, which reports the dead sender. The
  // call must return after that without a handler being connected.
  TEST_F(EventDispatcherTest, AStaleSenderHandleConnectsNothing)
  {
    auto* gone = ObjectModelTest::MakeObject("gone", nullptr);
    const ObjectHandle handle = gone->GetHandle();
    GF_DELETE(gone);
    Receiver receiver;
    ConnectMember(handle, HashString("Ping"), &receiver, &Receiver::First);
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::ObjectHandle::operator ->", "Invalid ObjectHandle!!"));
  }
}
