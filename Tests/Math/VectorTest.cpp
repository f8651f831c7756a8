/*
 * Checks Vector3, Normal3 and Point3: construction, arithmetic, lengths and the text form of a
 * vector. Much of it fixes where bad numbers are reported. Constructors given a NaN report it and
 * keep it, while the Vector3 operators and SetXYZ pass it on silently, and dividing a Vector3 by
 * almost nothing is reported but still carried out. Reports stay stored until taken, so each
 * expected one is taken before the next check that counts them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Support/GfTest.h"
#include "Math/Normal3.h"
#include "Math/Point3.h"
#include "Math/Vector3.h"
#include "Math/Vector3Text.h"

using namespace Glimmerfen;

namespace
{
  const float kNaN = std::numeric_limits<float>::quiet_NaN();

  // A NaN component fails here whatever the tolerance, so tests that expect NaN use std::isnan
  // instead.
  void ExpectVector(const Vector3& v, float x, float y, float z, float tolerance = 1e-6f)
  {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
  }

  // Gets a NaN into a vector without a report by going through SetXYZ. The constructor with three
  // values would add a report of its own and upset the counts in the tests.
  Vector3 Unchecked(float x, float y, float z)
  {
    Vector3 v;
    Vector3Utils::SetXYZ(v, x, y, z);
    return v;
  }
}

TEST(Vector3, CheckedConstructorsReportNaNAndKeepIt)
{
  // The NaN moves from x to y to z over the first three checks, so a constructor that looked at
  // just one component would be caught.
  const Vector3 v(kNaN, 1.0f, 2.0f);
  EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Vector3::Vector3", "A value of NaN was passed into Vector3 constructor."));
  EXPECT_TRUE(std::isnan(v.x));
  EXPECT_EQ(v.z, 2.0f);

  const Normal3 n(0.0f, kNaN, 0.0f);
  EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Normal3::Normal3", "A value of NaN was passed into Normal3 constructor."));
  EXPECT_TRUE(std::isnan(n.y));

  // The vector has to be built by Unchecked, or Vector3 would report as well and there would be
  // two reports instead of one.
  const Normal3 fromVector(Unchecked(0.0f, 0.0f, kNaN));
  EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Normal3::Normal3", "A value of NaN was passed into Normal3 constructor."));
  EXPECT_TRUE(std::isnan(fromVector.z));

  const Point3 p(kNaN, 0.0f, 0.0f);
  EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Point3::Point3", "Trying to construct a point with bad data."));
  EXPECT_TRUE(std::isnan(p.x));

  // Finite values pass without a word.
  const Vector3 fine(1.0f, -2.0f, 3.5f);
  ExpectVector(fine, 1.0f, -2.0f, 3.5f, 0.0f);
  EXPECT_TRUE(GfTest::TakeReports().empty());
}

TEST(Vector3, OperatorsCarryNaNWithoutReports)
{
  const Vector3 bad = Unchecked(kNaN, 0.0f, 0.0f);
  const Vector3 sum = bad + Vector3(1.0f, 2.0f, 3.0f);
  const Vector3 scaled = 2.0f * bad;
  EXPECT_TRUE(std::isnan(sum.x));
  EXPECT_EQ(sum.z, 3.0f);
  EXPECT_TRUE(std::isnan(scaled.x));
  // Negating a Vector3 stays silent even with a NaN inside, unlike the unary minus of Normal3
  // tested further down.
  EXPECT_TRUE(Vector3Utils::HasNaN(-bad));
  EXPECT_FALSE(Vector3Utils::HasNaN(Vector3(1.0f, 2.0f, 3.0f)));
  EXPECT_TRUE(GfTest::TakeReports().empty());
}

TEST(Vector3, ArithmeticMatchesComponentwiseResults)
{
  const Vector3 a(1.0f, 2.0f, 3.0f), b(-4.0f, 0.5f, 2.0f);
  ExpectVector(a + b, -3.0f, 2.5f, 5.0f);
  ExpectVector(a - b, 5.0f, 1.5f, 1.0f);
  ExpectVector(-a, -1.0f, -2.0f, -3.0f);
  ExpectVector(a * 2.0f, 2.0f, 4.0f, 6.0f);
  ExpectVector(a / 4.0f, 0.25f, 0.5f, 0.75f);
  // Adding b and taking a away leaves b. Multiplying by -2 and dividing by 2 then gives -b, which
  // is (4, -0.5, -2).
  Vector3 c = a;
  c += b;
  c -= a;
  ExpectVector(c, b.x, b.y, b.z);
  c *= -2.0f;
  c /= 2.0f;
  ExpectVector(c, 4.0f, -0.5f, -2.0f);
  EXPECT_FLOAT_EQ(Vector3Utils::Dot(a, b), -4.0f + 1.0f + 6.0f);
  ExpectVector(Vector3Utils::Scale(a, 3.0f), 3.0f, 6.0f, 9.0f);
}

TEST(Vector3, CrossFollowsTheRightHandRule)
{
  ExpectVector(Vector3Utils::Cross(Vector3(1, 0, 0), Vector3(0, 1, 0)), 0, 0, 1);
  ExpectVector(Vector3Utils::Cross(Vector3(0, 1, 0), Vector3(0, 0, 1)), 1, 0, 0);
  ExpectVector(Vector3Utils::Cross(Vector3(0, 0, 1), Vector3(1, 0, 0)), 0, 1, 0);
  const Vector3 a(1.5f, -2.0f, 0.25f), b(3.0f, 4.0f, -1.0f);
  const Vector3 c = Vector3Utils::Cross(a, b);
  // Perpendicular to both operands, and anti-commutative.
  EXPECT_NEAR(Vector3Utils::Dot(c, a), 0.0f, 1e-5f);
  EXPECT_NEAR(Vector3Utils::Dot(c, b), 0.0f, 1e-5f);
  ExpectVector(Vector3Utils::Cross(b, a), -c.x, -c.y, -c.z);
}

TEST(Vector3, LengthsAndDistances)
{
  // The squares are 9 + 16 + 144 = 169, whose root is 13.
  EXPECT_FLOAT_EQ(Vector3Utils::MagnitudeSquared(Vector3(3, 4, 12)), 169.0f);
  EXPECT_FLOAT_EQ(Vector3Utils::Magnitude(Vector3(3, 4, 12)), 13.0f);
  EXPECT_FLOAT_EQ(Vector3Utils::DistanceSquared(Vector3(1, 1, 1), Vector3(4, 5, 1)), 25.0f);
  EXPECT_FLOAT_EQ(Vector3Utils::Distance(Vector3(1, 1, 1), Vector3(4, 5, 1)), 5.0f);
  // The z values 5 and -7 differ but don't count, which leaves the 3-4-5 triangle in the xy plane.
  EXPECT_FLOAT_EQ(Vector3Utils::DistanceXY(Vector3(0, 0, 5), Vector3(3, 4, -7)), 5.0f);
}

TEST(Vector3, NormalizeThis)
{
  struct Case
  {
    Vector3 in;
    Vector3 out;
  };
  const Case cases[] = {
    {Vector3(0, 0, 0), Vector3(0, 0, 0)},
    {Vector3(5e-7f, 0, 0), Vector3(0, 0, 0)},  // too short to have a direction
    {Vector3(3, 0, 4), Vector3(0.6f, 0, 0.8f)},
    {Vector3(0, -2, 0), Vector3(0, -1, 0)},
  };
  for (const Case& c : cases)
  {
    Vector3 v = c.in;
    Vector3Utils::NormalizeThis(v);
    ExpectVector(v, c.out.x, c.out.y, c.out.z);
    // The form that returns a copy is held to the same table as the one working in place,
    // including the zero result for vectors that are too short.
    ExpectVector(Vector3Utils::Normalize(c.in), c.out.x, c.out.y, c.out.z);
  }
  EXPECT_TRUE(GfTest::TakeReports().empty());
}

TEST(Vector3, DivisionByZeroReportsAndStillDivides)
{
  // The report doesn't stop the division, so the components become infinities that keep the signs
  // of 1, -2 and 3. Callers must not count on a finite result.
  const Vector3 v = Vector3(1.0f, -2.0f, 3.0f) / 0.0f;
  EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Vector3Utils::DivideThisVector",
                                    "Dividing a vector by zero is not allowed. Call Vector3Utils::Zero() if you need to zero a vector."));
  EXPECT_TRUE(std::isinf(v.x) && v.x > 0);
  EXPECT_TRUE(std::isinf(v.y) && v.y < 0);
  EXPECT_TRUE(std::isinf(v.z));

  // A divisor below 1e-6 counts as zero too.
  Vector3 w(1.0f, 1.0f, 1.0f);
  // 1 / 5e-7 is 2e6, a size at which neighbouring floats lie 0.125 apart, hence the wide tolerance
  // of 1.
  w /= 5e-7f;
  // The beginning of the message is enough for a match here.
  EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Vector3Utils::DivideThisVector", "Dividing a vector by zero"));
  EXPECT_NEAR(w.x, 2e6f, 1.0f);
}

TEST(Vector3, ZeroAndSetXYZ)
{
  Vector3 v(1, 2, 3);
  Vector3Utils::Zero(v);
  ExpectVector(v, 0, 0, 0, 0.0f);
  Vector3Utils::SetXYZ(v, kNaN, 5, 6);
  EXPECT_TRUE(std::isnan(v.x));
  EXPECT_EQ(v.y, 5.0f);
  EXPECT_TRUE(GfTest::TakeReports().empty());
}

TEST(Normal3, ArithmeticHasNoZeroChecks)
{
  // Dividing (1, 0, -1) by zero gives infinity, NaN and negative infinity. None of this is
  // reported, which the empty list below confirms.
  const Normal3 n = Normal3(1.0f, 0.0f, -1.0f) / 0.0f;
  EXPECT_TRUE(std::isinf(n.x));
  EXPECT_TRUE(std::isnan(n.y));  // 0 / 0
  EXPECT_TRUE(std::isinf(n.z));

  Normal3 zero;
  // The length is 0, so each component becomes 0 / 0. Vector3Utils::NormalizeThis leaves a zero
  // vector at zero instead, so the two can't be swapped freely.
  Normal3Utils::NormalizeThis(zero);
  EXPECT_TRUE(std::isnan(zero.x));
  EXPECT_TRUE(GfTest::TakeReports().empty());

  // Only the unary minus goes through the checked constructor.
  const Normal3 negated = -n;
  // The single report comes from n.y, still NaN from the division above; the infinities in x and z
  // don't count as NaN.
  EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Normal3::Normal3", "NaN"));
  EXPECT_TRUE(std::isinf(negated.x) && negated.x < 0);
}

TEST(Normal3, ArithmeticAndNormalising)
{
  const Normal3 a(1, 2, 2), b(0, 1, 0);
  EXPECT_FLOAT_EQ(Normal3Utils::Magnitude(a), 3.0f);
  EXPECT_FLOAT_EQ(Normal3Utils::MagnitudeSquared(a), 9.0f);
  EXPECT_FLOAT_EQ(Normal3Utils::Dot(a, b), 2.0f);
  EXPECT_FLOAT_EQ(Normal3Utils::Dot(a, Vector3(1, 1, 1)), 5.0f);
  const Normal3 unit = Normal3Utils::Normalize(a);
  EXPECT_NEAR(unit.x, 1.0f / 3.0f, 1e-6f);
  EXPECT_NEAR(unit.z, 2.0f / 3.0f, 1e-6f);
  EXPECT_FLOAT_EQ(a.x, 1.0f);  // the copy form leaves its argument alone

  // The steps run (1, 3, 2), back to (1, 2, 2), then (2, 4, 4) and at last (0.5, 1, 1), which
  // gives the z of 1.
  Normal3 c = a + b;
  EXPECT_FLOAT_EQ(c.y, 3.0f);
  c -= b;
  c *= 2.0f;
  c /= 4.0f;
  EXPECT_FLOAT_EQ(c.z, 1.0f);
  EXPECT_FLOAT_EQ((2.0f * (a - b)).y, 2.0f);
  EXPECT_FLOAT_EQ((a * 3.0f).x, 3.0f);
}

TEST(Vector3Text, WritesSixDecimals)
{
  EXPECT_EQ(Vector3Utils::ToText(Vector3(1.0f, 2.5f, -3.0f)), "[1.000000,2.500000,-3.000000]");
  const float big = std::numeric_limits<float>::max();
  const std::string text = Vector3Utils::ToText(Vector3(big, -big, big));
  // The largest float has 39 digits before the point, so each number takes 39 + 1 + 6 = 46
  // characters. The 1 is the minus sign of the middle number and the 4 are two brackets and two
  // commas, 143 in all.
  EXPECT_EQ(text.size(), 3 * 46 + 1 + 4u);  // nothing cut off
}

TEST(Vector3Text, ReadsTheBracketForm)
{
  struct Case
  {
    const char* text;
    Vector3 expected;
  };
  // Reading stops at the first thing that doesn't fit and the components not yet read are 0. "[1;
  // 2; 3]" therefore keeps just the 1, and "[, 2, 3]" loses everything although two numbers
  // follow. Spaces and tabs around the numbers are accepted.
  const Case cases[] = {
    {"[1, 2, 3]", Vector3(1, 2, 3)},
    {"[1,2,3]", Vector3(1, 2, 3)},
    {"[ -1.5 ,\t2e1,  0.25 ]", Vector3(-1.5f, 20, 0.25f)},
    {"[1, 2]", Vector3(1, 2, 0)},
    {"[1; 2; 3]", Vector3(1, 0, 0)},
    {"[, 2, 3]", Vector3(0, 0, 0)},
    {"junk", Vector3(0, 0, 0)},
    {"", Vector3(0, 0, 0)},
    {" [1, 2, 3]", Vector3(0, 0, 0)},  // the bracket must come first
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    const Vector3 v = Vector3Utils::FromText(c.text);
    ExpectVector(v, c.expected.x, c.expected.y, c.expected.z, 0.0f);
  }
  // These values survive the round trip exactly because none needs more than the six decimals that
  // ToText writes. A smaller value such as 1e-7 would come back as 0.
  const Vector3 back = Vector3Utils::FromText(Vector3Utils::ToText(Vector3(0.125f, -7.0f, 1e6f)).c_str());
  ExpectVector(back, 0.125f, -7.0f, 1e6f, 0.0f);
  // A null pointer is accepted and reads as the zero vector, just like the empty string in the
  // table.
  ExpectVector(Vector3Utils::FromText(nullptr), 0, 0, 0, 0.0f);
}
