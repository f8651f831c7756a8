// Which handlers a dispatch still calls: owners that died, owners whose slot went to a new
// object, owners already gone when they connected, unbound handlers; and the dispatching state
// a report that unwinds through a walk must not leave behind.
#include <gtest/gtest.h>

#include "Core/ConnectMember.h"
#include "Core/EventDispatcher.h"
#include "ObjectModelTestSupport.h"
#include "Support/GfTest.h"
#include "Utilities/ErrorReport.h"

namespace
{
  using namespace Glimmerfen;
  using ObjectModelTest::Receiver;

  // These tests connect member handlers to one sender object, dispatch events to it by name, and
  // then compare what the receivers recorded with the number of handlers still listed in the
  // sender's own dispatcher. A handler's owner is known by slot id and version, so the tests free
  // and refill slots to produce owners that look alike but are not. The sender is created after
  // the base fixture's set-up and deleted before its tear-down. The last tests watch the
  // dispatching state during a walk and after an exception has left one.
  class HandlerLivenessTest : public ObjectModelTest::Registered
  {
  protected:
    void SetUp() override
    {
      Registered::SetUp();
      m_sender = GF_NEW(Object)();
    }
    void TearDown() override
    {
      GF_DELETE(m_sender);
      Registered::TearDown();
    }

    // The event lives on this stack frame, so a handler may use it during the dispatch but must
    // not keep its address.
    void Send(const char* name)
    {
      LevelStartedEvent event;
      m_sender->DispatchEvent(HashString(name), &event, 0.0f);
    }
    // Counts listed entries, including those whose owner has died, until a dispatch walks over
    // them and drops them.
    std::size_t Count(const char* name) { return m_sender->GetOwnDispatcher()->GetHandlerCount(HashString(name)); }

    Object* m_sender = nullptr;
  };

  TEST_F(HandlerLivenessTest, AnObjectThatTakesADeadOwnersSlotDoesNotReviveItsHandler)
  {
    auto* dead = GF_NEW(Receiver)();
    const ObjectHandle deadHandle = dead->GetHandle();
    ConnectMember(m_sender, HashString("Ping"), dead, &Receiver::First);
    GF_DELETE(dead);
    // The freed slot is the next one handed out, one version higher.
    auto* heir = GF_NEW(Receiver)();
    ASSERT_EQ(heir->GetHandle().GetId(), deadHandle.GetId());
    ASSERT_EQ(heir->GetHandle().GetVersion(), deadHandle.GetVersion() + 1);
    // "Ping" now has two entries whose owners share a slot id and differ by one in version, so
    // comparing ids alone would run both.
    ConnectMember(m_sender, HashString("Ping"), heir, &Receiver::Second);

    Send("Ping");
    EXPECT_TRUE(GfTest::TakeReports().empty());
    ASSERT_EQ(heir->m_received.size(), 1u);
    EXPECT_EQ(heir->m_received[0].tag, "second") << "only the heir's own handler runs";
    EXPECT_EQ(Count("Ping"), 1u);
    GF_DELETE(heir);
  }

  TEST_F(HandlerLivenessTest, AHandlerBoundToAFreeSlotIsNeverCalled)
  {
    Receiver receiver;  // before the slot is freed, so that it takes another one
    auto* gone = GF_NEW(Receiver)();
    const ObjectHandle goneHandle = gone->GetHandle();
    GF_DELETE(gone);
    // The version the free slot has now, and which its next holder will get.
    const ObjectHandle nextHolder(goneHandle.GetId(), goneHandle.GetVersion() + 1);
    // The object to call and the owner are different here: receiver stays alive throughout, so the
    // owner handle alone decides whether First runs.
    ConnectMember(m_sender, HashString("Ping"), &receiver, &Receiver::First, HandlerOwner(nullptr, nextHolder, true));
    Send("Ping");
    EXPECT_TRUE(receiver.m_received.empty()) << "no object holds the slot";
    // A second event name is needed because the first dispatch has already dropped the "Ping"
    // entry. This one is connected while the slot is still free and dispatched after it is filled.
    ConnectMember(m_sender, HashString("Pong"), &receiver, &Receiver::First, HandlerOwner(nullptr, nextHolder, true));
    auto* heir = GF_NEW(Receiver)();
    // The heir's handle now equals the one given at connection, so a check made at dispatch alone
    // would let the handler through.
    ASSERT_EQ(heir->GetHandle(), nextHolder);
    Send("Pong");
    EXPECT_TRUE(receiver.m_received.empty()) << "the handler was never the heir's";
    EXPECT_EQ(Count("Ping"), 0u);
    EXPECT_EQ(Count("Pong"), 0u);
    GF_DELETE(heir);
  }

  TEST_F(HandlerLivenessTest, AnUnboundHandlerRunsOnEveryDispatchAndStays)
  {
    Receiver receiver;
    ConnectMember(m_sender, HashString("Ping"), &receiver, &Receiver::First, HandlerOwner());
    auto* doomed = GF_NEW(Receiver)();
    ConnectMember(m_sender, HashString("Ping"), doomed, &Receiver::Second);
    GF_DELETE(doomed);
    for (int i = 0; i < 3; ++i)
      Send("Ping");
    // The first walk also removes the doomed entry, and that removal must not disturb its unbound
    // neighbour in this or the next two walks.
    EXPECT_EQ(receiver.m_received.size(), 3u);
    EXPECT_EQ(Count("Ping"), 1u) << "the dead owner's handler went, the unbound one stayed";
  }

  struct Watcher : Object
  {
    EventDispatcher* watched = nullptr;
    std::vector<bool> seen;
    void Look(BaseEvent*) { seen.push_back(watched->IsDispatching()); }
  };

  TEST_F(HandlerLivenessTest, TheDispatcherIsDispatchingExactlyWhileAWalkRuns)
  {
    Watcher watcher;
    watcher.watched = m_sender->GetOwnDispatcher();
    ConnectMember(m_sender, HashString("Ping"), &watcher, &Watcher::Look);
    EXPECT_FALSE(watcher.watched->IsDispatching());
    Send("Ping");
    // Nothing is connected under this name, so Look is not called and seen keeps its single entry.
    Send("Unconnected");
    EXPECT_EQ(watcher.seen, (std::vector<bool>{true}));
    EXPECT_FALSE(watcher.watched->IsDispatching());
  }

  struct Failing : Object
  {
    Receiver* victim = nullptr;
    void Fail(BaseEvent*)
    {
      GF_DELETE(victim);
      // Cleared because the second dispatch calls Fail again, which would otherwise delete the
      // same object twice.
      victim = nullptr;
      GF_ERROR("Test::Failing::Fail", "Handler failed.");
    }
  };

  TEST_F(HandlerLivenessTest, AReportUnwindingThroughAWalkLeavesTheListReadyForTheNext)
  {
    Failing failing;
    failing.victim = GF_NEW(Receiver)();
    Receiver last;
    // Connection order matters: Fail has to run first, so that the victim dies while its own entry
    // and the last one are still ahead in the walk.
    ConnectMember(m_sender, HashString("Ping"), &failing, &Failing::Fail);
    ConnectMember(m_sender, HashString("Ping"), failing.victim, &Receiver::First);
    ConnectMember(m_sender, HashString("Ping"), &last, &Receiver::Third);
    bool thrown = false;
    try
    {
      // Within this block GF_ERROR throws. The guard ends with the block, so the guarded dispatch
      // below runs without it.
      ExceptionModeGuard guard;
      Send("Ping");
    }
    catch (const Error::ErrorLogger::EL_Exception&)
    {
      thrown = true;
    }
    ASSERT_TRUE(thrown);
    GfTest::TakeReports();
    EXPECT_FALSE(m_sender->GetOwnDispatcher()->IsDispatching()) << "the walk's depth was put back";
    EXPECT_TRUE(last.m_received.empty()) << "the report stopped the unguarded walk";

    // The next walk is the outermost one again, so it drops the dead handler.
    LevelStartedEvent event;
    m_sender->GetOwnDispatcher()->DispatchGuarded(HashString("Ping"), &event);
    GfTest::TakeReports();
    // Three were connected and the victim's entry went, which leaves two.
    EXPECT_EQ(Count("Ping"), 2u) << "the failing handler and the last one remain";
    EXPECT_EQ(last.m_received.size(), 1u);
  }
}
