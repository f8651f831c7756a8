#pragma once
// A position; the corners of boxes.

namespace Glimmerfen
{
  class MetaData;

  struct Point3
  {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Point3() = default;
    // Reports a NaN component and keeps it.
    Point3(float x, float y, float z);

    // Reflection: see Math/MathRegistration.cpp.
    static void RegisterMeta(MetaData& meta);
  };
}
