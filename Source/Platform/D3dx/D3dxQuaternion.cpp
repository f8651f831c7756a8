/*
 * Quaternion arithmetic with the vector part in x, y, z and the scalar in w. Length, inverse,
 * normalization and slerp all build on the dot product. Results are complete before they are
 * stored, so out may be one of the inputs. Rotations are expected at unit length; the product and
 * slerp do not normalize what they return.
 */
#include <cmath>

#include "Platform/D3dx/D3dx.h"

namespace D3dx
{
  namespace
  {
    // Below this 1 - cos of the angle between two rotations, slerp's sine ratio loses precision.
    constexpr float kLinearBlendThreshold = 1e-5f;
  }

  D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out)
  {
    *out = D3DXQUATERNION{0.0f, 0.0f, 0.0f, 1.0f};
    return out;
  }

  D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, float yaw, float pitch, float roll)
  {
    // A quaternion holds half the angle, hence the 0.5. The terms below are the roll, pitch and
    // yaw quaternions multiplied out: with yaw alone at 90 degrees, y = w = 0.7071 and x = z = 0.
    const float cy = std::cos(yaw * 0.5f), sy = std::sin(yaw * 0.5f);
    const float cp = std::cos(pitch * 0.5f), sp = std::sin(pitch * 0.5f);
    const float cr = std::cos(roll * 0.5f), sr = std::sin(roll * 0.5f);
    *out = D3DXQUATERNION{cy * sp * cr + sy * cp * sr, sy * cp * cr - cy * sp * sr, cy * cp * sr - sy * sp * cr,
                          cy * cp * cr + sy * sp * sr};
    return out;
  }

  D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b)
  {
    // The Hamilton product b·a: a's rotation is applied first.
    const D3DXQUATERNION r{b->w * a->x + b->x * a->w + b->y * a->z - b->z * a->y,
                           b->w * a->y - b->x * a->z + b->y * a->w + b->z * a->x,
                           b->w * a->z + b->x * a->y - b->y * a->x + b->z * a->w,
                           b->w * a->w - b->x * a->x - b->y * a->y - b->z * a->z};
    *out = r;
    return out;
  }

  float D3DXQuaternionDot(const D3DXQUATERNION* a, const D3DXQUATERNION* b)
  {
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
  }

  float D3DXQuaternionLength(const D3DXQUATERNION* q) { return std::sqrt(D3DXQuaternionDot(q, q)); }

  D3DXQUATERNION* D3DXQuaternionInverse(D3DXQUATERNION* out, const D3DXQUATERNION* q)
  {
    // For a unit quaternion this is 1 and the inverse is just the conjugate. Otherwise the squared
    // length cancels the scale: w = 2 alone gives 2 / 4 = 0.5, and 2 * 0.5 = 1.
    const float squared = D3DXQuaternionDot(q, q);
    if (squared == 0.0f)
      *out = D3DXQUATERNION{0.0f, 0.0f, 0.0f, 0.0f};
    else
      *out = D3DXQUATERNION{-q->x / squared, -q->y / squared, -q->z / squared, q->w / squared};
    return out;
  }

  D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q)
  {
    const float length = D3DXQuaternionLength(q);
    // Avoids dividing by zero; the result is then all zero, not the identity.
    if (length == 0.0f)
      *out = D3DXQUATERNION{0.0f, 0.0f, 0.0f, 0.0f};
    else
      *out = D3DXQUATERNION{q->x / length, q->y / length, q->z / length, q->w / length};
    return out;
  }

  D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b, float t)
  {
    // For unit inputs this is the cosine of the angle between them as 4D vectors, half the angle
    // of the turn.
    float cosine = D3DXQuaternionDot(a, b);
    // q and -q are the same rotation: turning toward the nearer one takes the shorter arc.
    const float sign = cosine < 0.0f ? -1.0f : 1.0f;
    cosine *= sign;
    float fromA = 1.0f - t;
    float fromB = t;
    // Skipping this branch keeps the weights 1 - t and t, and keeps a sine of zero out of the
    // divisor. At 60 degrees and t = 0.5 both weights become 0.5 / 0.866 = 0.577.
    if (1.0f - cosine > kLinearBlendThreshold)
    {
      const float angle = std::acos(cosine > 1.0f ? 1.0f : cosine);
      const float sine = std::sin(angle);
      fromA = std::sin((1.0f - t) * angle) / sine;
      fromB = std::sin(t * angle) / sine;
    }
    // Flipping b's weight has the effect of flipping b. For b = -a the weights are 1 - t and -t,
    // and the sum is a for every t.
    fromB *= sign;
    *out = D3DXQUATERNION{fromA * a->x + fromB * b->x, fromA * a->y + fromB * b->y, fromA * a->z + fromB * b->z,
                          fromA * a->w + fromB * b->w};
    return out;
  }
}
