#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "Support/GfTest.h"
#include "Math/MathUtils.h"
#include "Math/Matrix4.h"
#include "Utilities/ErrorReport.h"

using namespace Glimmerfen;

namespace
{
  const float kPi = 3.14159265358979f;

  // The rotation matrix of a unit quaternion given as (x, y, z, w), for column vectors.
  Matrix4 FromQuaternion(float x, float y, float z, float w)
  {
    return Matrix4(1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y), 0,
                   2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x), 0,
                   2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y), 0,
                   0, 0, 0, 1);
  }
}

TEST(Utils, FloatEqualsWithinOneMillionth)
{
  struct Case
  {
    float a, b;
    bool equal;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
    {1.0f, 1.0f + 1e-7f, true},
    {0.0f, 1e-6f, false},  // compared in float: 1e-6f itself is not within 1e-6f
    {0.0f, -9e-7f, true},
    {5.0f, 5.0f, true},
    {1.0f, 1.00001f, false},
    {nan, nan, false},
    {0.0f, nan, false},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(Utils::FloatEquals(c.a, c.b), c.equal) << c.a << " " << c.b;
    EXPECT_EQ(Utils::FloatEquals(c.b, c.a), c.equal) << c.b << " " << c.a;
  }
}

TEST(Utils, DegreesToRadians)
{
  EXPECT_NEAR(Utils::DegreesToRadians(180.0f), kPi, 1e-6f);
  EXPECT_NEAR(Utils::DegreesToRadians(-90.0f), -kPi / 2, 1e-6f);
  EXPECT_EQ(Utils::DegreesToRadians(0.0f), 0.0f);
}

TEST(Utils, EulerToQuatGivesZWXY)
{
  struct Case
  {
    float a, b, c;
    float z, w, x, y;
  };
  const float c1 = std::cos(0.35f), s1 = std::sin(0.35f);
  const Case cases[] = {
    {0, 0, 0, 0, 1, 0, 0},
    {0, 0, 0.7f, s1, c1, 0, 0},
    {0.7f, 0, 0, 0, c1, s1, 0},
    {0, 0.7f, 0, 0, c1, 0, s1},
    {0, 0, kPi, 1, 0, 0, 0},
  };
  for (const Case& c : cases)
  {
    const auto q = Utils::EulerToQuat(c.a, c.b, c.c);
    EXPECT_NEAR(q[0], c.z, 1e-6f);
    EXPECT_NEAR(q[1], c.w, 1e-6f);
    EXPECT_NEAR(q[2], c.x, 1e-6f);
    EXPECT_NEAR(q[3], c.y, 1e-6f);
  }
}

TEST(Utils, EulerToQuatIsTheRotationFromEulerBuilds)
{
  std::mt19937 random(7);
  std::uniform_real_distribution<float> angle(-kPi, kPi);
  for (int i = 0; i < 20; ++i)
  {
    const float a = angle(random), b = angle(random), c = angle(random);
    const auto q = Utils::EulerToQuat(a, b, c);
    EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 1e-5f);
    const Matrix4 fromQuat = FromQuaternion(q[2], q[3], q[0], q[1]);
    const Matrix4 fromEuler = Matrix4::FromEuler(a, b, c);
    for (unsigned e = 0; e < 16; ++e)
      EXPECT_NEAR(fromQuat[e], fromEuler[e], 1e-5f) << "element " << e;
  }
}

TEST(Utils, QuatToEulerReadsXYZW)
{
  float x = 1, y = 1, z = 1;
  const float identity[4] = {0, 0, 0, 1};
  Utils::QuatToEuler(identity, x, y, z);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);
  EXPECT_EQ(z, 0.0f);

  // Given (x, y, z, w) in its own order it recovers the angles.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> angle(-1.5f, 1.5f);
  for (int i = 0; i < 20; ++i)
  {
    const float a = angle(random), b = angle(random), c = angle(random);
    const auto q = Utils::EulerToQuat(a, b, c);
    const float xyzw[4] = {q[2], q[3], q[0], q[1]};
    Utils::QuatToEuler(xyzw, x, y, z);
    EXPECT_NEAR(x, a, 1e-4f);
    EXPECT_NEAR(y, b, 1e-4f);
    EXPECT_NEAR(z, c, 1e-4f);
  }
  EXPECT_TRUE(GfTest::TakeReports().empty());
}

TEST(Utils, EulerToQuatAndQuatToEulerAreNotInverses)
{
  // The physics binding stores EulerToQuat's four values as (x, y, z, w) and reads them back
  // with QuatToEuler; its offsets depend on exactly this pairing.
  const auto q = Utils::EulerToQuat(0, 0, 0);
  float x, y, z;
  Utils::QuatToEuler(q.data(), x, y, z);
  EXPECT_NEAR(x, kPi, 1e-6f);
  EXPECT_NEAR(y, 0.0f, 1e-6f);
  EXPECT_NEAR(z, kPi, 1e-6f);

  // A quarter turn about z read back raw: (z, w, x, y) = (s, c, 0, 0) taken as x = s, y = c.
  const auto turn = Utils::EulerToQuat(0, 0, kPi / 2);
  Utils::QuatToEuler(turn.data(), x, y, z);
  EXPECT_NEAR(x, kPi, 1e-5f);
  EXPECT_NEAR(y, 0.0f, 1e-5f);
  EXPECT_NEAR(z, kPi / 2, 1e-5f);
}

TEST(Utils, QuatToEulerClampsAndReportsNaN)
{
  // Slightly out of unit length: the sine of the y angle is clamped rather than becoming NaN.
  const float overlong[4] = {0, 0.7072f, 0, 0.7072f};
  float x, y, z;
  Utils::QuatToEuler(overlong, x, y, z);
  EXPECT_NEAR(y, kPi / 2, 1e-6f);
  EXPECT_TRUE(GfTest::TakeReports().empty());

  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float bad[4] = {nan, 0, 0, 1};
  Utils::QuatToEuler(bad, x, y, z);
  EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Utils::QuatToEuler", "Rotation is NaN"));
  EXPECT_TRUE(std::isnan(x));

  ExceptionModeGuard guard;
  EXPECT_THROW(Utils::QuatToEuler(bad, x, y, z), Error::ErrorLogger::EL_Exception);
  GfTest::TakeReports();
}
