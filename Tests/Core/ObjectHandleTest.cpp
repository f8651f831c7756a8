// Objects and their handles in the process-wide object slot map.
#include <gtest/gtest.h>

#include "Core/BaseEvent.h"
#include "Core/CoreEvents.h"
#include "Core/Object.h"
#include "ObjectModelTestSupport.h"
#include "Support/GfTest.h"

namespace
{
  using namespace Glimmerfen;
  using ObjectModelTest::Registered;

  // These tests create objects, keep their handles, and check what the handles resolve to once the
  // objects are deleted or their slots are taken again. A handle joins a slot index with a
  // version, and the version is what tells a former holder of a slot from the present one. The
  // same rule is followed through parent links, conversions between types, reflection and the
  // separate slot map of events. Failed lookups are expected to give null along with a report,
  // which the tests take before going on.
  class ObjectHandleTest : public Registered
  {
  };

  TEST_F(ObjectHandleTest, AStaleHandleNeverYieldsTheObjectThatTookItsSlot)
  {
    Object* first = GF_NEW(Object)();
    const ObjectHandle old = first->GetHandle();
    EXPECT_TRUE(old.IsValid());
    // The operator is called by name to get the plain pointer, so nothing is dereferenced even
    // when the result is null, as it is further down.
    EXPECT_EQ(old.operator->(), first);
    GF_DELETE(first);
    EXPECT_FALSE(old.IsValid());

    // Last in, first out: the next object takes the freed slot with a higher version.
    Object* second = GF_NEW(Object)();
    const ObjectHandle fresh = second->GetHandle();
    EXPECT_EQ(fresh.GetId(), old.GetId());
    EXPECT_EQ(fresh.GetVersion(), old.GetVersion() + 1);
    // IsValid answers without a report, so the single report taken below belongs to the operator.
    EXPECT_FALSE(old.IsValid());
    EXPECT_EQ(old.operator->(), nullptr);
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::ObjectHandle::operator ->", "Invalid ObjectHandle!!"));
    EXPECT_EQ(*old, nullptr);
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::ObjectHandle::operator *", "Invalid ObjectHandle!!"));
    EXPECT_EQ(*fresh, second);
    // The converter scripts resolve through checks the version too.
    EXPECT_EQ(SlotMappable<Object>::FromHandle(old.GetSlotHandle()), nullptr);
    // Both handles carry the same index; the version alone makes the stale one give null and the
    // fresh one give the object.
    EXPECT_EQ(SlotMappable<Object>::FromHandle(fresh.GetSlotHandle()), second);
    GF_DELETE(second);
  }

  TEST_F(ObjectHandleTest, TheInvalidHandleReportsTwiceAndResolvesToNull)
  {
    const ObjectHandle invalid;
    // All 64 bits are set, so index and version are both 0xFFFFFFFF.
    EXPECT_EQ(invalid.GetSlotHandle(), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_FALSE(invalid.IsValid());
    EXPECT_EQ(invalid.operator->(), nullptr);
    const auto reports = GfTest::TakeReports();
    // The handle reports first and the slot map lookup second. A stale handle, as in the test
    // above, is expected to give just the first.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].message, "Invalid ObjectHandle!!");
    EXPECT_EQ(reports[1].function, "Glimmerfen::SlotMappable<class Glimmerfen::Object>::FromHandle");
    EXPECT_EQ(reports[1].message, "Object not found in SlotMap!");
  }

  TEST_F(ObjectHandleTest, TheSixtyFourBitFormPutsTheIndexInTheLowWord)
  {
    const ObjectHandle handle(7u, 3u);
    // With index 7 and version 3 the value is 3 * 4294967296 + 7 = 12884901895.
    EXPECT_EQ(handle.GetSlotHandle(), (3ull << 32) | 7ull);
    EXPECT_EQ(ObjectHandle(handle.GetSlotHandle()), handle);
    // The same index with another version is a different handle.
    EXPECT_NE(handle, ObjectHandle(7u, 4u));
  }

  TEST_F(ObjectHandleTest, AHandleOfNoObjectReportsAndStaysInvalid)
  {
    // The cast selects the constructor that takes an object pointer.
    const ObjectHandle handle(static_cast<const Object*>(nullptr));
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::ObjectHandle::ObjectHandle", "Can't intialize handle with nullptr!"));
    EXPECT_EQ(handle, ObjectHandle());
  }

  TEST_F(ObjectHandleTest, ParentAndSpaceOfAFreshObject)
  {
    auto* root = ObjectModelTest::MakeObject("root", nullptr);
    EXPECT_EQ(root->GetParent(), ObjectHandle());
    EXPECT_FALSE(root->HasParent());
    EXPECT_EQ(root->GetSpace(), ObjectHandle());
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::ObjectHandle::ObjectHandle", "Can't intialize handle with nullptr!"));
    GF_DELETE(root);
  }

  TEST_F(ObjectHandleTest, AParentThatDiesIsNeverReadThroughTheChild)
  {
    auto* parent = ObjectModelTest::MakeObject("parent", nullptr);
    auto* child = ObjectModelTest::MakeObject("child", nullptr);
    child->SetParent(parent->GetHandle());
    EXPECT_TRUE(child->HasParent());
    EXPECT_EQ(child->GetParentObject(), parent);
    GF_DELETE(parent);
    // Nothing told the child about the deletion. Its stored handle no longer resolves, and that is
    // how the parent counts as gone.
    EXPECT_FALSE(child->HasParent());
    EXPECT_EQ(child->GetParentObject(), nullptr);
    GF_DELETE(child);
  }

  TEST_F(ObjectHandleTest, ConversionsToGameObjectAndSpaceCheckTheType)
  {
    auto* space = GF_NEW(Space)();
    auto* object = ObjectModelTest::MakeObject("goc", space);
    auto* probe = ObjectModelTest::AddProbe<ObjectModelTest::ProbeComponent>(object, "probe");

    EXPECT_EQ(object->AsGOC(), object);
    EXPECT_EQ(space->AsSpace(), space);
    // The probe is a component and not a game object, so the conversion gives null and a report
    // instead of a wrongly typed pointer.
    EXPECT_EQ(probe->AsGOC(), nullptr);
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Object::AsGOC", "Trying to convert something to a GOC that isn't!"));
    EXPECT_EQ(object->AsSpace(), nullptr);
    EXPECT_TRUE(
      GfTest::TookOneReport(1, "Glimmerfen::Object::AsSpace", "Trying to convert something to a Space that isn't!"));

    // A non-space given as a space is refused, so that nothing reads it as one.
    probe->SetSpace(object->GetHandle());
    EXPECT_TRUE(
      GfTest::TookOneReport(1, "Glimmerfen::Object::AsSpace", "Trying to convert something to a Space that isn't!"));
    // The refused object leaves no trace: the probe still has no space to resolve.
    EXPECT_EQ(probe->GetSpaceObject(), nullptr);

    // Deleted from the inside out: the component before its object, and the object before its
    // space.
    GF_DELETE(probe);
    GF_DELETE(object);
    GF_DELETE(space);
  }

  TEST_F(ObjectHandleTest, ReflectionTurnsObjectsIntoHandlesAndBack)
  {
    auto* object = ObjectModelTest::MakeObject("goc", nullptr);
    MetaData* meta = object->GetMeta();
    ASSERT_NE(meta, nullptr);
    const uint64_t handle = meta->InstanceToHandle(object);
    EXPECT_EQ(handle, object->GetHandle().GetSlotHandle());
    // The number alone leads back to the same object, which lets a caller hold an integer instead
    // of a pointer.
    EXPECT_EQ(meta->HandleToInstance(handle), object);

    auto* seenAsHandle = static_cast<ObjectHandle*>(meta->ConvertInstanceTo(object, MetaType<ObjectHandle>::Get()));
    ASSERT_NE(seenAsHandle, nullptr);
    EXPECT_EQ(*seenAsHandle, object->GetHandle());
    // The conversion takes the address of a handle, so it needs a named variable and not the
    // temporary that GetHandle returns.
    ObjectHandle copy = object->GetHandle();
    EXPECT_EQ(MetaType<ObjectHandle>::Get()->ConvertInstanceTo(&copy, MetaType<Object>::Get()), object);

    GF_DELETE(object);
    // The meta data belongs to the type and outlives the object, so it can still be asked and must
    // answer null for the old number.
    EXPECT_EQ(meta->HandleToInstance(handle), nullptr);
  }

  TEST_F(ObjectHandleTest, AnEventCopyTakesASlotOfItsOwn)
  {
    SlotMap<BaseEvent*>& events = SlotMappable<BaseEvent>::Map();
    // The map is shared by the whole process and may already hold events, so the counts are
    // compared with this starting value and not with zero.
    const uint32_t before = events.Count();
    {
      UpdateEvent original(0.25f);
      UpdateEvent copy(original);
      // If the copy took over the original's slot handle, the map could resolve that handle to
      // just one of the two events.
      EXPECT_NE(copy.GetSlotHandle(), original.GetSlotHandle());
      EXPECT_EQ(SlotMappable<BaseEvent>::FromHandle(copy.GetSlotHandle()), &copy);
      EXPECT_EQ(SlotMappable<BaseEvent>::FromHandle(original.GetSlotHandle()), &original);
      EXPECT_FLOAT_EQ(copy.dt, 0.25f);
      EXPECT_EQ(events.Count(), before + 2);
    }
    // Both events were destroyed at the end of the block and must have given their slots back.
    EXPECT_EQ(events.Count(), before);
  }
}
