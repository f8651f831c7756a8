/*
 * Implements vector arithmetic and the helpers for length, distance and normalizing. Division in
 * either operator form ends in DivideThisVector, which holds the zero check, and the lengths and
 * distances all come down to Dot. Normalizing handles short vectors itself before it divides. Most
 * results bypass the NaN check, but Cross and DistanceXY build vectors through the checked
 * constructor.
 */
#include "Math/Vector3.h"

#include <cmath>

#include "Math/MathUtils.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  Vector3::Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_)
  {
    if (std::isnan(x) || std::isnan(y) || std::isnan(z))
      GF_ERROR("Glimmerfen::Vector3::Vector3", "A value of NaN was passed into Vector3 constructor.");
  }

  // The operators build their results field by field: only values entering through a
  // constructor are checked, so a NaN is reported where it first appears and not at every step.
  namespace
  {
    Vector3 Make(float x, float y, float z)
    {
      Vector3 v;
      Vector3Utils::SetXYZ(v, x, y, z);
      return v;
    }
  }

  Vector3 Vector3::operator+(const Vector3& rhs) const { return Make(x + rhs.x, y + rhs.y, z + rhs.z); }
  Vector3 Vector3::operator-(const Vector3& rhs) const { return Make(x - rhs.x, y - rhs.y, z - rhs.z); }
  // Multiplying goes through Make, so negating a NaN vector adds no report, unlike the unary minus
  // of Normal3.
  Vector3 Vector3::operator-() const { return *this * -1.0f; }
  Vector3 Vector3::operator*(float scalar) const { return Make(x * scalar, y * scalar, z * scalar); }

  Vector3 Vector3::operator/(float scalar) const
  {
    Vector3 result = *this;
    Vector3Utils::DivideThisVector(result, scalar);
    return result;
  }

  Vector3& Vector3::operator+=(const Vector3& rhs)
  {
    x += rhs.x;
    y += rhs.y;
    z += rhs.z;
    return *this;
  }

  Vector3& Vector3::operator-=(const Vector3& rhs)
  {
    x -= rhs.x;
    y -= rhs.y;
    z -= rhs.z;
    return *this;
  }

  Vector3& Vector3::operator*=(float scalar)
  {
    x *= scalar;
    y *= scalar;
    z *= scalar;
    return *this;
  }

  Vector3& Vector3::operator/=(float scalar)
  {
    Vector3Utils::DivideThisVector(*this, scalar);
    return *this;
  }

  Vector3 operator*(float scalar, const Vector3& v) { return v * scalar; }

  namespace Vector3Utils
  {
    float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

    Vector3 Cross(const Vector3& a, const Vector3& b)
    {
      // Order matters: x cross y gives (0, 0, 1), and swapping the arguments flips the sign.
      return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }

    float MagnitudeSquared(const Vector3& v) { return Dot(v, v); }
    float Magnitude(const Vector3& v) { return std::sqrt(MagnitudeSquared(v)); }
    float DistanceSquared(const Vector3& a, const Vector3& b) { return MagnitudeSquared(a - b); }
    float Distance(const Vector3& a, const Vector3& b) { return Magnitude(a - b); }

    float DistanceXY(const Vector3& a, const Vector3& b)
    {
      // Dropping z puts (0, 0, 5) and (3, 4, 9) at distance 5. A NaN in x or y is reported here,
      // but one in z is ignored.
      return Distance(Vector3(a.x, a.y, 0.0f), Vector3(b.x, b.y, 0.0f));
    }

    Vector3 Scale(const Vector3& v, float scalar) { return v * scalar; }

    void DivideThisVector(Vector3& v, float scalar)
    {
      if (Utils::FloatEquals(0.0f, scalar))
        GF_ERROR("Glimmerfen::Vector3Utils::DivideThisVector",
                 "Dividing a vector by zero is not allowed. Call Vector3Utils::Zero() if you need to zero a vector.");
      // Reached after a report too, unless the report throws. A divisor of exactly 0 gives an
      // infinite reciprocal, which turns zero components into NaN and the others into infinities.
      const float reciprocal = 1.0f / scalar;
      v.x *= reciprocal;
      v.y *= reciprocal;
      v.z *= reciprocal;
    }

    void NormalizeThis(Vector3& v)
    {
      const float length = Magnitude(v);
      // Testing the length first keeps DivideThisVector from reporting a short vector. (3, 4, 0)
      // has length 5 and becomes about (0.6, 0.8, 0). A NaN length fails the test, so the division
      // spreads NaN to all components without a report.
      if (Utils::FloatEquals(length, 0.0f))
        Zero(v);
      else
        DivideThisVector(v, length);
    }

    Vector3 Normalize(const Vector3& v)
    {
      Vector3 result = v;
      NormalizeThis(result);
      return result;
    }

    void Zero(Vector3& v) { SetXYZ(v, 0.0f, 0.0f, 0.0f); }

    void SetXYZ(Vector3& v, float x, float y, float z)
    {
      v.x = x;
      v.y = y;
      v.z = z;
    }

    bool HasNaN(const Vector3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }
  }
}
