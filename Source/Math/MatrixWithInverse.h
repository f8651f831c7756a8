#pragma once
// A matrix kept together with its inverse, for transforms that need both directions.
#include "Math/Matrix4.h"

namespace Glimmerfen
{
  struct MatrixWithInverse
  {
    Matrix4 matrix;
    Matrix4 inverse;

    // Both the identity.
    MatrixWithInverse() = default;
    explicit MatrixWithInverse(const Matrix4& m);

    // The rotation about the axis by an angle in degrees; its inverse is its transpose.
    // A zero axis stays zero, which leaves only the cos terms on the diagonal.
    static MatrixWithInverse FromAxisAngle(const Vector3& axis, float degrees);
  };
}
