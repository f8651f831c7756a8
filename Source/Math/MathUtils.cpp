#include "Math/MathUtils.h"

#include <algorithm>
#include <cmath>

#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace Utils
  {
    bool FloatEquals(float a, float b)
    {
      // In float on purpose: 1e-6f lies just below 1e-6, so a difference of exactly 1e-6f
      // is not equal, as the engine's callers expect.
      return std::fabs(b - a) < 1e-6f;
    }

    float DegreesToRadians(float degrees) { return degrees * 0.017453292f; }

    std::array<float, 4> EulerToQuat(float a, float b, float c)
    {
      const float ca = std::cos(a * 0.5f), sa = std::sin(a * 0.5f);
      const float cb = std::cos(b * 0.5f), sb = std::sin(b * 0.5f);
      const float cc = std::cos(c * 0.5f), sc = std::sin(c * 0.5f);
      return {
        ca * cb * sc - sa * sb * cc,  // z
        ca * cb * cc + sa * sb * sc,  // w
        sa * cb * cc - ca * sb * sc,  // x
        ca * sb * cc + sa * cb * sc,  // y
      };
    }

    void QuatToEuler(const float* q, float& outX, float& outY, float& outZ)
    {
      const float x = q[0], y = q[1], z = q[2], w = q[3];
      outX = std::atan2(2.0f * (y * z + w * x), 1.0f - 2.0f * (x * x + y * y));
      float s = 2.0f * (w * y - x * z);
      s = std::isnan(s) ? 1.0f : std::clamp(s, -1.0f, 1.0f);
      outY = std::asin(s);
      outZ = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (y * y + z * z));
      if (std::isnan(outX) || std::isnan(outY) || std::isnan(outZ))
        GF_ERROR("Glimmerfen::Utils::QuatToEuler", "Rotation is NaN");
    }
  }
}
