// The game clock over a fake performance counter.
#include <gtest/gtest.h>

#include <cstdint>

#include "Core/WinGameClock.h"
#include "Meta/MetaData.h"
#include "Meta/MetaFunction.h"
#include "Meta/PropertyHolder.h"
#include "Meta/Variant.h"
#include "ObjectModelTestSupport.h"
#include "Support/GfTest.h"

namespace
{
  using namespace Glimmerfen;

  // A counter at 1 ns per count, moved by the test.
  struct FakeCounter
  {
    int64_t now = 0;
    WinGameClock::Counter Source()
    {
      // The lambda captures this, so the FakeCounter must outlive each clock made from it; the
      // tests declare the counter first for that reason.
      return WinGameClock::Counter{[this] { return now; }, [] { return int64_t{1000000000}; }};
    }
    // Adding 0.5 rounds to the nearest count instead of truncating, so 0.0166667 s becomes
    // 16666700 counts even if the product lands just below. This holds for non-negative steps.
    void Advance(double seconds) { now += static_cast<int64_t>(seconds * 1e9 + 0.5); }
  };

  TEST(GameClockTest, NowCountsSecondsFromInitialisation)
  {
    FakeCounter counter;
    // A start other than zero shows that Now subtracts the count taken by Initialize; without that
    // it would read about 0.123 here instead of 0.
    counter.now = 123456789;
    WinGameClock clock(counter.Source());
    clock.Initialize();
    EXPECT_DOUBLE_EQ(clock.Now(), 0.0);
    counter.Advance(1.25);
    EXPECT_DOUBLE_EQ(clock.Now(), 1.25);
    EXPECT_FLOAT_EQ(clock.GetMaxDelta(), 0.5f);
  }

  // One row: the stored time stamp, the time handed to GetDeltaTime, the step expected back and
  // the number of reports expected.
  struct StepCase
  {
    double stamp;
    double now;
    float step;
    int warnings;
  };

  class StepTable : public testing::TestWithParam<StepCase>
  {
  };

  TEST_P(StepTable, TheStepIsCappedAtHalfASecondAndMayBeNegative)
  {
    const StepCase c = GetParam();
    FakeCounter counter;
    WinGameClock clock(counter.Source());
    clock.Initialize();
    // The counter never moves in this test; GetDeltaTime takes the current time as an argument, so
    // the row alone decides the step.
    clock.SetTimeStamp(c.stamp);
    EXPECT_NEAR(clock.GetDeltaTime(c.now), c.step, 1e-6f);
    // The last delta holds the step after the cap, not the raw difference.
    EXPECT_NEAR(clock.GetLastDelta(), c.step, 1e-6f);
    EXPECT_EQ(static_cast<int>(GfTest::TakeReports().size()), c.warnings);
  }

  // The rows in turn: 3.0 - 1.0 = 2.0 is cut to 0.5; 0.5 sits exactly on the cap; 0.016 passes
  // unchanged; 0.9 - 1.0 = -0.1 is returned as it is but leaves one report; equal times give zero
  // without a report.
  INSTANTIATE_TEST_SUITE_P(Steps, StepTable,
                           testing::Values(StepCase{1.0, 3.0, 0.5f, 0}, StepCase{1.0, 1.5, 0.5f, 0},
                                           StepCase{1.0, 1.016, 0.016f, 0}, StepCase{1.0, 0.9, -0.1f, 1},
                                           StepCase{0.0, 0.0, 0.0f, 0}));

  TEST(GameClockTest, BeforeInitialisationItWarnsAndAlwaysYieldsZero)
  {
    FakeCounter counter;
    WinGameClock clock(counter.Source());
    // Initialize is left out on purpose: the time of 5.0 gives a step of zero and exactly one
    // report.
    EXPECT_FLOAT_EQ(clock.GetDeltaTime(5.0), 0.0f);
    EXPECT_TRUE(GfTest::TookOneReport(0, "Glimmerfen::GameClock::GetDeltaTime", "Clock not initialized before use!"));
  }

  TEST(GameClockTest, ANegativeTimeStampWarnsAndIsStored)
  {
    FakeCounter counter;
    WinGameClock clock(counter.Source());
    // The report does not stop the assignment, and the value is not clamped to zero.
    clock.SetTimeStamp(-1.0);
    EXPECT_TRUE(GfTest::TookOneReport(0, "Glimmerfen::GameClock::SetTimeStamp",
                                      "Time passed into GameClock::SetTimeStamp() is less than zero."));
    EXPECT_DOUBLE_EQ(clock.GetTimeStamp(), -1.0);
  }

  TEST(GameClockTest, FrameStepsStayExactEighteenHoursIn)
  {
    FakeCounter counter;
    WinGameClock clock(counter.Source());
    clock.Initialize();
    // Puts the clock at 64800 s, where each frame's small step is the difference of two large
    // numbers. Every frame stamps its own start, so an error cannot hide by averaging out over the
    // five.
    counter.Advance(18.0 * 3600.0);
    // A float clock would quantise these times to 7.8 ms.
    for (int frame = 0; frame < 5; ++frame)
    {
      const double start = clock.Now();
      clock.SetTimeStamp(start);
      counter.Advance(0.0166667);
      EXPECT_NEAR(clock.GetDeltaTime(clock.Now()), 0.0166667f, 1e-6f);
    }
  }

  TEST(GameClockTest, TheRealCounterStartsNearZeroAndGrows)
  {
    // Built without a counter source, so this clock reads the real one and only loose bounds can
    // be checked.
    WinGameClock clock;
    clock.Initialize();
    const double first = clock.Now();
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 0.1);
    double later = first;
    // Busy until the monotonic counter moves; never a sleep.
    for (int i = 0; i < 1000000 && later <= first; ++i)
      later = clock.Now();
    EXPECT_GT(later, first);
  }

  // Scripts and the Core reach the clock through its reflected methods, which carry floats.
  class GameClockReflectionTest : public ObjectModelTest::Registered
  {
  protected:
    // Finds the method by name in GameClock's meta data, the base type, and invokes it on whatever
    // clock is passed. EXPECT_NE does not leave the function, so the check below it keeps a
    // missing method from being dereferenced; the result then stays empty.
    static Variant Call(GameClock& clock, const char* method, const VariantRef* args, int count)
    {
      const Meta::MemberRecord* member = MetaType<GameClock>::Get()->GetMember(HashString(method));
      EXPECT_NE(member, nullptr) << method;
      Variant result;
      if (member && member->m_memberKind == Meta::MemberFunction)
        static_cast<const Meta::FunctionRecord*>(member)->m_function.Invoke(result, &clock, args, count);
      return result;
    }
    static float FloatOf(const Variant& value)
    {
      EXPECT_EQ(value.GetMeta(), MetaType<float>::Get());
      // An empty variant gives -1000, which no test here expects, so the comparison fails instead
      // of reading through null.
      return value.GetData() ? *static_cast<const float*>(value.GetData()) : -1000.0f;
    }
  };

  TEST_F(GameClockReflectionTest, TheReflectedMethodsStampAndStepInFloats)
  {
    FakeCounter counter;
    WinGameClock clock(counter.Source());
    clock.Initialize();
    EXPECT_FLOAT_EQ(FloatOf(Call(clock, "GetMaxDelta", nullptr, 0)), 0.5f);

    float stamp = 1.0f;
    VariantRef stampArg = VariantRef::Of(stamp);
    Call(clock, "SetTimeStamp", &stampArg, 1);
    // 1.0 and 1.25 are exact in float, so passing through the reflected float methods loses
    // nothing and exact results can be expected.
    EXPECT_DOUBLE_EQ(clock.GetTimeStamp(), 1.0);
    EXPECT_FLOAT_EQ(FloatOf(Call(clock, "GetTimeStamp", nullptr, 0)), 1.0f);

    float now = 1.25f;
    VariantRef nowArg = VariantRef::Of(now);
    EXPECT_FLOAT_EQ(FloatOf(Call(clock, "GetDeltaTime", &nowArg, 1)), 0.25f);
    // The argument refers to this variable, so assigning it is enough to change the next call: 3.0
    // - 1.0 = 2.0, capped to 0.5.
    now = 3.0f;
    EXPECT_FLOAT_EQ(FloatOf(Call(clock, "GetDeltaTime", &nowArg, 1)), 0.5f);
    EXPECT_FLOAT_EQ(clock.GetLastDelta(), 0.5f);
    EXPECT_TRUE(GfTest::TakeReports().empty());
  }

  TEST_F(GameClockReflectionTest, AnAllocatedClockIsUninitialisedAndACopyKeepsTheCounterValues)
  {
    MetaData* meta = MetaType<WinGameClock>::Get();
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->GetBase(), MetaType<GameClock>::Get());
    EXPECT_FALSE(MetaType<GameClock>::Get()->HasAllocator());

    void* fresh = meta->New();
    ASSERT_NE(fresh, nullptr);
    auto* allocated = static_cast<WinGameClock*>(fresh);
    EXPECT_FALSE(allocated->IsInitialized());
    // The half-second cap is not there until Initialize has run; a newly allocated clock has a cap
    // of zero.
    EXPECT_FLOAT_EQ(allocated->GetMaxDelta(), 0.0f);
    EXPECT_DOUBLE_EQ(allocated->GetTimeStamp(), 0.0);
    meta->Delete(fresh);

    FakeCounter counter;
    counter.now = 5000000000;  // the start count the copy must keep
    WinGameClock original(counter.Source());
    original.Initialize();
    original.SetTimeStamp(0.75);
    counter.Advance(2.0);
    auto* copy = static_cast<WinGameClock*>(meta->NewCopy(&original));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsInitialized());
    EXPECT_FLOAT_EQ(copy->GetMaxDelta(), 0.5f);
    EXPECT_DOUBLE_EQ(copy->GetTimeStamp(), 0.75);
    // The copy reads the same fake counter, now at 7000000000, and subtracts the copied start of
    // 5000000000, giving 2.0. With the start count lost it would read 7.0.
    EXPECT_DOUBLE_EQ(copy->Now(), 2.0);
    void* copied = copy;
    meta->Delete(copied);
  }
}
