#pragma once
// Float comparison and angle helpers. The string hash of HashString lives in Utils too
// (Utilities/HashString.h).
#include <array>

namespace Glimmerfen
{
  namespace Utils
  {
    // |b - a| < 1e-6, compared in float; false when either is NaN.
    bool FloatEquals(float a, float b);
    float DegreesToRadians(float degrees);

    // The unit quaternion of Rz(c) * Ry(b) * Rx(a) (the rotation Matrix4::FromEuler(a, b, c)
    // builds), in the order (z, w, x, y). The physics binding stores these four values as a
    // body's (x, y, z, w) and reads them back with QuatToEuler, which takes (x, y, z, w): the
    // two are deliberately not inverses of each other, and the binding depends on that.
    std::array<float, 4> EulerToQuat(float a, float b, float c);
    // Reads (x, y, z, w) and gives the angles about x, y and z in radians; reports a NaN angle
    // (which throws in exception mode).
    void QuatToEuler(const float* quaternion, float& x, float& y, float& z);
  }
}
