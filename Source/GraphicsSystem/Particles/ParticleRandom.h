#pragma once
// The random draws of the particle simulation, all from the engine's generator (0 to 32767), so
// that a seeded run repeats exactly.
#include <cstdint>

#include "Math/Vector3.h"

namespace Glimmerfen
{
  namespace ParticleRandom
  {
    // One draw over 32767: 0 to 1, both included.
    float Unit();
    // A point of the unit ball: a length, then two angles (three draws).
    Vector3 InSphere();
    // (draw mod trunc(range)) × 2 − range; 0 without a draw when the range truncates to 0.
    float Offset(float range);
    // The same over whole numbers.
    int32_t Offset(int32_t range);
  }
}
