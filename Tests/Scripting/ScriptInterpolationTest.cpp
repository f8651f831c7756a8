// Interpolate: the step functions for each member type, and the checks of the module function.
#include <gtest/gtest.h>

#include "Math/Vector3.h"
#include "ScriptTestSupport.h"
#include "Scripting/ScriptInterpolation.h"
#include "Support/GfTest.h"

namespace ScriptTest
{
  namespace
  {
    // Moves values from a start to an end over a duration and checks both the step functions and
    // the script call that requests them. Record builds the state a step needs; each step adds its
    // time to the progress so far, writes the member through the record, and returns true once the
    // duration is reached. StepForType picks a step by type name, and Interpolate checks a
    // script's arguments before handing the member, end value, duration and step to the installed
    // sink.
    template <typename T>
    Python::InterpolationRecord Record(T& member, const T& end, float duration)
    {
      Python::InterpolationRecord record;
      // The target refers to the caller's variable, which must outlive the record, while start and
      // end are copies: each step overwrites the member, so the starting value has to be kept
      // apart from it.
      record.target = VariantRef::Of(member);
      record.start = Variant::Copy(member);
      record.end = Variant::Copy(end);
      record.duration = duration;
      return record;
    }

    class ScriptInterpolation : public ScriptFixture
    {
    };
  }

  TEST_F(ScriptInterpolation, AnUnsignedFallsThroughTheMidpoint)
  {
    // The value falls, so end minus start would wrap around in unsigned arithmetic. Halfway is 10
    // - 6 * 0.5 = 7.
    unsigned value = 10;
    auto record = Record(value, 4u, 1.0f);
    EXPECT_FALSE(Python::StepUnsigned(0.5f, record));
    EXPECT_EQ(value, 7u);
    EXPECT_TRUE(Python::StepUnsigned(0.5f, record));
    EXPECT_EQ(value, 4u);
  }

  TEST_F(ScriptInterpolation, AnIntTruncatesAndEndsExactly)
  {
    int value = 0;
    auto record = Record(value, 10, 1.0f);
    // 0.35 of the way from 0 to 10 is 3.5, which is cut to 3.
    EXPECT_FALSE(Python::StepInt(0.35f, record));
    EXPECT_EQ(value, 3);
    // The total time is now 1.25 of 1.0, yet the result is the end value 10 and not 12.
    EXPECT_TRUE(Python::StepInt(0.9f, record));  // overshoots the duration
    EXPECT_EQ(value, 10);
  }

  TEST_F(ScriptInterpolation, ASixtyFourBitValueAndAVectorInterpolate)
  {
    uint64_t big = 100;
    auto record = Record(big, uint64_t{0}, 2.0f);
    // 0.5 of 2.0 seconds is a quarter of the way, so 100 falls by 25.
    EXPECT_FALSE(Python::StepUInt64(0.5f, record));
    EXPECT_EQ(big, 75u);
    Vector3 v(0, 0, 0);
    auto vector = Record(v, Vector3(4, -8, 2), 1.0f);
    EXPECT_FALSE(Python::StepVector3(0.25f, vector));
    EXPECT_FLOAT_EQ(v.x, 1.0f);
    EXPECT_FLOAT_EQ(v.y, -2.0f);
    EXPECT_FLOAT_EQ(v.z, 0.5f);
  }

  // A script passes a plain int as the end of a 64-bit or unsigned member: a 32-bit "long", whose
  // neighbouring bytes are no part of it.
  TEST_F(ScriptInterpolation, AnEndValueIsReadThroughItsOwnType)
  {
    // Places known non-zero bytes right after the value. On a little-endian machine an 8-byte read
    // at value would give 0x7F7F7F7F00000028 instead of 40.
    struct
    {
      int32_t value;
      int32_t beyond;
    } scriptInt{40, 0x7F7F7F7F};
    MetaData* longType = GetMetaByName("long");
    ASSERT_NE(longType, nullptr);

    uint64_t big = 100;
    Python::InterpolationRecord record = Record(big, uint64_t{0}, 2.0f);
    // Replaces the zero end given to Record with one typed as "long", so the step has to convert
    // from that type to the member's. Halfway from 100 to 40 is 70.
    record.end = Variant(&scriptInt.value, longType, false);
    EXPECT_FALSE(Python::StepUInt64(1.0f, record));
    EXPECT_EQ(big, 70u);
    EXPECT_TRUE(Python::StepUInt64(1.0f, record));
    EXPECT_EQ(big, 40u);

    // All 32 bits of -1 are set, which read as unsigned is 4294967295. One step covers the whole
    // duration, so the end value is stored at once.
    scriptInt.value = -1;  // a negative int keeps its pattern in an unsigned member
    unsigned count = 0;
    Python::InterpolationRecord unsignedRecord = Record(count, 0u, 1.0f);
    unsignedRecord.end = Variant(&scriptInt.value, longType, false);
    EXPECT_TRUE(Python::StepUnsigned(1.0f, unsignedRecord));
    EXPECT_EQ(count, 4294967295u);

    // 7.9 must become 7; rounding would give 8.
    double floatEnd = 7.9;  // a Python float for an int member truncates
    int whole = 0;
    Python::InterpolationRecord intRecord = Record(whole, 0, 1.0f);
    intRecord.end = Variant(&floatEnd, GetMetaByName("double"), false);
    EXPECT_TRUE(Python::StepInt(1.0f, intRecord));
    EXPECT_EQ(whole, 7);
  }

  // With no duration there is no usable fraction of elapsed time, so the first step has to store
  // the end value and report that it is done.
  TEST_F(ScriptInterpolation, AZeroDurationFinishesAtTheFirstStep)
  {
    int value = 3;
    auto record = Record(value, 9, 0.0f);
    EXPECT_TRUE(Python::StepInt(0.016f, record));
    EXPECT_EQ(value, 9);
  }

  TEST_F(ScriptInterpolation, StepsAreChosenByTheMembersTypeName)
  {
    EXPECT_EQ(Python::StepForType("int"), &Python::StepInt);
    EXPECT_EQ(Python::StepForType("unsigned"), &Python::StepUnsigned);
    EXPECT_EQ(Python::StepForType("unsigned __int64"), &Python::StepUInt64);
    EXPECT_EQ(Python::StepForType("Vector3"), &Python::StepVector3);
    // A type without a step gives null, so a caller has to test the result before using it.
    EXPECT_EQ(Python::StepForType("float"), nullptr);
  }

  TEST_F(ScriptInterpolation, TheModuleFunctionChecksItsArgumentsInOrder)
  {
    GameObjectComposition* object = MakeTargetObject("Animated");
    SetGlobal("animated", HandleOf(object));
    ASSERT_TRUE(RunPython("import Glimmerfen\ntarget = animated.ScriptTarget"));
    struct Check
    {
      const char* call;
      const char* function;
      const char* message;
    };
    // The rows follow the order of the checks, and each gets past those before it: argument count,
    // a string for the name, a live object, a data member and not a property. The last row passes
    // them all.
    const Check checks[] = {
      {"Glimmerfen.Interpolate(target, 'm_count', 5)", "Glimmerfen::Python::Interpolate", "takes 4 args"},
      {"Glimmerfen.Interpolate(target, 3, 5, 1.0)", "Glimmerfen::Python::Interpolate",
       "Pass in the string name of the property to animate."},
      {"Glimmerfen.Interpolate(Glimmerfen.Handle(), 'm_count', 5, 1.0)", "Glimmerfen::Python::Interpolate",
       "Invalid object!!"},
      {"Glimmerfen.Interpolate(target, 'Speed', 5, 1.0)", "Glimmerfen::Python::Interpolate",
       "Can only interpolate data members."},
      // No interpolator runs in the engine, so a valid request ends here.
      {"Glimmerfen.Interpolate(target, 'm_count', 5, 1.0)", "Glimmerfen::Core::GetSuperSystem", "No sytem to return"},
    };
    for (const Check& check : checks)
    {
      EXPECT_TRUE(EvalBool(std::string(check.call) + " is None")) << check.call;
      // Exactly one report is expected per call, so a request stops at the first of these checks
      // it fails.
      EXPECT_TRUE(GfTest::TookOneReport(kError, check.function, check.message)) << check.call;
    }
    // A duration that is not a float is reported, and the checks go on.
    EXPECT_TRUE(EvalBool("Glimmerfen.Interpolate(target, 'm_count', 5, 1) is None"));
    // The int 1 as duration does not end the request: it leaves one report about the duration and
    // a second from the later lookup that ends the valid request above.
    auto reports = GfTest::TakeReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].message, "Duration should always be a float.");
    EXPECT_EQ(reports[1].message, "No sytem to return");
    Destroy(object);
  }

  TEST_F(ScriptInterpolation, AnInstalledInterpolatorReceivesTheMemberAndEndValue)
  {
    // Static, so the lambda can fill it without a capture.
    static Python::InterpolationRecord s_received;
    Python::InstallInterpolationSink([](const VariantRef& target, const Variant& end, float duration,
                                        Python::InterpolationStep step) -> uint64_t {
      s_received.target = target;
      s_received.start = Variant(target);
      s_received.end = end;
      s_received.duration = duration;
      // 77 is returned only for the int step, and Interpolate passes it back to Python. The result
      // checked below therefore proves both the choice of step and the return path.
      return step == &Python::StepInt ? 77 : 0;
    });
    ScriptTarget* target = nullptr;
    GameObjectComposition* object = MakeTargetObject("Animated", &target);
    SetGlobal("animated", HandleOf(object));
    ASSERT_TRUE(RunPython("import Glimmerfen"));
    EXPECT_EQ(EvalLong("Glimmerfen.Interpolate(animated.ScriptTarget, 'm_count', 10, 1.0)"), 77);
    // Removed straight after the call, so that later requests do not reach this test's lambda.
    Python::InstallInterpolationSink(nullptr);
    // Equal addresses show that the sink was given the member itself and not a copy.
    EXPECT_EQ(s_received.target.GetData(), &target->m_count);
    EXPECT_FLOAT_EQ(s_received.duration, 1.0f);
    // The record drives the member itself.
    s_received.start = Variant::Copy(0);
    // With int copies of 0 and 10 and the duration of 1.0 received from the script, half a second
    // brings the component's own m_count to 5.
    s_received.end = Variant::Copy(10);
    EXPECT_FALSE(Python::StepInt(0.5f, s_received));
    EXPECT_EQ(target->m_count, 5);
    // The static record outlives this test, so its reference to the member is dropped before the
    // object is destroyed.
    s_received = Python::InterpolationRecord();
    Destroy(object);
  }
}
