#pragma once
// Inline arithmetic over the engine's Vector3 and Matrix4 for the physics library. Results are
// assembled component by component, bypassing the checked constructors: the solver and the
// narrow phase deliberately carry non-finite intermediates to the points where they are
// rejected, and must not raise a report for each of them.
#include <cmath>

#include "Math/Matrix4.h"
#include "Math/Vector3.h"

namespace VEK
{
  using Glimmerfen::Matrix4;
  using Glimmerfen::Vector3;

  inline Vector3 Vec(float x, float y, float z)
  {
    Vector3 v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
  }
  inline Vector3 Zero3() { return Vec(0.0f, 0.0f, 0.0f); }
  inline Vector3 Add(const Vector3& a, const Vector3& b) { return Vec(a.x + b.x, a.y + b.y, a.z + b.z); }
  inline Vector3 Sub(const Vector3& a, const Vector3& b) { return Vec(a.x - b.x, a.y - b.y, a.z - b.z); }
  inline Vector3 Neg(const Vector3& a) { return Vec(-a.x, -a.y, -a.z); }
  inline Vector3 Scale(const Vector3& a, float s) { return Vec(a.x * s, a.y * s, a.z * s); }
  inline Vector3 MulEach(const Vector3& a, const Vector3& b) { return Vec(a.x * b.x, a.y * b.y, a.z * b.z); }
  inline float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  inline Vector3 Cross(const Vector3& a, const Vector3& b)
  {
    return Vec(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
  }
  inline float LengthSq(const Vector3& a) { return Dot(a, a); }
  inline float Length(const Vector3& a) { return std::sqrt(Dot(a, a)); }
  inline bool IsZero(const Vector3& a) { return a.x == 0.0f && a.y == 0.0f && a.z == 0.0f; }
  inline bool SameVector(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  inline bool IsFinite(const Vector3& a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }
  inline bool HasNaN(const Vector3& a) { return std::isnan(a.x) || std::isnan(a.y) || std::isnan(a.z); }
  // Divides by the length; a zero vector is returned unchanged.
  inline Vector3 Normalized(const Vector3& a)
  {
    const float len = Length(a);
    return len > 0.0f ? Scale(a, 1.0f / len) : a;
  }

  // Matrices are row-major and act on column vectors: element 4r + c is row r, column c.
  inline float El(const Matrix4& m, int r, int c) { return m.m[4 * r + c]; }
  inline void SetEl(Matrix4& m, int r, int c, float value) { m.m[4 * r + c] = value; }

  inline Matrix4 ZeroMatrix()
  {
    Matrix4 m;
    for (unsigned i = 0; i < 16; ++i)
      m.m[i] = 0.0f;
    return m;
  }
  inline Matrix4 MatMul(const Matrix4& a, const Matrix4& b)
  {
    Matrix4 out;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        SetEl(out, r, c, El(a, r, 0) * El(b, 0, c) + El(a, r, 1) * El(b, 1, c) + El(a, r, 2) * El(b, 2, c) + El(a, r, 3) * El(b, 3, c));
    return out;
  }
  // M * (p, 1)
  inline Vector3 TransformPoint(const Matrix4& m, const Vector3& p)
  {
    return Vec(El(m, 0, 0) * p.x + El(m, 0, 1) * p.y + El(m, 0, 2) * p.z + El(m, 0, 3),
               El(m, 1, 0) * p.x + El(m, 1, 1) * p.y + El(m, 1, 2) * p.z + El(m, 1, 3),
               El(m, 2, 0) * p.x + El(m, 2, 1) * p.y + El(m, 2, 2) * p.z + El(m, 2, 3));
  }
  // The upper-left 3x3 block times v.
  inline Vector3 Rotate3(const Matrix4& m, const Vector3& v)
  {
    return Vec(El(m, 0, 0) * v.x + El(m, 0, 1) * v.y + El(m, 0, 2) * v.z,
               El(m, 1, 0) * v.x + El(m, 1, 1) * v.y + El(m, 1, 2) * v.z,
               El(m, 2, 0) * v.x + El(m, 2, 1) * v.y + El(m, 2, 2) * v.z);
  }
  inline Vector3 Translation(const Matrix4& m) { return Vec(El(m, 0, 3), El(m, 1, 3), El(m, 2, 3)); }

  // General 4x4 inverse by cofactors; a singular matrix yields false and leaves `out` untouched.
  bool Inverse4(const Matrix4& m, Matrix4& out);
  // Inverse of the upper-left 3x3 block by cofactors, with the last row and column of the
  // identity; a singular block yields false and leaves `out` untouched.
  bool Inverse3(const Matrix4& m, Matrix4& out);
}
