#pragma once
// The engine's general three-float vector, and the free functions that work on it.

namespace Glimmerfen
{
  class MetaData;

  struct Vector3
  {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vector3() = default;
    // Reports a NaN component and keeps it, so that bad data is seen where it enters.
    Vector3(float x, float y, float z);

    Vector3 operator+(const Vector3& rhs) const;
    Vector3 operator-(const Vector3& rhs) const;
    Vector3 operator-() const;
    Vector3 operator*(float scalar) const;
    // Reports a zero divisor (through Vector3Utils::DivideThisVector) and divides anyway.
    Vector3 operator/(float scalar) const;

    Vector3& operator+=(const Vector3& rhs);
    Vector3& operator-=(const Vector3& rhs);
    Vector3& operator*=(float scalar);
    Vector3& operator/=(float scalar);

    // Reflection: see Math/MathRegistration.cpp.
    static void RegisterMeta(MetaData& meta);
  };

  Vector3 operator*(float scalar, const Vector3& v);

  namespace Vector3Utils
  {
    float Dot(const Vector3& a, const Vector3& b);
    Vector3 Cross(const Vector3& a, const Vector3& b);
    float MagnitudeSquared(const Vector3& v);
    float Magnitude(const Vector3& v);
    float DistanceSquared(const Vector3& a, const Vector3& b);
    float Distance(const Vector3& a, const Vector3& b);
    // Distance of the two points projected onto the z = 0 plane.
    float DistanceXY(const Vector3& a, const Vector3& b);
    Vector3 Scale(const Vector3& v, float scalar);
    // Reports a divisor within 1e-6 of zero, then multiplies by its reciprocal anyway.
    void DivideThisVector(Vector3& v, float scalar);
    // A vector shorter than 1e-6 becomes the zero vector, without a report.
    void NormalizeThis(Vector3& v);
    Vector3 Normalize(const Vector3& v);
    void Zero(Vector3& v);
    // Sets the components without the NaN check of the constructor.
    void SetXYZ(Vector3& v, float x, float y, float z);
    bool HasNaN(const Vector3& v);
  }
}
