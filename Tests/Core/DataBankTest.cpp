// The per-object data bank: borrowed values by name and the change event.
#include <gtest/gtest.h>

#include "Core/ConnectMember.h"
#include "Core/DataBank.h"
#include "Core/GameClock.h"
#include "Core/WinGameClock.h"
#include "ObjectModelTestSupport.h"
#include "Support/GfTest.h"

namespace
{
  using namespace Glimmerfen;

  // Notes the value carried by each change event in the order of arrival. The floats are copied
  // out while the event is handled, because the bank only lends its values and they may change
  // later.
  struct ChangeWatcher : Object
  {
    std::vector<float> values;
    // The cast from the untyped pointer checks nothing, so this handler may only be connected to
    // an object whose bank is given floats.
    void Changed(DatabankChangeEvent* e) { values.push_back(*static_cast<float*>(e->data.GetData())); }
  };

  class DataBankTest : public ObjectModelTest::Registered
  {
  };

  // Covers the replacing of a value, the event for each store, and the fact that the bank keeps a
  // reference and not a copy.
  TEST_F(DataBankTest, StoringTwiceKeepsTheSecondValueAndAnnouncesEach)
  {
    auto* object = ObjectModelTest::MakeObject("holder", nullptr);
    ChangeWatcher watcher;
    // The watcher connects to the object, not to its bank, so the bank's change event has to be
    // sent through the object that owns it.
    ConnectMember(object, HashString("OnDataBankChange"), &watcher, &ChangeWatcher::Changed);
    float first = 1.5f;
    float second = 2.5f;
    object->GetDataBank()->SetDatum(HashString("speed"), VariantRef::Of(first));
    object->GetDataBank()->SetDatum(HashString("speed"), VariantRef::Of(second));
    EXPECT_EQ(watcher.values, (std::vector<float>{1.5f, 2.5f}));

    const VariantRef stored = object->GetDatum(HashString("speed"));
    // Comparing addresses shows that the bank points at the caller's own variable; an equal copy
    // would fail.
    EXPECT_EQ(stored.GetData(), &second);
    EXPECT_EQ(stored.GetMeta(), MetaType<float>::Get());
    // Borrowed: a later change of the value is what the bank hands out.
    second = 4.0f;
    EXPECT_FLOAT_EQ(object->GetDatum(HashString("speed")).NumberConvert<float>(), 4.0f);
    GF_DELETE(object);
  }

  // A miss gives a report of level 0 and a reference with null data and the void type, so a caller
  // can recognise it by either.
  TEST_F(DataBankTest, AMissingNameWarnsAndYieldsTheEmptyValue)
  {
    auto* object = ObjectModelTest::MakeObject("holder", nullptr);
    const VariantRef missing = object->GetDatum(HashString("nothing"));
    EXPECT_TRUE(GfTest::TookOneReport(0, "Glimmerfen::DataBank::GetDatum", "Databank entry: {nothing} not found!"));
    EXPECT_EQ(missing.GetData(), nullptr);
    EXPECT_EQ(missing.GetMeta(), MetaType<void>::Get());
    GF_DELETE(object);
  }

  TEST_F(DataBankTest, TheClockComesBackTypedAsTheClock)
  {
    auto* core = ObjectModelTest::MakeObject("core", nullptr);
    WinGameClock clock;
    // The type is given explicitly as GameClock although the object is a WinGameClock, so readers
    // can ask for the clock without naming the platform's class. The clock is borrowed and must
    // outlive its use through the bank.
    core->GetDataBank()->SetDatum(HashString("GameClock"), VariantRef(&clock, MetaType<GameClock>::Get()));
    const VariantRef datum = core->GetDatum(HashString("GameClock"));
    EXPECT_EQ(datum.GetMeta(), MetaType<GameClock>::Get());
    EXPECT_EQ(datum.GetPointer<GameClock>(), &clock);
    GF_DELETE(core);
  }

  // The bank would be left pointing at a value that dies with the reference, so SetDatum reports
  // and stores nothing.
  TEST_F(DataBankTest, AValueTheReferenceOwnsIsRefused)
  {
    auto* object = ObjectModelTest::MakeObject("holder", nullptr);
    Variant owned = Variant::Copy(3.0f);
    VariantRef owning(owned);  // a deep copy of its own, gone with this reference
    // Checks the setup: with a reference that merely borrowed, the refusal below would not be put
    // to the test.
    ASSERT_TRUE(owning.IsOwner());
    object->GetDataBank()->SetDatum(HashString("temp"), owning);
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::DataBank::SetDatum", "must borrow its value"));
    // Asked through HasDatum because GetDatum would add a report of its own for the missing name.
    EXPECT_FALSE(object->GetDataBank()->HasDatum(HashString("temp")));
    GF_DELETE(object);
  }
}
