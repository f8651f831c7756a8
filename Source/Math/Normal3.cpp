/*
 * Implements the arithmetic of normals and the helpers that measure and normalize them. The
 * constructors that take values check for NaN; Make avoids that check by filling a default normal.
 * The compound operators work in place, and NormalizeThis relies on one of them to divide by the
 * length.
 */
#include "Math/Normal3.h"

#include <cmath>

#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    void CheckNormal(float x, float y, float z)
    {
      if (std::isnan(x) || std::isnan(y) || std::isnan(z))
        GF_ERROR("Glimmerfen::Normal3::Normal3", "A value of NaN was passed into Normal3 constructor.");
    }
  }

  Normal3::Normal3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) { CheckNormal(x, y, z); }
  Normal3::Normal3(const Vector3& v) : x(v.x), y(v.y), z(v.z) { CheckNormal(x, y, z); }

  // The operators build their results field by field: a normal that went bad is carried
  // along without further reports (only the unary minus goes through the checked constructor).
  namespace
  {
    Normal3 Make(float x, float y, float z)
    {
      Normal3 n;
      n.x = x;
      n.y = y;
      n.z = z;
      return n;
    }
  }

  Normal3 Normal3::operator+(const Normal3& rhs) const { return Make(x + rhs.x, y + rhs.y, z + rhs.z); }
  Normal3 Normal3::operator-(const Normal3& rhs) const { return Make(x - rhs.x, y - rhs.y, z - rhs.z); }
  // Going through the constructor means that negating a NaN normal reports it again.
  Normal3 Normal3::operator-() const { return Normal3(-x, -y, -z); }
  Normal3 Normal3::operator*(float scalar) const { return Make(x * scalar, y * scalar, z * scalar); }
  Normal3 Normal3::operator/(float scalar) const { return Make(x / scalar, y / scalar, z / scalar); }

  // Adding a normal to itself works, since each component is read before it is written and is not
  // needed afterwards.
  Normal3& Normal3::operator+=(const Normal3& rhs)
  {
    x += rhs.x;
    y += rhs.y;
    z += rhs.z;
    return *this;
  }

  Normal3& Normal3::operator-=(const Normal3& rhs)
  {
    x -= rhs.x;
    y -= rhs.y;
    z -= rhs.z;
    return *this;
  }

  Normal3& Normal3::operator*=(float scalar)
  {
    x *= scalar;
    y *= scalar;
    z *= scalar;
    return *this;
  }

  // The scalar is taken by value, so n /= n.x divides all three components by the old x. Each
  // component is divided directly, not multiplied by a reciprocal as in Vector3.
  Normal3& Normal3::operator/=(float scalar)
  {
    x /= scalar;
    y /= scalar;
    z /= scalar;
    return *this;
  }

  Normal3 operator*(float scalar, const Normal3& n) { return n * scalar; }

  namespace Normal3Utils
  {
    float Dot(const Normal3& a, const Normal3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    float Dot(const Normal3& n, const Vector3& v) { return n.x * v.x + n.y * v.y + n.z * v.z; }
    float MagnitudeSquared(const Normal3& n) { return Dot(n, n); }
    float Magnitude(const Normal3& n) { return std::sqrt(MagnitudeSquared(n)); }

    // The length is computed in full before the first component changes.
    void NormalizeThis(Normal3& n) { n /= Magnitude(n); }

    Normal3 Normalize(const Normal3& n)
    {
      Normal3 result = n;
      NormalizeThis(result);
      return result;
    }
  }
}
