// The core runtime's events as scripts see them: the reflected members by name, the fields
// that stay hidden, and instances made and copied through reflection.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Core/CoreEvents.h"
#include "Meta/MetaData.h"
#include "Meta/PropertyHolder.h"
#include "Meta/Variant.h"
#include "ObjectModelTestSupport.h"
#include "Support/GfTest.h"

namespace
{
  using namespace Glimmerfen;

  class CoreEventsTest : public ObjectModelTest::Registered
  {
  };

  struct MemberCase
  {
    const char* member;
    // A function, so the meta type is looked up when the case is checked and not while the table
    // is built.
    std::function<MetaData*()> type;
    bool isPointer;
    // Makes an event and says where the member's value lives in it.
    std::function<std::pair<std::unique_ptr<BaseEvent>, const void*>()> make;
  };

  TEST_F(CoreEventsTest, ScriptsReadEachEventsMembersByTheirNames)
  {
    ObjectModelTest::ProbeComponent probe;
    // Held as a Component pointer because the "comp" case compares addresses: the expected address
    // must be that of the Component part, whatever the probe's own layout is.
    Component* const someComponent = &probe;
    const std::vector<MemberCase> cases = {
      {"dt", [] { return MetaType<float>::Get(); }, false,
       [] {
         auto e = std::make_unique<UpdateEvent>(0.25f);
         // Taken before the move below. Moving the unique_ptr hands over ownership but leaves the
         // event where it is, so the address stays right.
         const void* at = &e->dt;
         return std::pair<std::unique_ptr<BaseEvent>, const void*>(std::move(e), at);
       }},
      {"config", [] { return MetaType<ObjectHandle>::Get(); }, false,
       [] {
         auto e = std::make_unique<CoreInitializationEvent>(CoreInitializationEvent::kStartUp, ObjectHandle(3u, 4u));
         const void* at = &e->config;
         return std::pair<std::unique_ptr<BaseEvent>, const void*>(std::move(e), at);
       }},
      {"m_scale", [] { return MetaType<float>::Get(); }, false,
       [] {
         auto e = std::make_unique<CoreUpdateMsgPerformanceEvent>(0.004f);
         const void* at = &e->m_scale;
         return std::pair<std::unique_ptr<BaseEvent>, const void*>(std::move(e), at);
       }},
      {"data", [] { return MetaType<VariantRef>::Get(); }, false,
       [] {
         auto e = std::make_unique<DatabankChangeEvent>();
         const void* at = &e->data;
         return std::pair<std::unique_ptr<BaseEvent>, const void*>(std::move(e), at);
       }},
      {"space", [] { return MetaType<ObjectHandle>::Get(); }, false,
       [someComponent] {
         auto e = std::make_unique<ComponentLifetimeEvent>(ObjectHandle(5u, 6u), someComponent);
         const void* at = &e->space;
         return std::pair<std::unique_ptr<BaseEvent>, const void*>(std::move(e), at);
       }},
      {"comp", [] { return MetaType<Component>::Get(); }, true,
       [someComponent] {
         auto e = std::make_unique<ComponentLifetimeEvent>(ObjectHandle(5u, 6u), someComponent);
         // A pointer member reads as the object it points to.
         return std::pair<std::unique_ptr<BaseEvent>, const void*>(std::move(e), someComponent);
       }},
    };
    for (const MemberCase& c : cases)
    {
      SCOPED_TRACE(c.member);
      // The event is bound for the whole pass of the loop, since the address points into it and
      // GetValue reads from it.
      auto [event, where] = c.make();
      const Meta::MemberRecord* member = event->GetMeta()->GetMember(HashString(c.member));
      ASSERT_NE(member, nullptr);
      // Has to hold before the cast below: the cast is unchecked, and a record of another kind
      // would be misread as a data member.
      ASSERT_EQ(member->m_memberKind, Meta::MemberData);
      EXPECT_EQ(member->m_type, c.type());
      const auto* data = static_cast<const Meta::DataMemberRecord*>(member);
      EXPECT_EQ(data->m_isPointer, c.isPointer);
      // Compares addresses, not values, so a getter that returned a copy of the member would fail
      // even with the right number in it.
      EXPECT_EQ(data->GetValue(event.get()).GetData(), where);
    }
    // The lookups above all hit, so not even a warning may be left over.
    EXPECT_TRUE(GfTest::TakeReports().empty());
  }

  TEST_F(CoreEventsTest, TheKindFieldsAndTheTimerValueStayHidden)
  {
    FrameChangeEvent frame(FrameChangeEvent::kEndOfFrame);
    CoreInitializationEvent init;
    DatabankChangeEvent change;
    TimerEvent timer;
    // Both names are asked of all four events, eight lookups in all, whichever of the fields an
    // event really has.
    for (BaseEvent* event : std::initializer_list<BaseEvent*>{&frame, &init, &change, &timer})
    {
      for (const char* hidden : {"kind", "m_time"})
        EXPECT_EQ(event->GetMeta()->GetMember(HashString(hidden)), nullptr) << event->GetMeta()->GetName() << "." << hidden;
    }
    // Each miss is the member lookup's warning, nothing worse.
    for (const auto& report : GfTest::TakeReports())
      EXPECT_EQ(report.level, 0);
    // What default-made events hold: scripts can't read these kinds, so only C++ code sees that an
    // initialization event made without arguments counts as a shut-down.
    EXPECT_EQ(init.kind, CoreInitializationEvent::kShutDown);
    EXPECT_EQ(change.kind, 1);
  }

  TEST_F(CoreEventsTest, ReflectionMakesTypedEventsAndCopiesWithASlotOfTheirOwn)
  {
    // Each type has to name BaseEvent as its direct base; an event derived through another event
    // would fail the first check.
    for (MetaData* meta :
         {MetaType<UpdateEvent>::Get(), MetaType<FrameChangeEvent>::Get(), MetaType<CoreInitializationEvent>::Get(),
          MetaType<CoreUpdateMsgPerformanceEvent>::Get(), MetaType<DatabankChangeEvent>::Get(),
          MetaType<ComponentLifetimeEvent>::Get(), MetaType<LevelStartedEvent>::Get(), MetaType<TimerEvent>::Get(),
          MetaType<CollisionEvent>::Get()})
    {
      SCOPED_TRACE(meta->GetName());
      EXPECT_EQ(meta->GetBase(), MetaType<BaseEvent>::Get());
      void* made = meta->New();
      ASSERT_NE(made, nullptr);
      // Made through reflection, an event of a concrete type already knows its type.
      EXPECT_EQ(static_cast<BaseEvent*>(made)->GetMeta(), meta);
      // Freed through the same meta that made it: the pointer is a void pointer, which has lost
      // the type a plain delete would need.
      meta->Delete(made);
    }

    UpdateEvent original(0.125f);
    // The original lives on the stack and the copy on the heap, so only the copy goes back through
    // Delete.
    void* copied = MetaType<UpdateEvent>::Get()->NewCopy(&original);
    ASSERT_NE(copied, nullptr);
    auto* copy = static_cast<UpdateEvent*>(copied);
    EXPECT_FLOAT_EQ(copy->dt, 0.125f);
    // The slot must not be copied with the fields. If both events shared one, deleting the copy
    // would release the original's slot too; the last check shows that the original's handle still
    // finds it afterwards.
    EXPECT_NE(copy->GetSlotHandle(), original.GetSlotHandle());
    MetaType<UpdateEvent>::Get()->Delete(copied);
    EXPECT_EQ(SlotMappable<BaseEvent>::FromHandle(original.GetSlotHandle()), &original);
  }
}
