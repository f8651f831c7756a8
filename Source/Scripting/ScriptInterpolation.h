#pragma once
// Interpolate: a script animates one number or vector data member of an engine object towards
// an end value. The records and their step functions live here; the system that would advance
// them installs itself as the sink (none does in the shipped engine, so the call reports that
// there is no system, as the engine always has).
#include <cstdint>

#include "Meta/Variant.h"

namespace Glimmerfen
{
  namespace Python
  {
    struct InterpolationRecord
    {
      VariantRef target;  // the member inside its object
      Variant start;      // a copy of the member when the interpolation was added
      Variant end;
      float duration = 0.0f;
      float elapsed = 0.0f;
    };

    // Advances the record by dt and writes the value; true once it is finished (the end value
    // is then written exactly).
    using InterpolationStep = bool (*)(float dt, InterpolationRecord& record);

    bool StepUInt64(float dt, InterpolationRecord& record);
    bool StepUnsigned(float dt, InterpolationRecord& record);
    bool StepInt(float dt, InterpolationRecord& record);
    bool StepVector3(float dt, InterpolationRecord& record);

    // The step function for a member type name, or null for a type that cannot be interpolated.
    InterpolationStep StepForType(const char* typeName);

    // Takes a new interpolation and returns its id.
    using InterpolationSink = uint64_t (*)(const VariantRef& target, const Variant& end, float duration,
                                           InterpolationStep step);
    void InstallInterpolationSink(InterpolationSink sink);
  }
}
