// The D3DX stand-in against results worked out by hand: row vectors on the left, translation in
// the fourth row, a left-handed look-at and quaternions that compose like their matrices.
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/D3dx/D3dx.h"

using namespace D3dx;

namespace
{
  constexpr float kPi = 3.14159265f;
  // An absolute tolerance: near 100 neighbouring floats are already about 7.6e-6 apart, so
  // expected values much larger than that would need a wider one.
  constexpr float kTolerance = 1e-5f;

  // Element i goes to row i / 4, column i % 4, so elements 12 to 14 are the translation.
  D3DXMATRIX Make(const float (&rows)[16])
  {
    D3DXMATRIX m;
    for (int i = 0; i < 16; ++i)
      m.m[i / 4][i % 4] = rows[i];
    return m;
  }

  // The array reference lets callers pass a braced list: more than 16 values do not compile, while
  // missing ones silently become zero. Failures name row and column from 1, as in the _11 member
  // names.
  void ExpectMatrix(const D3DXMATRIX& actual, const float (&expected)[16], const char* what, float tolerance = kTolerance)
  {
    for (int i = 0; i < 16; ++i)
      EXPECT_NEAR(actual.m[i / 4][i % 4], expected[i], tolerance) << what << ", row " << i / 4 + 1 << " column " << i % 4 + 1;
  }

  // Copies the expected matrix into a flat array, so that ExpectMatrix does the comparing and
  // reports the position.
  void ExpectSame(const D3DXMATRIX& actual, const D3DXMATRIX& expected, const char* what)
  {
    float rows[16];
    for (int i = 0; i < 16; ++i)
      rows[i] = expected.m[i / 4][i % 4];
    ExpectMatrix(actual, rows, what);
  }

  // Treats v as a point with w = 1 and divides by the resulting w, so translations and projections
  // both show in the result.
  D3DXVECTOR3 Apply(const D3DXVECTOR3& v, const D3DXMATRIX& m)
  {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
  }

  void ExpectVector(const D3DXVECTOR3& actual, float x, float y, float z, const char* what)
  {
    EXPECT_NEAR(actual.x, x, kTolerance) << what;
    EXPECT_NEAR(actual.y, y, kTolerance) << what;
    EXPECT_NEAR(actual.z, z, kTolerance) << what;
  }
}

TEST(D3dxMatrix, MultiplyAppliesTheLeftMatrixFirstAndMayWriteIntoAnOperand)
{
  D3DXMATRIX scale, move, both;
  D3DXMatrixScaling(&scale, 2, 3, 4);
  D3DXMatrixTranslation(&move, 10, 20, 30);
  D3DXMatrixMultiply(&both, &scale, &move);
  ExpectMatrix(both, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 10, 20, 30, 1}, "scale then move");
  // (1, 1, 1) is scaled to (2, 3, 4) and then moved to (12, 23, 34).
  ExpectVector(Apply({1, 1, 1}, both), 12, 23, 34, "scaled first");
  // The output is also the left operand, so the product must not overwrite entries that are still
  // to be read. Here (1, 1, 1) moves to (11, 21, 31) and is then scaled to (22, 63, 124).
  D3DXMatrixMultiply(&move, &move, &scale);
  ExpectVector(Apply({1, 1, 1}, move), 22, 63, 124, "moved first");

  const D3DXMATRIX a = Make({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  const D3DXMATRIX b = Make({2, 0, 1, 0, 0, 1, 0, 3, 1, 0, 0, 0, 0, 2, 0, 1});
  D3DXMATRIX product;
  D3DXMatrixMultiply(&product, &a, &b);
  // Row 1, column 2 is 1·0 + 2·1 + 3·0 + 4·2 = 10. With the operands swapped the first entry would
  // be 11 instead of 5.
  ExpectMatrix(product, {5, 10, 1, 10, 17, 22, 5, 26, 29, 34, 9, 42, 41, 46, 13, 58}, "general product");
}

TEST(D3dxMatrix, TransposeAndIdentity)
{
  D3DXMATRIX m = Make({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  // Input and output are the same matrix, so each pair of mirrored entries has to be read before
  // either is overwritten.
  D3DXMatrixTranspose(&m, &m);
  ExpectMatrix(m, {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}, "transposed in place");
  D3DXMatrixIdentity(&m);
  ExpectMatrix(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "identity");
}

TEST(D3dxMatrix, InverseUndoesAnAffineMatrixAndRefusesASingularOne)
{
  D3DXMATRIX rotate, move, m, inverse, product;
  D3DXMatrixRotationY(&rotate, 0.7f);
  D3DXMatrixTranslation(&move, 1, -2, 5);
  D3DXMatrixMultiply(&m, &rotate, &move);
  float determinant = 0.0f;
  // The return value tells success from failure: the output pointer here, null for the singular
  // matrix below.
  ASSERT_EQ(D3DXMatrixInverse(&inverse, &determinant, &m), &inverse);
  // A rotation followed by a translation keeps volumes, so its determinant is 1.
  EXPECT_NEAR(determinant, 1.0f, kTolerance);
  D3DXMatrixMultiply(&product, &m, &inverse);
  ExpectMatrix(product, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "m × inverse");

  D3DXMATRIX scale;
  D3DXMatrixScaling(&scale, 2, 4, 8);
  D3DXMatrixInverse(&inverse, &determinant, &scale);
  EXPECT_FLOAT_EQ(determinant, 64.0f);
  ExpectMatrix(inverse, {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, 0, 0, 0, 1}, "inverse scale");

  // Row 2 is twice row 1, which makes the determinant zero.
  const D3DXMATRIX singular = Make({1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1});
  // Filled with sevens so that a write to the output of a failed inversion would show.
  D3DXMATRIX untouched = Make({7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
  EXPECT_EQ(D3DXMatrixInverse(&untouched, &determinant, &singular), nullptr);
  EXPECT_EQ(determinant, 0.0f);
  EXPECT_EQ(untouched._11, 7.0f);
  // The determinant pointer is optional; m is still the invertible matrix from the top of the
  // test.
  EXPECT_EQ(D3DXMatrixInverse(&inverse, nullptr, &m), &inverse);
}

TEST(D3dxMatrix, RotationsTurnTheAxesCounterClockwiseAboutTheirAxis)
{
  struct Case
  {
    const char* name;
    // A function pointer, so that one loop covers the three axis rotations, which share a
    // signature.
    D3DXMATRIX* (*rotation)(D3DXMATRIX*, float);
    D3DXVECTOR3 in;
    D3DXVECTOR3 out;
  };
  const Case cases[] = {
      {"x turns y to z", &D3DXMatrixRotationX, {0, 1, 0}, {0, 0, 1}},
      {"y turns z to x", &D3DXMatrixRotationY, {0, 0, 1}, {1, 0, 0}},
      {"z turns x to y", &D3DXMatrixRotationZ, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases)
  {
    D3DXMATRIX m;
    c.rotation(&m, kPi / 2);
    ExpectVector(Apply(c.in, m), c.out.x, c.out.y, c.out.z, c.name);
  }
  D3DXMATRIX x;
  D3DXMatrixRotationX(&x, 0.3f);
  // With row vectors +sin stands in row 2, column 3 and -sin in row 3, column 2. Column-vector
  // formulas have them the other way round.
  ExpectMatrix(x, {1, 0, 0, 0, 0, std::cos(0.3f), std::sin(0.3f), 0, 0, -std::sin(0.3f), std::cos(0.3f), 0, 0, 0, 0, 1},
               "x by 0.3");
}

TEST(D3dxMatrix, YawPitchRollRollsFirstThenPitchesThenYaws)
{
  D3DXMATRIX ypr, z, x, y, expected;
  // The arguments come as yaw (y), pitch (x), roll (z), but the rotations apply in the reverse
  // order, as the product below spells out.
  D3DXMatrixRotationYawPitchRoll(&ypr, 0.4f, -0.2f, 1.1f);
  D3DXMatrixRotationZ(&z, 1.1f);
  D3DXMatrixRotationX(&x, -0.2f);
  D3DXMatrixRotationY(&y, 0.4f);
  D3DXMatrixMultiply(&expected, &z, &x);
  // Writes into its own left operand, which the multiply test above shows to be allowed.
  D3DXMatrixMultiply(&expected, &expected, &y);
  ExpectSame(ypr, expected, "Rz × Rx × Ry");
  // Roll a quarter turn, then yaw a quarter turn: x goes to y by the roll, and y stays.
  D3DXMatrixRotationYawPitchRoll(&ypr, kPi / 2, 0, kPi / 2);
  ExpectVector(Apply({1, 0, 0}, ypr), 0, 1, 0, "x after roll and yaw");
  // The roll turns about z and leaves z alone; the yaw then carries it to x.
  ExpectVector(Apply({0, 0, 1}, ypr), 1, 0, 0, "z after roll and yaw");
}

TEST(D3dxMatrix, LookAtLeftHandedPutsTheTargetOnPositiveZ)
{
  const D3DXVECTOR3 eye{0, 0, -5}, at{0, 0, 0}, up{0, 1, 0};
  D3DXMATRIX view;
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  ExpectMatrix(view, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1}, "looking along +z from z = -5");

  // From (1, 2, 3) toward +x with z up: z' = (1, 0, 0), x' = up × z' = (0, 1, 0), y' = z' × x' = (0, 0, 1).
  const D3DXVECTOR3 eye2{1, 2, 3}, at2{4, 2, 3}, up2{0, 0, 1};
  D3DXMatrixLookAtLH(&view, &eye2, &at2, &up2);
  // The fourth row is minus the dot product of the eye with x', y' and z': -(1, 2, 3)·(0, 1, 0) =
  // -2, and likewise -3 and -1.
  ExpectMatrix(view, {0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, -2, -3, -1, 1}, "looking along +x");
  ExpectVector(Apply({4, 2, 3}, view), 0, 0, 3, "the target lies ahead");

  D3DXMatrixLookAtRH(&view, &eye, &at, &up);
  ExpectVector(Apply({0, 0, 0}, view), 0, 0, -5, "right-handed: the target on -z");
  // The point lies one unit along +x from the eye. Right-handed z' is (0, 0, -1), so x' = up × z'
  // = (-1, 0, 0) and the point gets x = -1.
  ExpectVector(Apply({1, 0, -5}, view), -1, 0, 0, "right-handed: +x seen on the left");
}

TEST(D3dxMatrix, LookAtWithUpAlongTheViewGivesNoNotANumber)
{
  // Up is parallel to the view direction, so up × z' is the zero vector, and dividing it by its
  // length would be 0 / 0. Only the absence of NaN is checked, not which matrix comes out.
  const D3DXVECTOR3 eye{0, 0, 0}, at{0, 1, 0}, up{0, 1, 0};
  D3DXMATRIX view;
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  for (int i = 0; i < 16; ++i)
    EXPECT_FALSE(std::isnan(view.m[i / 4][i % 4])) << i;
}

TEST(D3dxMatrix, PerspectiveProjectionsMapNearAndFarToDepthZeroAndOne)
{
  // The cotangent of half the field of view: the angle passed below is kPi / 4, so its half is kPi
  // / 8.
  const float yScale = 1.0f / std::tan(kPi / 8);
  D3DXMATRIX lh, rh;
  D3DXMatrixPerspectiveFovLH(&lh, kPi / 4, 2.0f, 1.0f, 11.0f);
  // Aspect 2 halves the x scale. The depth scale is far / (far - near) = 11 / 10 = 1.1 and the
  // offset is -near · 1.1.
  ExpectMatrix(lh, {yScale / 2, 0, 0, 0, 0, yScale, 0, 0, 0, 0, 1.1f, 1, 0, 0, -1.1f, 0}, "left-handed");
  D3DXMatrixPerspectiveFovRH(&rh, kPi / 4, 2.0f, 1.0f, 11.0f);
  // The -1 in row 3 makes w = -z, because a right-handed camera looks along -z.
  ExpectMatrix(rh, {yScale / 2, 0, 0, 0, 0, yScale, 0, 0, 0, 0, -1.1f, -1, 0, 0, -1.1f, 0}, "right-handed");
  ExpectVector(Apply({0, 0, 1}, lh), 0, 0, 0, "LH near");
  // Depth at z = 11 is (11 · 1.1 - 1.1) / 11 = 1, after the division by w = z.
  ExpectVector(Apply({0, 0, 11}, lh), 0, 0, 1, "LH far");
  ExpectVector(Apply({0, 0, -1}, rh), 0, 0, 0, "RH near");
  ExpectVector(Apply({0, 0, -11}, rh), 0, 0, 1, "RH far");
  // The top edge of the field of view at distance 1 maps to y = 1.
  ExpectVector(Apply({0, std::tan(kPi / 8) * 4, 4}, lh), 0, 1, (1.1f * 4 - 1.1f) / 4, "LH top edge");
}

TEST(D3dxMatrix, OrthographicBoxesMapTheirCornersToTheUnitCube)
{
  D3DXMATRIX ortho, offCenter;
  D3DXMatrixOrthoLH(&ortho, 800, 600, 0.1f, 1000.0f);
  // Depth is (z - near) / (far - near), which gives the scale 1 / 999.9 and the offset -0.1 /
  // 999.9.
  ExpectMatrix(ortho, {2.0f / 800, 0, 0, 0, 0, 2.0f / 600, 0, 0, 0, 0, 1 / 999.9f, 0, 0, 0, -0.1f / 999.9f, 1}, "ortho");
  ExpectVector(Apply({400, -300, 0.1f}, ortho), 1, -1, 0, "corner at near");
  ExpectVector(Apply({-400, 300, 1000}, ortho), -1, 1, 1, "corner at far");

  // The arguments are left, right, bottom, top, near, far. The point (20, 1, 7) below is the
  // middle of each range; x and y run from -1 to 1 but depth from 0 to 1, hence 0.5 for its z.
  D3DXMatrixOrthoOffCenterLH(&offCenter, 10, 30, -4, 6, 2, 12);
  ExpectVector(Apply({10, -4, 2}, offCenter), -1, -1, 0, "left bottom near");
  ExpectVector(Apply({30, 6, 12}, offCenter), 1, 1, 1, "right top far");
  ExpectVector(Apply({20, 1, 7}, offCenter), 0, 0, 0.5f, "centre");
}

TEST(D3dxVector, TransformsTakeTheFourthRowForPointsOnly)
{
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, 1, 2, 3);
  m._14 = 0.5f;  // a w that the coordinate transform divides by
  const D3DXVECTOR3 v{2, 0, 0};
  D3DXVECTOR4 full;
  // For v = (2, 0, 0), w is 2 · 0.5 + 1 = 2, and the undivided result is (3, 2, 3, 2).
  D3DXVec3Transform(&full, &v, &m);
  EXPECT_FLOAT_EQ(full.x, 3);
  EXPECT_FLOAT_EQ(full.y, 2);
  EXPECT_FLOAT_EQ(full.z, 3);
  EXPECT_FLOAT_EQ(full.w, 2);
  D3DXVECTOR3 coord, normal;
  D3DXVec3TransformCoord(&coord, &v, &m);
  ExpectVector(coord, 1.5f, 1, 1.5f, "divided by w");
  // A direction has w = 0: the fourth row is left out and nothing is divided, so neither the
  // translation nor _14 shows.
  D3DXVec3TransformNormal(&normal, &v, &m);
  ExpectVector(normal, 2, 0, 0, "direction");
}

TEST(D3dxVector, NormalizeCrossDotAndLength)
{
  const D3DXVECTOR3 a{3, 0, 4}, zero{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0};
  D3DXVECTOR3 out;
  D3DXVec3Normalize(&out, &a);
  ExpectVector(out, 0.6f, 0, 0.8f, "normalised");
  // A zero vector has no direction; the result must be zero and not the NaN of 0 / 0.
  D3DXVec3Normalize(&out, &zero);
  ExpectVector(out, 0, 0, 0, "zero stays zero");
  D3DXVec3Cross(&out, &x, &y);
  ExpectVector(out, 0, 0, 1, "x × y");
  EXPECT_FLOAT_EQ(D3DXVec3Dot(&a, &a), 25.0f);
  EXPECT_FLOAT_EQ(D3DXVec3Length(&a), 5.0f);
}

TEST(D3dxPlane, NormalizeScalesAllFourAndDotCoordGivesTheSignedDistance)
{
  const D3DXPLANE p{0, 3, 4, -10};
  D3DXPLANE n;
  // The normal (0, 3, 4) has length 5 and d is divided by it as well: -10 / 5 = -2. Leaving d
  // unscaled would move the plane.
  D3DXPlaneNormalize(&n, &p);
  EXPECT_FLOAT_EQ(n.a, 0);
  EXPECT_FLOAT_EQ(n.b, 0.6f);
  EXPECT_FLOAT_EQ(n.c, 0.8f);
  EXPECT_FLOAT_EQ(n.d, -2);
  const D3DXVECTOR3 point{0, 3, 4};
  // 0.6 · 3 + 0.8 · 4 - 2 = 3, the distance on the side the normal points to.
  EXPECT_NEAR(D3DXPlaneDotCoord(&n, &point), 3.0f, kTolerance);
  // A plane without a normal: the result for d is 0, not 5 / 0.
  const D3DXPLANE flat{0, 0, 0, 5};
  D3DXPlaneNormalize(&n, &flat);
  EXPECT_EQ(n.d, 0.0f);
}

TEST(D3dxQuaternion, RotationMatrixOfAQuarterTurnAboutZ)
{
  // A quaternion stores half the angle, so for a quarter turn both sin and cos are those of 45
  // degrees.
  const float h = std::sqrt(0.5f);
  const D3DXQUATERNION q{0, 0, h, h};
  D3DXMATRIX m;
  D3DXMatrixRotationQuaternion(&m, &q);
  D3DXMATRIX z;
  D3DXMatrixRotationZ(&z, kPi / 2);
  ExpectSame(m, z, "quaternion about z");
}

TEST(D3dxQuaternion, YawPitchRollMatchesTheMatrixOfTheSameAngles)
{
  // Each row is yaw, pitch, roll. The third pitches by a quarter turn, where yaw and roll end up
  // turning about the same line.
  const float angles[][3] = {{0.4f, -0.2f, 1.1f}, {kPi / 2, 0, 0}, {0, kPi / 2, 0}, {-2.5f, 0.9f, -0.3f}};
  for (const auto& a : angles)
  {
    D3DXQUATERNION q;
    D3DXQuaternionRotationYawPitchRoll(&q, a[0], a[1], a[2]);
    EXPECT_NEAR(D3DXQuaternionLength(&q), 1.0f, kTolerance);
    D3DXMATRIX fromQ, direct;
    D3DXMatrixRotationQuaternion(&fromQ, &q);
    D3DXMatrixRotationYawPitchRoll(&direct, a[0], a[1], a[2]);
    ExpectSame(fromQ, direct, "yaw pitch roll");
  }
}

TEST(D3dxQuaternion, MultiplyAppliesTheFirstRotationFirst)
{
  D3DXQUATERNION a, b, ab;
  D3DXQuaternionRotationYawPitchRoll(&a, 0.3f, 0.0f, 0.0f);
  D3DXQuaternionRotationYawPitchRoll(&b, 0.0f, 0.8f, -0.4f);
  // The left operand is the rotation applied first, as with the matrices; the textbook quaternion
  // product applies the right one first. The two turns share no axis, so a swapped order would
  // show.
  D3DXQuaternionMultiply(&ab, &a, &b);
  D3DXMATRIX ma, mb, mab, expected;
  D3DXMatrixRotationQuaternion(&ma, &a);
  D3DXMatrixRotationQuaternion(&mb, &b);
  D3DXMatrixRotationQuaternion(&mab, &ab);
  D3DXMatrixMultiply(&expected, &ma, &mb);
  ExpectSame(mab, expected, "M(a·b) = M(a) × M(b)");

  // A quarter turn about z, then one about x: x goes to y, then y goes to z.
  const float h = std::sqrt(0.5f);
  const D3DXQUATERNION aboutZ{0, 0, h, h}, aboutX{h, 0, 0, h};
  D3DXQUATERNION both;
  D3DXQuaternionMultiply(&both, &aboutZ, &aboutX);
  D3DXMATRIX m;
  D3DXMatrixRotationQuaternion(&m, &both);
  ExpectVector(Apply({1, 0, 0}, m), 0, 0, 1, "x after z then x");
}

TEST(D3dxQuaternion, InverseUndoesTheRotationAndDividesByTheSquaredLength)
{
  D3DXQUATERNION q, inverse, product;
  D3DXQuaternionRotationYawPitchRoll(&q, 0.5f, -1.0f, 2.0f);
  D3DXQuaternionInverse(&inverse, &q);
  D3DXQuaternionMultiply(&product, &q, &inverse);
  EXPECT_NEAR(product.x, 0, kTolerance);
  EXPECT_NEAR(product.y, 0, kTolerance);
  EXPECT_NEAR(product.z, 0, kTolerance);
  EXPECT_NEAR(product.w, 1, kTolerance);
  // Length 2, squared length 4: the inverse has w = 2 / 4 = 0.5, while normalising divides by the
  // length and gives 1.
  const D3DXQUATERNION twice{0, 0, 0, 2};
  D3DXQuaternionInverse(&inverse, &twice);
  EXPECT_FLOAT_EQ(inverse.w, 0.5f);
  D3DXQUATERNION n;
  D3DXQuaternionNormalize(&n, &twice);
  EXPECT_FLOAT_EQ(n.w, 1.0f);
}

TEST(D3dxQuaternion, SlerpFollowsTheShorterArcAtAConstantRate)
{
  const D3DXQUATERNION identity{0, 0, 0, 1};
  D3DXQUATERNION quarter;
  D3DXQuaternionRotationYawPitchRoll(&quarter, 0, 0, kPi / 2);
  struct Case
  {
    float t;
    float angle;  // about z
  };
  // The angle is t times a quarter turn, also outside 0 to 1: t = 1.5 goes on to 135 degrees and t
  // = -0.5 turns back by 45.
  const Case cases[] = {{0.0f, 0.0f}, {0.5f, kPi / 4}, {1.0f, kPi / 2}, {0.25f, kPi / 8}, {1.5f, 3 * kPi / 4}, {-0.5f, -kPi / 4}};
  for (const Case& c : cases)
  {
    D3DXQUATERNION s;
    D3DXQuaternionSlerp(&s, &identity, &quarter, c.t);
    EXPECT_NEAR(s.z, std::sin(c.angle / 2), kTolerance) << c.t;
    EXPECT_NEAR(s.w, std::cos(c.angle / 2), kTolerance) << c.t;
  }
  // The same rotation written with the opposite sign: the blend takes the short way round.
  const D3DXQUATERNION negated{-quarter.x, -quarter.y, -quarter.z, -quarter.w};
  D3DXQUATERNION s;
  // The dot product of the two ends is negative here. Without flipping one of them the blend would
  // take the long arc and turn x by 135 degrees the other way.
  D3DXQuaternionSlerp(&s, &identity, &negated, 0.5f);
  D3DXMATRIX m;
  // Compared through a matrix because s and -s are the same rotation, so the sign of the result
  // does not matter.
  D3DXMatrixRotationQuaternion(&m, &s);
  ExpectVector(Apply({1, 0, 0}, m), std::cos(kPi / 4), std::sin(kPi / 4), 0, "antipodal end");
  // Two equal rotations blend to themselves without dividing by a zero sine.
  D3DXQuaternionSlerp(&s, &quarter, &quarter, 0.3f);
  EXPECT_NEAR(s.z, quarter.z, kTolerance);
  EXPECT_NEAR(s.w, quarter.w, kTolerance);
}
