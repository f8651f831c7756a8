/*
 * Builds matrix and inverse together; both members are public, so code that changes one must
 * update the other.
 */
#include "Math/MatrixWithInverse.h"

#include <cmath>

#include "Math/MathUtils.h"

namespace Glimmerfen
{
  MatrixWithInverse::MatrixWithInverse(const Matrix4& m) : matrix(m), inverse(Matrix4::Inverse(m)) {}

  MatrixWithInverse MatrixWithInverse::FromAxisAngle(const Vector3& axis, float degrees)
  {
    // The formulas below hold only for an axis of unit length.
    const Vector3 n = Vector3Utils::Normalize(axis);
    const float x = n.x, y = n.y, z = n.z;
    const float theta = Utils::DegreesToRadians(degrees);
    const float s = std::sin(theta), c = std::cos(theta), t = 1.0f - c;

    // Starts from the identity, so the last row and column need no writing. For the z axis and 90
    // degrees, e[1] becomes -1 and e[4] becomes 1.
    MatrixWithInverse result;
    float* e = result.matrix.m;
    e[0] = x * x + c * (1.0f - x * x);
    e[1] = t * x * y - z * s;
    e[2] = t * x * z + y * s;
    e[4] = t * x * y + z * s;
    e[5] = y * y + c * (1.0f - y * y);
    e[6] = t * y * z - x * s;
    e[8] = t * x * z - y * s;
    e[9] = t * y * z + x * s;
    e[10] = z * z + c * (1.0f - z * z);
    result.inverse = Matrix4::TransposeForShader(result.matrix);
    return result;
  }
}
