#pragma once
// An axis-aligned box. A new box is empty (min above max on every axis), so that growing it by
// its first point makes it that point.
#include <cfloat>

#include "Math/Point3.h"

namespace Glimmerfen
{
  class MetaData;

  struct AABB
  {
    Point3 min{FLT_MAX, FLT_MAX, FLT_MAX};
    Point3 max{-FLT_MAX, -FLT_MAX, -FLT_MAX};

    // Reflection: see Math/MathRegistration.cpp.
    static void RegisterMeta(MetaData& meta);
  };
}
