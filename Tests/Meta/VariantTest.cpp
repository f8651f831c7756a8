// Variant and VariantRef: who owns a value, and how a value is read as another type.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "MetaTestSupport.h"
#include "Meta/TypeBuilder.h"
#include "Meta/Variant.h"
#include "Support/GfTest.h"

using namespace Glimmerfen;

namespace
{
  // A vector-like value: copyable, no number converter.
  struct Triple
  {
    float x = 0, y = 0, z = 0;
    static void RegisterMeta(MetaData& meta)
    {
      Meta::TypeBuilder<Triple>(meta).Kind(KindVector3).Allocator().Copier().Register();
    }
  };

  // Counts live instances to show each copy is destroyed once.
  struct Tracked
  {
    static inline int s_live = 0;
    int m_value = 0;
    Tracked() { ++s_live; }
    Tracked(const Tracked& other) : m_value(other.m_value) { ++s_live; }
    // Assignment creates no instance, so it leaves the count alone. The two constructors add one
    // and the destructor takes one away.
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --s_live; }
    static void RegisterMeta(MetaData& meta) { Meta::TypeBuilder<Tracked>(meta).Allocator().Copier().Register(); }
  };

  struct Wrapped
  {
    static void RegisterMeta(MetaData& meta)
    {
      // The kind is what sets this type apart from Tracked, which is registered with the same
      // operations. The sharing test below depends on it.
      Meta::TypeBuilder<Wrapped>(meta).Kind(KindPyObject).Allocator().Copier().Register();
    }
  };

  class VariantTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      // The three local types are passed as the program's own entries and follow the shared ones.
      // Wrapped is registered under the name PyObjectWrapper.
      RegisterMetaTypes(JoinMetaTypeLists({MetaTest::Types()}, {MetaEntry<Triple>("Triple"), MetaEntry<Tracked>("Tracked"),
                                                                 MetaEntry<Wrapped>("PyObjectWrapper")}));
    }
    void TearDown() override { ReleaseMetaTypes(); }
  };
}

TEST_F(VariantTest, EmptyVariantIsVoid)
{
  Variant empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_FALSE(empty.IsOwner());
  // An empty Variant still has a descriptor, that of void, so callers can ask for its type without
  // a null check.
  EXPECT_EQ(empty.GetMeta(), GetMetaByName("void"));
  VariantRef ref;
  EXPECT_EQ(ref.GetMeta(), GetMetaByName("void"));
}

TEST_F(VariantTest, CopyOfOwningVariantIsSeparateAndEachIsFreedOnce)
{
  // Declared outside the inner block, so it is still there to count the frees when the variants
  // are destroyed.
  MetaTest::CountingAllocator counter;
  {
    Variant original = Variant::Copy(Triple{1, 2, 3});
    ASSERT_TRUE(original.IsOwner());
    Variant copy(original);
    ASSERT_TRUE(copy.IsOwner());
    EXPECT_NE(copy.GetData(), original.GetData());
    // Writing 9 through the copy must leave the original at 1, which shows that the data is
    // separate and not merely at another address.
    static_cast<Triple*>(copy.GetData())->x = 9;
    EXPECT_EQ(static_cast<Triple*>(original.GetData())->x, 1);
    Variant assigned;
    assigned = copy;
    EXPECT_NE(assigned.GetData(), copy.GetData());
    // One allocation each for original, copy and assigned. Handing over the result of Copy adds
    // none.
    EXPECT_EQ(counter.Allocations(), 3);
  }
  EXPECT_EQ(counter.Live(), 0);
}

TEST_F(VariantTest, OwnedValuesAreDestroyedThroughTheirType)
{
  {
    Variant original = Variant::Copy(Tracked());
    Variant copy(original);
    Variant moved(std::move(copy));
    // The move passes the value on and leaves the source empty, so that its destructor frees
    // nothing.
    EXPECT_TRUE(copy.IsEmpty());
    // Two remain: the value of original and the one that went from copy to moved. The temporary
    // given to Copy is already gone.
    EXPECT_EQ(Tracked::s_live, 2);
  }
  EXPECT_EQ(Tracked::s_live, 0);
}

TEST_F(VariantTest, BorrowingVariantAndItsRefsFreeNothing)
{
  Triple value{4, 5, 6};
  MetaTest::CountingAllocator counter;
  {
    Variant borrowed = Variant::Borrow(&value);
    EXPECT_FALSE(borrowed.IsOwner());
    VariantRef ref(borrowed);
    EXPECT_EQ(ref.GetData(), &value);
    EXPECT_FALSE(ref.IsOwner());
    // Copying follows ownership: a copy of a borrowing Variant borrows as well, so it points at
    // the same value and allocates nothing.
    Variant copy(borrowed);
    EXPECT_EQ(copy.GetData(), &value);
  }
  EXPECT_EQ(counter.Allocations(), 0);
  EXPECT_EQ(counter.Frees(), 0);
}

TEST_F(VariantTest, RefOfChangeableOwningVariantOwnsADeepCopyOfItsOwn)
{
  Variant owner = Variant::Copy(Tracked());
  // Starts after owner has its value, so it tracks just the copies made inside the block.
  MetaTest::CountingAllocator counter;
  {
    VariantRef ref(owner);
    EXPECT_TRUE(ref.IsOwner());
    EXPECT_NE(ref.GetData(), owner.GetData());
    EXPECT_EQ(Tracked::s_live, 2);
    // A ref of a ref borrows.
    VariantRef view(ref);
    EXPECT_FALSE(view.IsOwner());
    EXPECT_EQ(view.GetData(), ref.GetData());
    // A Variant of an owning ref takes a copy of its own.
    Variant fromRef(ref);
    EXPECT_TRUE(fromRef.IsOwner());
    EXPECT_NE(fromRef.GetData(), ref.GetData());
    // The three are the values of owner, ref and fromRef. view only borrows and adds none.
    EXPECT_EQ(Tracked::s_live, 3);
  }
  EXPECT_EQ(Tracked::s_live, 1);
  EXPECT_EQ(counter.Live(), 0);
  // A ref of an unchangeable Variant borrows.
  const Variant& fixed = owner;
  VariantRef borrowed(fixed);
  EXPECT_FALSE(borrowed.IsOwner());
  EXPECT_EQ(borrowed.GetData(), owner.GetData());
}

TEST_F(VariantTest, VariantOfOwningPythonObjectRefSharesIt)
{
  // The third argument makes the Variant the owner of the new instance, which it then frees
  // through the type.
  Variant owner(GetMeta<Wrapped>()->New(), GetMeta<Wrapped>(), true);
  VariantRef ref(owner);
  ASSERT_TRUE(ref.IsOwner());
  Variant shared(ref);
  // With Tracked, a Variant made from an owning ref took a copy. A Python object is shared
  // instead, so shared must not outlive ref. Being declared last, it is destroyed first.
  EXPECT_FALSE(shared.IsOwner());
  EXPECT_EQ(shared.GetData(), ref.GetData());
}

TEST_F(VariantTest, NumberConvertFollowsTheNumberRules)
{
  // Held by an owning Variant, as a bound call's result is.
  const Variant f29Value = Variant::Copy(2.9f);
  const VariantRef f29Ref(f29Value);
  double dm29 = -2.9, zero = 0.0, half = 0.5, minusOne = -1.0, nan = std::nan("");
  double big = 3e9;
  int seven = 7;
  unsigned high = 3000000000u;
  // Fractions are cut off towards zero: 2.9 becomes 2, and -2.9 becomes -2, not -3.
  EXPECT_EQ(f29Ref.NumberConvert<int>(), 2);
  EXPECT_EQ(VariantRef::Of(dm29).NumberConvert<int>(), -2);
  EXPECT_FALSE(VariantRef::Of(zero).NumberConvert<bool>());
  // The test for bool is whether the value differs from zero. Going through int first would turn
  // 0.5 into 0 and so into false.
  EXPECT_TRUE(VariantRef::Of(half).NumberConvert<bool>());
  EXPECT_TRUE(VariantRef::Of(nan).NumberConvert<bool>());
  // A negative number wraps around: -1 becomes 4294967296 - 1.
  EXPECT_EQ(VariantRef::Of(minusOne).NumberConvert<unsigned>(), 4294967295u);
  EXPECT_EQ(VariantRef::Of(seven).NumberConvert<int>(), 7);
  EXPECT_FLOAT_EQ(VariantRef::Of(seven).NumberConvert<float>(), 7.0f);
  // The expected value is 2.9f widened to double, which is not quite the same number as the double
  // 2.9.
  EXPECT_DOUBLE_EQ(f29Ref.NumberConvert<double>(), static_cast<double>(2.9f));
  // Out of range and NaN give the lowest int, never undefined behaviour.
  EXPECT_EQ(VariantRef::Of(big).NumberConvert<int>(), std::numeric_limits<int>::min());
  EXPECT_EQ(VariantRef::Of(nan).NumberConvert<int>(), std::numeric_limits<int>::min());
  // The bits are not reinterpreted, which would give -1294967296. 3000000000 is above the int
  // limit of 2147483647, so it counts as out of range like 3e9.
  EXPECT_EQ(VariantRef::Of(high).NumberConvert<int>(), std::numeric_limits<int>::min());
  EXPECT_TRUE(GfTest::TakeReports().empty());
}

TEST_F(VariantTest, NumberConvertOfAValueWithoutNumbersWarnsTwiceAndYieldsZero)
{
  Triple value{1, 2, 3};
  EXPECT_EQ(VariantRef::Of(value).NumberConvert<float>(), 0.0f);
  const auto reports = GfTest::TakeReports();
  // One failed conversion makes two reports, first from the ref with both type names and then from
  // the missing converter. The entries below are checked in that order.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].function, "Glimmerfen::VariantRef::NumberConvert");
  EXPECT_EQ(reports[0].message, "Cannot convert type 'Triple' to type 'float'");
  EXPECT_EQ(reports[1].function, "Glimmerfen::MetaData::GetNumberConverter");
  EXPECT_EQ(reports[0].level, kWarning);
  EXPECT_EQ(reports[1].level, kWarning);
}

TEST_F(VariantTest, GetValueCopiesOrConvertsOrGivesTheDefault)
{
  HashString name("lantern");
  EXPECT_EQ(VariantRef::Of(name).GetValue<HashString>(), name);
  int number = 3;
  // An int has no conversion to HashString, so the result is a default HashString, whose
  // characters are null.
  EXPECT_EQ(VariantRef::Of(number).GetValue<HashString>().GetCString(), nullptr);
  EXPECT_TRUE(GfTest::TookOneReport(kWarning, "Glimmerfen::MetaData::ConvertInstanceTo",
                                    "No conversion found from {int} type to {HashString} type."));
  Triple t{1, 2, 3};
  Triple got = VariantRef::Of(t).GetValue<Triple>();
  EXPECT_EQ(got.z, 3);
}

TEST_F(VariantTest, GetPointerSeesTheValueInPlace)
{
  Triple t{1, 2, 3};
  VariantRef ref = VariantRef::Of(t);
  // The ref made by Of holds the address of t itself, so writing through the pointer changes the
  // local variable.
  ref.GetPointer<Triple>()->y = 8;
  EXPECT_EQ(t.y, 8);
  EXPECT_EQ(VariantRef().GetPointer<Triple>(), nullptr);
}

TEST_F(VariantTest, OwnedValueWithoutAllocatorIsReportedAndNeverThrowsFromADestructor)
{
  MetaData* bare = GF_NEW(MetaData)("Bare");
  Triple value{1, 2, 3};
  {
    // Claims to own a value on the stack while its type has no allocator. At the end of the block
    // the destructor has to report this and leave the value alone.
    Variant owner(&value, bare, true);
  }
  EXPECT_TRUE(GfTest::TookOneReport(kWarning, "Glimmerfen::MetaData::AllocatorNotInitialized", "{Bare}"));
  {
    // Declared first and so destroyed last, which keeps it active while the two variants are
    // destroyed.
    ExceptionModeGuard guard;
    Variant owner(&value, bare, true);
    Variant other = Variant::Copy(Triple{});
    // The assignment first gives up the Triple that other owned and then takes over the value
    // without an allocator, which is let go when the block ends.
    other = std::move(owner);
  }
  EXPECT_TRUE(GfTest::TakeReports().empty());
  EXPECT_EQ(value.x, 1);
  // The descriptor goes last, because the variants above still used it in their destructors.
  GF_DELETE(bare);
}

TEST_F(VariantTest, GrowingAnArrayOfOwningRefsKeepsEachCopyAlive)
{
  Variant owner = Variant::Copy(Tracked());
  static_cast<Tracked*>(owner.GetData())->m_value = 5;
  {
    std::vector<VariantRef> args;
    // No space is reserved, so the array has to move its elements as it grows. owner is
    // changeable, so each of the 20 refs gets a copy of its own.
    for (int i = 0; i < 20; ++i)
      args.emplace_back(owner);
    // One value in owner and 20 in the refs. A copy lost or made twice during growth would change
    // this number.
    EXPECT_EQ(Tracked::s_live, 21);
    for (const VariantRef& arg : args)
    {
      ASSERT_TRUE(arg.IsOwner());
      EXPECT_EQ(static_cast<Tracked*>(arg.GetData())->m_value, 5);
    }
    VariantRef taken = std::move(args.back());
    EXPECT_TRUE(taken.IsOwner());
    // The element moved from stays in the array but has neither ownership nor data, so clearing
    // the array does not free the value that taken now holds.
    EXPECT_FALSE(args.back().IsOwner());
    EXPECT_EQ(args.back().GetData(), nullptr);
  }
  EXPECT_EQ(Tracked::s_live, 1);
}
