/*
 * Draws the simulation's random numbers from the engine's generator and shapes them into
 * fractions, points in a ball and offsets. Sharing that generator means the order and number of
 * calls affect later results.
 */
#include "GraphicsSystem/Particles/ParticleRandom.h"

#include <algorithm>
#include <cmath>

#include "Utilities/Random.h"

namespace Glimmerfen
{
  namespace ParticleRandom
  {
    namespace
    {
      // A draw never exceeds 32767, so a larger divisor leaves it whole; clamping keeps the
      // truncation of huge or non-finite ranges defined.
      constexpr double kLargestDivisor = 1 << 30;

      int64_t Remainder(int64_t divisor) { return static_cast<int64_t>(Utils::Rand()) % divisor; }
    }

    float Unit() { return static_cast<float>(Utils::Rand()) * 3.0518509e-05f; }

    Vector3 InSphere()
    {
      const float d = Unit();
      const float phi = Unit() * 6.2831855f;
      const float theta = Unit() * 3.1415927f;
      return Vector3(d * std::sin(theta) * std::cos(phi), d * std::sin(theta) * std::sin(phi), d * std::cos(theta));
    }

    float Offset(float range)
    {
      if (!std::isfinite(range))
        return 0.0f;
      const double whole = std::trunc(std::fmax(-kLargestDivisor, std::fmin(kLargestDivisor, range)));
      if (whole == 0.0)
        return 0.0f;
      // Range 2.5 truncates to 2, so the possible results are -2.5 and -0.5, a step of 2 apart.
      return static_cast<float>(Remainder(static_cast<int64_t>(whole)) * 2) - range;
    }

    int32_t Offset(int32_t range)
    {
      if (range == 0)
        return 0;
      // Range 10 and draw 17 give 7 * 2 - 10 = 4. The 64-bit arithmetic keeps extreme ranges from
      // overflowing before the clamp.
      const int64_t offset = Remainder(range) * 2 - static_cast<int64_t>(range);
      return static_cast<int32_t>(std::clamp<int64_t>(offset, INT32_MIN, INT32_MAX));
    }
  }
}
