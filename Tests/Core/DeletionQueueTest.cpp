// The deletion pass: whole cascades, repeated marks, and objects busy delivering an event.
#include <gtest/gtest.h>

#include "Core/ConnectMember.h"
#include "Core/ObjectNameTable.h"
#include "ObjectModelTestSupport.h"
#include "Support/GfTest.h"

namespace
{
  using namespace Glimmerfen;
  using ObjectModelTest::Log;
  using ObjectModelTest::PhysicsStandIn;
  using ObjectModelTest::ProbeComponent;
  using ObjectModelTest::ProbeSystem;

  // Connected to a space, it collects the names of the components that announce their destruction
  // there, so a test can compare both which ones went and in what order.
  struct DestroyedCounter : Object
  {
    std::vector<std::string> names;
    void Destroyed(ComponentLifetimeEvent* e)
    {
      // The component and its owner are still whole while the event is handled.
      names.push_back(e->comp->m_name.GetCString());
      EXPECT_NE(e->comp->GetOwner(), nullptr);
    }
  };

  // Keeps the names the pass removed from the table.
  struct NameTable : ObjectNameTable
  {
    // The order matters as much as the content: the cascade test reads the first entry, the last
    // one and the number of entries.
    std::vector<std::string> removed;
    void ChangeObjectName(ObjectHandle object, HashString name) override
    {
      // A handle whose object is gone gives null, and the new name is then dropped.
      if (Object* o = object.Get())
        o->SetName(name);
    }
    // The name is copied into a string of its own, since the object is on its way out when this is
    // called.
    void RemoveObjectName(Object& object) override { removed.push_back(object.m_name.GetCString()); }
  };

  // The tests use m_queue and RunDeletionPass, which come from the Registered fixture.
  class DeletionQueueTest : public ObjectModelTest::Registered
  {
  };

  // Builds 13 objects: the space, a system, a sub-space, and for each of "a" and "b" an object,
  // its child and three components. One mark on the space must bring all of them down, and the
  // name table shows the order.
  TEST_F(DeletionQueueTest, MarkingASpaceDestroysEverythingBelowItInOnePass)
  {
    NameTable names;
    // Installed before the objects are built and taken out again below, since the table is a local
    // of this test and must not stay installed after it.
    ObjectNameTable::Install(&names);
    auto* outer = GF_NEW(Space)();
    auto* space = GF_NEW(Space)();
    space->SetName(HashString("Level"));
    // The marked space lives in another space, which is not marked until the first pass is over.
    space->SetSpace(outer->GetHandle());
    auto* system = GF_NEW(ProbeSystem)();
    system->SetName(HashString("system"));
    system->SetSpace(space->GetHandle());
    space->AddChild(system);
    auto* sub = GF_NEW(Space)();
    sub->SetName(HashString("sub"));
    sub->SetSpace(space->GetHandle());
    space->AddChild(sub);
    // Handles are kept instead of pointers because they can still be asked whether their object
    // exists after it has been deleted.
    std::vector<ObjectHandle> handles{space->GetHandle(), system->GetHandle(), sub->GetHandle()};
    for (const char* name : {"a", "b"})
    {
      auto* object = ObjectModelTest::MakeObject(name, space);
      auto* child = ObjectModelTest::MakeObject((std::string(name) + ".child").c_str(), nullptr);
      // The child is given its space by hand and then hung below its object, so the cascade has to
      // go one level deeper than the objects to reach it.
      child->SetSpace(space->GetHandle());
      object->AddChild(child);
      handles.push_back(object->GetHandle());
      handles.push_back(child->GetHandle());
      handles.push_back(ObjectModelTest::AddProbe<ProbeComponent>(object, (std::string(name) + ".probe").c_str())->GetHandle());
      handles.push_back(ObjectModelTest::AddProbe<PhysicsStandIn>(object, (std::string(name) + ".body").c_str())->GetHandle());
      handles.push_back(ObjectModelTest::AddProbe<ProbeComponent>(child, (std::string(name) + ".child.probe").c_str())->GetHandle());
    }
    space->Init();
    DestroyedCounter counter;
    for (const char* event : {"ProbeComponentDestroyed", "PhysicsComponentDestroyed"})
      ConnectMember(space, HashString(event), &counter, &DestroyedCounter::Destroyed);

    m_queue.Mark(space->GetHandle());
    // The second mark is deliberate. Destroying the space twice would show up as extra removed
    // names or as a report, and both are checked below.
    m_queue.Mark(space->GetHandle());
    RunDeletionPass();
    // Taken out before the outer space is destroyed, so that the list holds the names of the first
    // pass only.
    ObjectNameTable::Install(nullptr);
    m_queue.Mark(outer->GetHandle());
    RunDeletionPass();

    EXPECT_TRUE(m_queue.IsEmpty());
    for (const ObjectHandle& handle : handles)
      EXPECT_FALSE(handle.IsValid());
    // Three components for each of the two names: probe, body and the child's probe. The
    // PhysicsStandIn bodies count in the same counter as the probes.
    EXPECT_EQ(ProbeComponent::s_destroyed, 6);
    EXPECT_EQ(ProbeSystem::s_destroyed, 1);
    // The space is de-initialised first, its contents are destroyed next, the space itself last.
    EXPECT_EQ(names.removed.front(), "system");
    // There are 13 handles, so this is index 12, the last name removed.
    EXPECT_EQ(names.removed[handles.size() - 1], "Level");
    EXPECT_EQ(names.removed.size(), handles.size());
    // The system died before the objects, so only the counter heard the components go.
    EXPECT_EQ(counter.names, (std::vector<std::string>{"a.probe", "a.body", "a.child.probe", "b.probe", "b.body",
                                                       "b.child.probe"}));
    EXPECT_TRUE(GfTest::TakeReports().empty());
  }

  // Covers both kinds of invalid handle: one that was never set, and one whose object has since
  // been deleted. Mark drops them on entry, so the queue stays empty without a pass.
  TEST_F(DeletionQueueTest, AnInvalidHandleIsNotQueued)
  {
    m_queue.Mark(ObjectHandle());
    auto* object = ObjectModelTest::MakeObject("x", nullptr);
    const ObjectHandle handle = object->GetHandle();
    GF_DELETE(object);
    m_queue.Mark(handle);
    EXPECT_TRUE(m_queue.IsEmpty());
  }

  // Destroying a part must also take it out of the lists of whatever holds it, while the holder
  // lives on. The component and the system go through the same queue.
  TEST_F(DeletionQueueTest, AComponentMarkedAloneLeavesItsOwner)
  {
    auto* space = GF_NEW(Space)();
    auto* object = ObjectModelTest::MakeObject("x", space);
    auto* probe = ObjectModelTest::AddProbe<ProbeComponent>(object, "probe");
    auto* system = GF_NEW(ProbeSystem)();
    space->AddChild(system);
    m_queue.Mark(probe->GetHandle());
    m_queue.Mark(system->GetHandle());
    RunDeletionPass();
    EXPECT_EQ(object->FindComponent<ProbeComponent>(), nullptr);
    // FindComponent searches by type; this asks the list itself, where a leftover entry would
    // point at a deleted component.
    EXPECT_TRUE(object->GetComponents().Empty());
    EXPECT_TRUE(space->GetSystems().Empty());
    m_queue.Mark(space->GetHandle());
    RunDeletionPass();
    // Still 1 after the space and its object have gone too: the probe was no longer in its owner's
    // list and was not destroyed a second time.
    EXPECT_EQ(ProbeComponent::s_destroyed, 1);
  }

  // Runs the pass from inside a dispatch on the space that is itself queued.
  struct EndOfFrame : Object
  {
    // Has to be set before the handler is connected, because Run uses it unchecked.
    DeletionQueue* queue = nullptr;
    void Run(BaseEvent*) { queue->DestroyMarkedObjects(); }
  };

  // Deleting the space here would free the dispatcher whose walk is still on the call stack. The
  // pass therefore skips it, and it stays queued without a second mark.
  TEST_F(DeletionQueueTest, ASpaceDeliveringTheEventThatRunsThePassSurvivesUntilTheNextPass)
  {
    auto* space = GF_NEW(Space)();
    auto* object = ObjectModelTest::MakeObject("x", space);
    EndOfFrame handler;
    handler.queue = &m_queue;
    ConnectMember(space, HashString("OnEndOfFrame"), &handler, &EndOfFrame::Run);
    const ObjectHandle objectHandle = object->GetHandle();
    const ObjectHandle spaceHandle = space->GetHandle();
    m_queue.Mark(objectHandle);
    m_queue.Mark(spaceHandle);
    FrameChangeEvent end(FrameChangeEvent::kEndOfFrame);
    // With a delay of zero the handler runs inside this call, so the pass does too.
    space->DispatchEvent(HashString("OnEndOfFrame"), &end, 0.0f);
    // The object went; the space whose dispatcher was delivering waits for the next pass.
    EXPECT_FALSE(objectHandle.IsValid());
    EXPECT_TRUE(spaceHandle.IsValid());
    // Two were marked and one was destroyed, so the space is the one entry left.
    EXPECT_EQ(m_queue.Size(), 1u);
    // The dispatch has returned by now, so nothing keeps the space from being destroyed.
    RunDeletionPass();
    EXPECT_FALSE(spaceHandle.IsValid());
  }

  // Marks the owner of every component it hears go, as a script that ends its object with its
  // last component would.
  struct OwnerMarker : Object
  {
    DeletionQueue* queue = nullptr;
    // Shows how many components announced their end, which must match the number destroyed.
    int heard = 0;
    void Destroyed(ComponentLifetimeEvent* e)
    {
      ++heard;
      // The owner may itself be in the middle of its destruction when this mark arrives, and the
      // queue must not destroy it again for it.
      queue->Mark(e->comp->GetParent());
    }
  };

  // Tries both directions: an owner marked again by its dying components, and a component whose
  // end brings its owner into the running pass.
  TEST_F(DeletionQueueTest, MarkingTheOwnerWhileItsComponentIsTornDownDestroysEachObjectOnce)
  {
    auto* space = GF_NEW(Space)();
    OwnerMarker marker;
    marker.queue = &m_queue;
    // Two connections are needed because the two component types announce themselves under
    // different event names.
    ConnectMember(space, HashString("ProbeComponentDestroyed"), &marker, &OwnerMarker::Destroyed);
    ConnectMember(space, HashString("PhysicsComponentDestroyed"), &marker, &OwnerMarker::Destroyed);

    // The owner goes first and takes its components with it.
    auto* object = ObjectModelTest::MakeObject("whole", space);
    ObjectModelTest::AddProbe<ProbeComponent>(object, "whole.probe");
    ObjectModelTest::AddProbe<PhysicsStandIn>(object, "whole.body");
    const ObjectHandle objectHandle = object->GetHandle();
    m_queue.Mark(objectHandle);
    RunDeletionPass();
    EXPECT_FALSE(objectHandle.IsValid());
    // One probe and one body, both counted by ProbeComponent.
    EXPECT_EQ(ProbeComponent::s_destroyed, 2);
    EXPECT_EQ(marker.heard, 2);

    // A component marked alone: the owner it marks goes in the same pass, and its other
    // component with it.
    auto* owner = ObjectModelTest::MakeObject("owner", space);
    auto* probe = ObjectModelTest::AddProbe<ProbeComponent>(owner, "owner.probe");
    ObjectModelTest::AddProbe<PhysicsStandIn>(owner, "owner.body");
    const ObjectHandle ownerHandle = owner->GetHandle();
    // Only the probe is queued at this point. Its destroyed event marks the owner while the pass
    // is running, and the pass has to pick up that late entry.
    m_queue.Mark(probe->GetHandle());
    RunDeletionPass();
    EXPECT_FALSE(ownerHandle.IsValid());
    // The counters run on from the first half: 2 from "whole" and 2 from "owner". Destroying
    // either component twice would give 5.
    EXPECT_EQ(ProbeComponent::s_destroyed, 4);
    EXPECT_EQ(marker.heard, 4);
    EXPECT_TRUE(m_queue.IsEmpty());

    m_queue.Mark(space->GetHandle());
    RunDeletionPass();
    EXPECT_TRUE(GfTest::TakeReports().empty());
  }

  // Both routes to the queue, DeInit and the free function, must report at level 1 and return when
  // no queue is current.
  TEST_F(DeletionQueueTest, DeInitWithoutAQueueReports)
  {
    DeletionQueue::SetCurrent(nullptr);
    auto* object = ObjectModelTest::MakeObject("x", nullptr);
    object->DeInit();
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::GameObjectComposition::DeInit", "No deletion queue"));
    MarkForDeletion(object->GetHandle());
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::MarkForDeletion", "No deletion queue"));
    // With the fixture's queue current again, the same object can be marked and destroyed, which
    // also cleans up after the test.
    DeletionQueue::SetCurrent(&m_queue);
    MarkForDeletion(object->GetHandle());
    RunDeletionPass();
    EXPECT_TRUE(m_queue.IsEmpty());
  }
}
