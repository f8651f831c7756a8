#pragma once
// A colour of four floats: red, green, blue, alpha.

namespace Glimmerfen
{
  class MetaData;

  struct GfColor
  {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    GfColor() = default;
    GfColor(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}

    GfColor operator+(const GfColor& rhs) const { return GfColor(r + rhs.r, g + rhs.g, b + rhs.b, a + rhs.a); }

    // Reflection: see Math/MathRegistration.cpp.
    static void RegisterMeta(MetaData& meta);
  };

  inline GfColor operator*(float scalar, const GfColor& c)
  {
    return GfColor(scalar * c.r, scalar * c.g, scalar * c.b, scalar * c.a);
  }
}
