#pragma once
// A 4x4 single-precision matrix, row-major (element 4*r + c), acting on column vectors (M * v):
// the translation sits in elements 3, 7 and 11, and rotations compose right to left.
#include "Math/Vector3.h"

namespace Glimmerfen
{
  // One row of a matrix (elements 4r .. 4r+3).
  struct Row
  {
    Vector3 xyz;
    float w;

    Row(const Vector3& xyz, float w);
    // Builds xyz through the checked Vector3 constructor first, so a NaN there is reported twice.
    Row(float x, float y, float z, float w);
  };

  // One column of a matrix (elements c, c+4, c+8, c+12).
  struct Col
  {
    Vector3 xyz;
    float w;

    Col(float x, float y, float z, float w);
  };

  class Matrix4
  {
  public:
    float m[16];

    // The identity.
    Matrix4();
    // Elements in row-major order; reports a NaN element and keeps it.
    Matrix4(float m00, float m01, float m02, float m03,
            float m10, float m11, float m12, float m13,
            float m20, float m21, float m22, float m23,
            float m30, float m31, float m32, float m33);

    // An index above 15 reports and yields a scratch element outside the matrix, so that a
    // bad index never reads or writes past it.
    float& operator[](unsigned index);
    float operator[](unsigned index) const;

    Row Row0() const;
    Row Row1() const;
    Row Row2() const;
    Row Row3() const;
    Col Col0() const;
    Col Col1() const;
    Col Col2() const;
    Col Col3() const;

    Matrix4 operator*(const Matrix4& rhs) const;

    // Transposes in place.
    void Transpose();

    // The inverse by the adjugate; a matrix whose determinant is exactly 0 yields the identity.
    static Matrix4 Inverse(const Matrix4& m);
    // The rotation Rz(z) * Ry(y) * Rx(x), angles in radians.
    static Matrix4 FromEuler(float x, float y, float z);
    // The upper-left 3x3 block times v: the direction turned, translation ignored.
    static Vector3 TransformDirection(const Matrix4& m, const Vector3& v);
    // Shaders read matrices column-major, so every matrix is transposed on its way to them.
    static Matrix4 TransposeForShader(const Matrix4& m);
  };
}
