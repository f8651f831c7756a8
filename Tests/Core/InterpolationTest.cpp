// The easing functions as scripts reach them, through the InterpolationSystem's reflection, and
// the property interpolator's records and completion event.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Core/BaseEvent.h"
#include "Core/Core.h"
#include "Core/CoreEvents.h"
#include "Core/CoreTypes.h"
#include "Core/InterpolationSystem.h"
#include "Core/PropertyInterpolator.h"
#include "Core/SuperSystem.h"
#include "Math/MathTypes.h"
#include "Math/Vector3.h"
#include "Meta/BasicTypes.h"
#include "Meta/MetaFunction.h"
#include "Meta/MetaRegistration.h"
#include "Meta/MetaTypes.h"
#include "Meta/PropertyHolder.h"
#include "Meta/Variant.h"
#include "Support/GfTest.h"

namespace
{
  using namespace Glimmerfen;

  using FloatCurve = float (*)(float, float, float);
  using VectorCurve = Vector3 (*)(Vector3, Vector3, float);

  // The tests reach the easing curves in two ways: directly, as float and Vector3 functions, and
  // by name through reflection, as scripts do. One shared table ties both direct forms to the
  // common part of their names, and several tests loop over it. The fixture registers the meta
  // types before each test and releases them afterwards, since the lookups by name and the
  // Variants depend on them. Reports collect until a test takes them, so a test that provokes one
  // takes it before checking for the next. The last tests turn to the system's phases, the
  // completion event and the records of the property interpolator.
  struct CurvePair
  {
    const char* name;
    FloatCurve f;
    VectorCurve vec;
  };

  // The names leave out the prefix: "Linear" stands for FLinear and VecLinear. Fifteen rows
  // therefore cover thirty functions, and a new curve needs one row here to be included in the
  // loops.
  const std::vector<CurvePair>& Pairs()
  {
    static const std::vector<CurvePair> pairs = {
      {"Linear", InterpolationSystem::FLinear, InterpolationSystem::VecLinear},
      {"Cubic", InterpolationSystem::FCubic, InterpolationSystem::VecCubic},
      {"EaseInCubic", InterpolationSystem::FEaseInCubic, InterpolationSystem::VecEaseInCubic},
      {"EaseOutCubic", InterpolationSystem::FEaseOutCubic, InterpolationSystem::VecEaseOutCubic},
      {"EaseOutBounce", InterpolationSystem::FEaseOutBounce, InterpolationSystem::VecEaseOutBounce},
      {"EaseInBounce", InterpolationSystem::FEaseInBounce, InterpolationSystem::VecEaseInBounce},
      {"EaseOutElastic", InterpolationSystem::FEaseOutElastic, InterpolationSystem::VecEaseOutElastic},
      {"EaseInElastic", InterpolationSystem::FEaseInElastic, InterpolationSystem::VecEaseInElastic},
      {"EaseInOutElastic", InterpolationSystem::FEaseInOutElastic, InterpolationSystem::VecEaseInOutElastic},
      {"EaseInExponential", InterpolationSystem::FEaseInExponential, InterpolationSystem::VecEaseInExponential},
      {"EaseOutExponential", InterpolationSystem::FEaseOutExponential, InterpolationSystem::VecEaseOutExponential},
      {"EaseInOutExponential", InterpolationSystem::FEaseInOutExponential,
       InterpolationSystem::VecEaseInOutExponential},
      {"EaseInBack", InterpolationSystem::FEaseInBack, InterpolationSystem::VecEaseInBack},
      {"EaseOutBack", InterpolationSystem::FEaseOutBack, InterpolationSystem::VecEaseOutBack},
      {"EaseInOutBack", InterpolationSystem::FEaseInOutBack, InterpolationSystem::VecEaseInOutBack},
    };
    return pairs;
  }

  std::span<const MetaListEntry> Types()
  {
    // The span returned does not own its entries, so the joined list has to be static to outlive
    // the call.
    static const std::vector<MetaListEntry> kTypes = JoinMetaTypeLists({MetaTypes(), MathTypes(), CoreTypes()});
    return kTypes;
  }

  class InterpolationTest : public testing::Test
  {
  protected:
    void SetUp() override { RegisterMetaTypes(Types()); }
    void TearDown() override { ReleaseMetaTypes(); }

    // Calls a reflected easing function as a script would.
    static Variant Call(const char* name, const std::vector<VariantRef>& args)
    {
      const Meta::MemberRecord* member = GetMeta<InterpolationSystem>()->GetMember(name);
      // A function that returns a value cannot use ASSERT_NE, so a missing member is recorded here
      // and the condition below guards the access.
      EXPECT_NE(member, nullptr) << name;
      Variant result;
      // The curves are static functions, hence the null instance passed to Invoke. If the name is
      // missing or is no function, the result stays an empty Variant and the caller's type check
      // fails.
      if (member && member->m_memberKind == Meta::MemberFunction)
        static_cast<const Meta::FunctionRecord*>(member)->m_function.Invoke(result, nullptr, args.data(),
                                                                            static_cast<int>(args.size()));
      return result;
    }
  };

  TEST_F(InterpolationTest, EveryVectorFormIsItsFloatFormPerComponent)
  {
    // The three components have different ranges, one of them falling (10 to -4), so a vector form
    // that mixed up its components would not match.
    const Vector3 start(-2.0f, 0.0f, 10.0f), end(3.0f, 1.0f, -4.0f);
    for (const CurvePair& pair : Pairs())
      for (float t : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f})
      {
        SCOPED_TRACE(std::string(pair.name) + " at " + std::to_string(t));
        const Vector3 v = pair.vec(start, end, t);
        EXPECT_FLOAT_EQ(v.x, pair.f(start.x, end.x, t));
        EXPECT_FLOAT_EQ(v.y, pair.f(start.y, end.y, t));
        EXPECT_FLOAT_EQ(v.z, pair.f(start.z, end.z, t));
      }
    EXPECT_TRUE(GfTest::TakeReports().empty());
  }

  TEST_F(InterpolationTest, PublishedPointsOfTheCurves)
  {
    // A quarter of the way from 2 to 4 is 2 + 2 * 0.25 = 2.5.
    EXPECT_FLOAT_EQ(InterpolationSystem::FLinear(2.0f, 4.0f, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(InterpolationSystem::FCubic(0.0f, 1.0f, 0.5f), 0.5f);
    EXPECT_NEAR(InterpolationSystem::FEaseOutBounce(0.0f, 1.0f, 1.0f), 1.0f, 1e-6);
    // A start other than zero shows that the curve is scaled and shifted: time 0 must give 3 and
    // time 1 must give 5.
    EXPECT_FLOAT_EQ(InterpolationSystem::FEaseInBounce(3.0f, 5.0f, 0.0f), 3.0f);
    EXPECT_FLOAT_EQ(InterpolationSystem::FEaseInBounce(3.0f, 5.0f, 1.0f), 5.0f);
    // Each axis has its own end value, so halfway gives (1, 2, 3) and a swapped axis would show.
    const Vector3 mid = InterpolationSystem::VecLinear(Vector3(0, 0, 0), Vector3(2, 4, 6), 0.5f);
    EXPECT_FLOAT_EQ(mid.x, 1.0f);
    EXPECT_FLOAT_EQ(mid.y, 2.0f);
    EXPECT_FLOAT_EQ(mid.z, 3.0f);
  }

  TEST_F(InterpolationTest, ATimeOutsideTheUnitIntervalIsReportedAndStillEvaluated)
  {
    struct Case
    {
      const char* name;
      float t;
      const char* text;
    } cases[] = {{"FLinear", 1.5f, "Time of 1.500000"}, {"FEaseInCubic", -0.25f, "Time of -0.250000"}};
    // The time is not clamped: 1.5 runs past the end to 1.5, and the cube of -0.25 gives
    // -0.015625.
    EXPECT_FLOAT_EQ(InterpolationSystem::FLinear(0.0f, 1.0f, cases[0].t), 1.5f);
    EXPECT_FLOAT_EQ(InterpolationSystem::FEaseInCubic(0.0f, 1.0f, cases[1].t), -0.015625f);
    const auto reports = GfTest::TakeReports();
    ASSERT_EQ(reports.size(), 2u);
    // The calls above were made in the order of the table, so report i belongs to case i.
    for (std::size_t i = 0; i < 2; ++i)
    {
      EXPECT_EQ(reports[i].level, 1);
      EXPECT_EQ(reports[i].function, std::string("Glimmerfen::InterpolationSystem::") + cases[i].name);
      EXPECT_EQ(reports[i].message, std::string("Interpolation time outside of normalized values. ") + cases[i].text);
    }
    // The vector forms report under their own names.
    InterpolationSystem::VecEaseOutBack(Vector3(), Vector3(1, 1, 1), 2.0f);
    // One report is expected for the whole vector, not one for each component.
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::InterpolationSystem::VecEaseOutBack", "Time of 2.000000"));
    // A time that is no number at all is reported as well.
    InterpolationSystem::FEaseOutCubic(0.0f, 1.0f, std::nanf(""));
    // Comparisons with NaN are false, so a test for "below 0 or above 1" would miss it; the range
    // check has to be written so that NaN fails it.
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::InterpolationSystem::FEaseOutCubic", "Time of nan"));
    // The ends themselves are inside.
    InterpolationSystem::FEaseInOutElastic(0.0f, 1.0f, 0.0f);
    InterpolationSystem::FEaseInOutElastic(0.0f, 1.0f, 1.0f);
    EXPECT_TRUE(GfTest::TakeReports().empty());
  }

  TEST_F(InterpolationTest, ScriptsCallAllThirtyFunctionsByNameWithAnyNumbers)
  {
    for (const CurvePair& pair : Pairs())
    {
      SCOPED_TRACE(pair.name);
      // The argument types are mixed on purpose: an int, a double and a float must all arrive as
      // floats, so the call equals f(1, 5, 0.75). The unsigned zero serves as the time of the
      // vector call.
      int start = 1;
      double end = 5.0;
      unsigned zero = 0;
      float t = 0.75f;
      // The joined name is a temporary that lives until the end of this full expression, which is
      // long enough for the lookup inside Call.
      Variant f = Call((std::string("F") + pair.name).c_str(),
                       {VariantRef::Of(start), VariantRef::Of(end), VariantRef::Of(t)});
      // The type must be certain before the raw data pointer is cast below, so a mismatch ends the
      // test here.
      ASSERT_EQ(f.GetMeta(), GetMeta<float>());
      EXPECT_FLOAT_EQ(*static_cast<float*>(f.GetData()), pair.f(1.0f, 5.0f, 0.75f));

      Vector3 a(1, 2, 3), b(-1, 0, 7);
      Variant v = Call((std::string("Vec") + pair.name).c_str(), {VariantRef::Of(a), VariantRef::Of(b), VariantRef::Of(zero)});
      ASSERT_EQ(v.GetMeta(), GetMeta<Vector3>());
      const Vector3 got = *static_cast<Vector3*>(v.GetData());
      EXPECT_FLOAT_EQ(got.x, pair.vec(a, b, 0.0f).x);
      EXPECT_FLOAT_EQ(got.z, pair.vec(a, b, 0.0f).z);
    }
    EXPECT_TRUE(GfTest::TakeReports().empty());
  }

  TEST_F(InterpolationTest, TheSystemIsNamedAfterItsTypeAndItsPhasesDoNothing)
  {
    InterpolationSystem* system = GF_NEW(InterpolationSystem)();
    EXPECT_EQ(system->GetName(), HashString("InterpolationSystem"));
    EXPECT_EQ(system->GetMeta(), GetMeta<InterpolationSystem>());
    UpdateEvent update(0.1f);
    // An invalid handle is enough here, because StartUp is expected neither to resolve it nor to
    // report it.
    system->StartUp(ObjectHandle());
    system->StartOfFrame();
    system->Update(&update);
    system->EndOfFrame();
    system->ShutDown();
    EXPECT_TRUE(GfTest::TakeReports().empty());
    GF_DELETE(system);
  }

  TEST_F(InterpolationTest, MakingACompletionEventThroughReflectionReportsAndStillSetsItsType)
  {
    MetaData* meta = GetMeta<InterpolationCompleteEvent>();
    void* instance = meta->New();
    // Taken straight after New, so the report can come from nothing but the construction.
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::InterpolationCompleteEvent::InterpolationCompleteEvent",
                                      "Dont use this ctor"));
    ASSERT_NE(instance, nullptr);
    auto* event = static_cast<InterpolationCompleteEvent*>(instance);
    EXPECT_EQ(event->GetMeta(), meta);
    EXPECT_EQ(event->m_identifier, 0u);
    EXPECT_EQ(event->m_target, 0u);
    // The instance was made by this meta's New, so it goes back through the same meta's Delete.
    meta->Delete(instance);
  }

  TEST_F(InterpolationTest, AnAnimationRecordCopiesTheStartValueAndTakesTheNextIdentifier)
  {
    PropertyInterpolator* interpolator = GF_NEW(PropertyInterpolator)();
    Vector3 position(1, 2, 3);
    unsigned counter = 7;
    // The target is a reference to the local variable, while the end value is handed over as a
    // copy of its own. Identifiers count up from 0 within a new interpolator.
    const uint64_t first = interpolator->AddInterpolation(VariantRef::Of(position), Variant::Copy(Vector3(4, 5, 6)), 2.0f, nullptr);
    const uint64_t second = interpolator->AddInterpolation(VariantRef::Of(counter), Variant::Copy(10u), 0.5f, nullptr);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 1u);
    // Changing the variable after the record was made tells a copy from a reference: the stored
    // start must still read 1, although the target now holds 9.
    position = Vector3(9, 9, 9);
    const auto& records = interpolator->GetAnimations();
    ASSERT_EQ(records.size(), 2u);
    // Compares addresses, not values: the record must point at the variable itself for a later
    // write to reach it.
    EXPECT_EQ(records[0]->target.GetData(), &position);
    EXPECT_FLOAT_EQ(static_cast<Vector3*>(records[0]->start.GetData())->x, 1.0f) << "a copy, not the live member";
    EXPECT_FLOAT_EQ(static_cast<Vector3*>(records[0]->end.GetData())->z, 6.0f);
    EXPECT_FLOAT_EQ(records[0]->duration, 2.0f);
    // No update has run, so no time has passed for the record.
    EXPECT_FLOAT_EQ(records[0]->elapsed, 0.0f);
    EXPECT_EQ(*static_cast<unsigned*>(records[1]->start.GetData()), 7u);
    GF_DELETE(interpolator);
  }
}
