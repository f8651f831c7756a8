#pragma once
// A direction. Its arithmetic never checks for zero: callers that build normals know their lengths.
#include "Math/Vector3.h"

namespace Glimmerfen
{
  class MetaData;

  struct Normal3
  {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Normal3() = default;
    // Both checked constructors report a NaN component and keep it.
    Normal3(float x, float y, float z);
    explicit Normal3(const Vector3& v);

    Normal3 operator+(const Normal3& rhs) const;
    Normal3 operator-(const Normal3& rhs) const;
    Normal3 operator-() const;
    Normal3 operator*(float scalar) const;
    Normal3 operator/(float scalar) const;

    Normal3& operator+=(const Normal3& rhs);
    Normal3& operator-=(const Normal3& rhs);
    Normal3& operator*=(float scalar);
    Normal3& operator/=(float scalar);

    // Reflection: see Math/MathRegistration.cpp.
    static void RegisterMeta(MetaData& meta);
  };

  Normal3 operator*(float scalar, const Normal3& n);

  namespace Normal3Utils
  {
    float Dot(const Normal3& a, const Normal3& b);
    float Dot(const Normal3& n, const Vector3& v);
    float MagnitudeSquared(const Normal3& n);
    float Magnitude(const Normal3& n);
    // Divides by the length with no zero check: a zero normal becomes NaN.
    void NormalizeThis(Normal3& n);
    Normal3 Normalize(const Normal3& n);
  }
}
