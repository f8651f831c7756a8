#pragma once
// A ray record, reflected so that it can travel in events and variants.
#include <cfloat>

#include "Math/Vector3.h"

namespace Glimmerfen
{
  class MetaData;

  struct Ray3
  {
    Vector3 origin;
    Vector3 direction;
    float minT = 0.0f;
    float maxT = FLT_MAX;
    float hitT = 0.0f;

    // Reflection: see Math/MathRegistration.cpp.
    static void RegisterMeta(MetaData& meta);
  };
}
