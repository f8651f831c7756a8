/*
 * Checks Matrix4, MatrixWithInverse and the small records AABB, Ray3 and GfColor. Expected
 * matrices mostly come from the local helpers, which spell out rotations and translations element
 * by element, so the library's results are compared with values worked out separately. Elements
 * are stored by row and matrices act on column vectors, which puts a translation in elements 3, 7
 * and 11. Error reports pile up until they are taken, so a test that provokes one takes it before
 * the next check that counts them.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>

#include "Support/GfTest.h"
#include "Math/AABB.h"
#include "Math/GfColor.h"
#include "Math/Matrix4.h"
#include "Math/MatrixWithInverse.h"
#include "Math/Ray3.h"

using namespace Glimmerfen;

namespace
{
  const float kPi = 3.14159265358979f;
  const float kNaN = std::numeric_limits<float>::quiet_NaN();

  // This and the next two helpers turn column vectors by the right-hand rule. At a = pi/2
  // RotationX takes y to z, RotationY takes z to x and RotationZ takes x to y.
  Matrix4 RotationX(float a)
  {
    return Matrix4(1, 0, 0, 0, 0, std::cos(a), -std::sin(a), 0, 0, std::sin(a), std::cos(a), 0, 0, 0, 0, 1);
  }
  Matrix4 RotationY(float a)
  {
    return Matrix4(std::cos(a), 0, std::sin(a), 0, 0, 1, 0, 0, -std::sin(a), 0, std::cos(a), 0, 0, 0, 0, 1);
  }
  Matrix4 RotationZ(float a)
  {
    return Matrix4(std::cos(a), -std::sin(a), 0, 0, std::sin(a), std::cos(a), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  }
  Matrix4 Translation(float x, float y, float z) { return Matrix4(1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1); }

  // A tolerance of 0 asks for equal values, though 0 and -0 still match. A NaN on either side
  // fails at any tolerance.
  void ExpectMatrixNear(const Matrix4& a, const Matrix4& b, float tolerance)
  {
    for (unsigned i = 0; i < 16; ++i)
      EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
  }

  // The generator is passed by reference so that successive calls go on through its sequence; a
  // copy would give the same matrix each time.
  Matrix4 RandomMatrix(std::mt19937& random)
  {
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    Matrix4 m;
    for (float& e : m.m)
      e = value(random);
    return m;
  }
}

TEST(Matrix4, DefaultIsIdentityAndElementsAreRowMajor)
{
  const Matrix4 identity;
  // The diagonal sits at 0, 5, 10 and 15, the multiples of 5.
  for (unsigned i = 0; i < 16; ++i)
    EXPECT_EQ(identity[i], (i % 5 == 0) ? 1.0f : 0.0f);

  const Matrix4 m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  for (unsigned i = 0; i < 16; ++i)
    EXPECT_EQ(m[i], static_cast<float>(i));
  // As each element equals its index, a wrong accessor shows up at once: row 2 must hold 8 to 11
  // and column 1 must hold 1, 5, 9 and 13.
  const Row row = m.Row2();
  EXPECT_EQ(row.xyz.x, 8.0f);
  EXPECT_EQ(row.xyz.z, 10.0f);
  EXPECT_EQ(row.w, 11.0f);
  const Col col = m.Col1();
  EXPECT_EQ(col.xyz.x, 1.0f);
  EXPECT_EQ(col.xyz.y, 5.0f);
  EXPECT_EQ(col.xyz.z, 9.0f);
  EXPECT_EQ(col.w, 13.0f);
  EXPECT_EQ(m.Row0().w, 3.0f);
  EXPECT_EQ(m.Row1().xyz.y, 5.0f);
  EXPECT_EQ(m.Row3().xyz.x, 12.0f);
  EXPECT_EQ(m.Col0().w, 12.0f);
  EXPECT_EQ(m.Col2().xyz.z, 10.0f);
  EXPECT_EQ(m.Col3().xyz.y, 7.0f);
}

TEST(Matrix4, NaNElementsAreReportedAndKept)
{
  // Two elements are NaN, at 5 and 10, yet the constructor reports once for the whole matrix.
  const Matrix4 m(1, 0, 0, 0, 0, kNaN, 0, 0, 0, 0, kNaN, 0, 0, 0, 0, 1);
  EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Matrix4::Matrix4", "One of the elements is NaN."));
  EXPECT_TRUE(std::isnan(m[5]));

  // A NaN in xyz is reported by the vector and by the row; one in w by the row alone.
  const Row row(kNaN, 0, 0, 1);
  // The order is fixed by construction: the Vector3 inside the row is built, and reports, before
  // the row checks itself.
  auto reports = GfTest::TakeReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].function, "Glimmerfen::Vector3::Vector3");
  EXPECT_EQ(reports[1].function, "Glimmerfen::Row::Row");
  EXPECT_EQ(reports[1].message, "Constructed a row with a bad value.");
  EXPECT_TRUE(std::isnan(row.xyz.x));

  const Col col(0, 0, 0, kNaN);
  EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Col::Col", "Constructed a row with a bad value."));
  EXPECT_TRUE(std::isnan(col.w));

  const Row fromVector(Vector3(1, 2, 3), kNaN);
  EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Row::Row", "Constructed a row with a bad value."));
  EXPECT_EQ(fromVector.xyz.y, 2.0f);
}

TEST(Matrix4, IndexOutOfRangeReportsAndTouchesNothingElse)
{
  Matrix4 m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const Matrix4 before = m;
  m[16] = 99.0f;
  EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Matrix4::operator []", "Index out of range!"));
  // Taken as a signed 32-bit number this index would be negative, so it would slip past a check
  // that only compared a signed value with 16.
  m[4000000000u] = 98.0f;
  EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Matrix4::operator []", "Index out of range!"));
  ExpectMatrixNear(m, before, 0.0f);
  // A read past the end never sees what an earlier bad write left.
  const Matrix4& constant = m;
  EXPECT_EQ(constant[17], 0.0f);
  EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Matrix4::operator []", "Index out of range!"));
  // The last valid index still writes to the matrix itself and stays at the edge of the range
  // check.
  m[15] = -1.0f;
  EXPECT_EQ(m.m[15], -1.0f);
}

TEST(Matrix4, ProductComposesRightToLeft)
{
  const Matrix4 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  const Matrix4 b(2, 0, 1, 0, 0, 1, 0, 3, 1, 0, 0, 0, 0, 2, 0, 1);
  const Matrix4 ab = a * b;
  // Row 1 of a is (5, 6, 7, 8); column 3 of b is (0, 3, 0, 1).
  EXPECT_FLOAT_EQ(ab[7], 5 * 0 + 6 * 3 + 7 * 0 + 8 * 1);
  EXPECT_FLOAT_EQ(ab[0], 1 * 2 + 3 * 1);
  ExpectMatrixNear(a * Matrix4(), a, 0.0f);
  // Translations add up under the product: 1 - 4 = -3, 2 + 0.5 = 2.5 and 3 + 1 = 4.
  ExpectMatrixNear(Translation(1, 2, 3) * Translation(-4, 0.5f, 1), Translation(-3, 2.5f, 4), 0.0f);
  // Rotate first, then translate: the rotated x axis lands at the translation plus y.
  const Matrix4 tr = Translation(10, 0, 0) * RotationZ(kPi / 2);
  EXPECT_NEAR(tr[3], 10.0f, 1e-6f);
  const Vector3 dir = Matrix4::TransformDirection(tr, Vector3(1, 0, 0));
  EXPECT_NEAR(dir.x, 0.0f, 1e-6f);
  EXPECT_NEAR(dir.y, 1.0f, 1e-6f);
}

TEST(Matrix4, TransposeInPlaceAndForShaders)
{
  const Matrix4 m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  Matrix4 t = m;
  t.Transpose();
  // Row r, column c is element 4 * r + c, so t[1] must hold m[4], which is 4.
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      EXPECT_EQ(t[4 * r + c], m[4 * c + r]);
  ExpectMatrixNear(Matrix4::TransposeForShader(m), t, 0.0f);
  EXPECT_EQ(m[1], 1.0f);  // the copy form leaves its argument alone
}

TEST(Matrix4, FromEulerTurnsXIntoYAboutZ)
{
  const Vector3 v = Matrix4::TransformDirection(Matrix4::FromEuler(0, 0, kPi / 2), Vector3(1, 0, 0));
  EXPECT_NEAR(v.x, 0.0f, 1e-6f);
  EXPECT_NEAR(v.y, 1.0f, 1e-6f);
  EXPECT_NEAR(v.z, 0.0f, 1e-6f);
}

TEST(Matrix4, FromEulerIsRzRyRx)
{
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> angle(-kPi, kPi);
  for (int i = 0; i < 20; ++i)
  {
    const float x = angle(random), y = angle(random), z = angle(random);
    // The rightmost factor acts first, so a vector is turned about x, then y, then z. Swapping
    // factors gives a different rotation for general angles. The fixed seed repeats the same draws
    // on each run.
    ExpectMatrixNear(Matrix4::FromEuler(x, y, z), RotationZ(z) * RotationY(y) * RotationX(x), 2e-6f);
  }
}

TEST(Matrix4, TransformDirectionIgnoresTranslation)
{
  // The quarter turn about y takes x to -z. Any trace of the translation (5, 6, 7) in the result
  // would show that the direction was treated as a point.
  const Matrix4 m = Translation(5, 6, 7) * Matrix4::FromEuler(0, kPi / 2, 0);
  const Vector3 v = Matrix4::TransformDirection(m, Vector3(1, 0, 0));
  EXPECT_NEAR(v.x, 0.0f, 1e-6f);
  EXPECT_NEAR(v.y, 0.0f, 1e-6f);
  EXPECT_NEAR(v.z, -1.0f, 1e-6f);
}

TEST(Matrix4, InverseOfSingularMatrixIsIdentity)
{
  const Matrix4 singular(1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 5, 5, 5, 5);  // row 1 = 2 * row 0
  ExpectMatrixNear(Matrix4::Inverse(singular), Matrix4(), 0.0f);
  // A default Matrix4 is the identity, so the elements must be cleared by hand to get a zero
  // matrix.
  Matrix4 zero;
  for (float& e : zero.m)
    e = 0.0f;
  ExpectMatrixNear(Matrix4::Inverse(zero), Matrix4(), 0.0f);
  // The identity comes back without a report, so a caller can't learn from the reports that the
  // matrix was singular.
  EXPECT_TRUE(GfTest::TakeReports().empty());
}

TEST(Matrix4, InverseUndoesTheMatrix)
{
  ExpectMatrixNear(Matrix4::Inverse(Translation(1, 2, 3)), Translation(-1, -2, -3), 1e-6f);
  // The inverse of a rotation is its transpose.
  const Matrix4 r = Matrix4::FromEuler(0.3f, -1.1f, 2.0f);
  ExpectMatrixNear(Matrix4::Inverse(r), Matrix4::TransposeForShader(r), 1e-6f);

  std::mt19937 random(99);
  for (int i = 0; i < 20; ++i)
  {
    const Matrix4 m = RandomMatrix(random);
    const Matrix4 inverse = Matrix4::Inverse(m);
    // Badly conditioned draws amplify rounding; scale the tolerance by the inverse's size.
    float largest = 1.0f;
    // Since largest starts at 1, the tolerance never falls below 2e-5. An inverse whose biggest
    // element is 50 is allowed an error of 1e-3.
    for (float e : inverse.m)
      largest = std::max(largest, std::fabs(e));
    ExpectMatrixNear(m * inverse, Matrix4(), 2e-5f * largest);
    ExpectMatrixNear(inverse * m, Matrix4(), 2e-5f * largest);
  }
}

TEST(MatrixWithInverse, PairsAMatrixWithItsInverse)
{
  const MatrixWithInverse both(Translation(4, -2, 1));
  ExpectMatrixNear(both.inverse, Translation(-4, 2, -1), 1e-6f);
  const MatrixWithInverse identity;
  ExpectMatrixNear(identity.matrix, Matrix4(), 0.0f);
  ExpectMatrixNear(identity.inverse, Matrix4(), 0.0f);
}

TEST(MatrixWithInverse, FromAxisAngleTakesDegrees)
{
  // The axis has length 2 on purpose: the result must equal that of a unit axis, so the length has
  // no influence on the angle.
  const MatrixWithInverse aboutZ = MatrixWithInverse::FromAxisAngle(Vector3(0, 0, 2), 90.0f);
  ExpectMatrixNear(aboutZ.matrix, Matrix4::FromEuler(0, 0, kPi / 2), 1e-6f);
  // Zero tolerance means that the stored inverse has to match the transpose exactly, not just to
  // within rounding.
  ExpectMatrixNear(aboutZ.inverse, Matrix4::TransposeForShader(aboutZ.matrix), 0.0f);
  ExpectMatrixNear(aboutZ.matrix * aboutZ.inverse, Matrix4(), 1e-6f);

  struct Case
  {
    Vector3 axis;
    float degrees;
    Matrix4 expected;
  };
  // The rows cover a long axis, a reversed one and a negative angle. Turning 45 degrees about -y
  // is the same as turning -45 degrees about y, hence the minus sign in the second expectation.
  const Case cases[] = {
    {Vector3(3, 0, 0), 30.0f, Matrix4::FromEuler(kPi / 6, 0, 0)},
    {Vector3(0, -1, 0), 45.0f, Matrix4::FromEuler(0, -kPi / 4, 0)},
    {Vector3(0, 0, 1), -120.0f, Matrix4::FromEuler(0, 0, -2 * kPi / 3)},
  };
  for (const Case& c : cases)
    ExpectMatrixNear(MatrixWithInverse::FromAxisAngle(c.axis, c.degrees).matrix, c.expected, 1e-6f);

  // About a general axis the axis itself stays put.
  const Vector3 axis(1, 2, -2);
  const MatrixWithInverse turn = MatrixWithInverse::FromAxisAngle(axis, 73.0f);
  // The axis (1, 2, -2) has length 3, so getting the same numbers back also shows that the
  // rotation doesn't scale.
  const Vector3 kept = Matrix4::TransformDirection(turn.matrix, axis);
  EXPECT_NEAR(kept.x, 1.0f, 1e-5f);
  EXPECT_NEAR(kept.y, 2.0f, 1e-5f);
  EXPECT_NEAR(kept.z, -2.0f, 1e-5f);
  EXPECT_EQ(turn.matrix[15], 1.0f);
  EXPECT_EQ(turn.matrix[3], 0.0f);
}

TEST(MathRecords, NewValues)
{
  const AABB box;
  // With min at FLT_MAX and max at -FLT_MAX, taking the minimum and maximum with a first finite
  // point sets both bounds to that point.
  EXPECT_EQ(box.min.x, FLT_MAX);
  EXPECT_EQ(box.max.z, -FLT_MAX);
  EXPECT_GT(box.min.x, box.max.x);
  EXPECT_GT(box.min.y, box.max.y);
  EXPECT_GT(box.min.z, box.max.z);

  const Ray3 ray;
  EXPECT_EQ(ray.origin.x, 0.0f);
  // A new ray has a zero direction, so it points nowhere until one is set.
  EXPECT_EQ(ray.direction.z, 0.0f);
  EXPECT_EQ(ray.minT, 0.0f);
  EXPECT_EQ(ray.maxT, 3.4028235e38f);
  EXPECT_EQ(ray.hitT, 0.0f);
}

TEST(GfColor, SumAndScale)
{
  // Alpha is added like the colour channels: 1.0 + -0.5 = 0.5.
  const GfColor sum = GfColor(0.1f, 0.2f, 0.3f, 1.0f) + GfColor(0.5f, 0.5f, 0.5f, -0.5f);
  EXPECT_FLOAT_EQ(sum.r, 0.6f);
  EXPECT_FLOAT_EQ(sum.g, 0.7f);
  EXPECT_FLOAT_EQ(sum.b, 0.8f);
  EXPECT_FLOAT_EQ(sum.a, 0.5f);
  const GfColor scaled = 2.0f * GfColor(0.25f, 0.5f, 1.0f, 0.0f);
  EXPECT_FLOAT_EQ(scaled.r, 0.5f);
  // Scaling doesn't clamp to 1, so a blue of 1.0 doubles to 2.0.
  EXPECT_FLOAT_EQ(scaled.b, 2.0f);
  EXPECT_FLOAT_EQ(scaled.a, 0.0f);
}
