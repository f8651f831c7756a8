/*
 * Builds, chains and normalizes rotations held as quaternions, with both ways of combining them
 * resting on one product in which the right-hand operand acts first.
 */
#include "Physics/VEK/Quaternion.h"

#include <cmath>

namespace VEK
{
  namespace
  {
    // Hamilton product a * b.
    Quaternion Hamilton(const Quaternion& a, const Quaternion& b)
    {
      Quaternion r;
      r.w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
      r.x = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
      r.y = a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x;
      r.z = a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w;
      return r;
    }
  }

  Quaternion QuaternionRotationYawPitchRoll(float yaw, float pitch, float roll)
  {
    // q(yaw about y) * q(pitch about x) * q(roll about z), expanded.
    const float cy = std::cos(yaw * 0.5f), sy = std::sin(yaw * 0.5f);
    const float cp = std::cos(pitch * 0.5f), sp = std::sin(pitch * 0.5f);
    const float cr = std::cos(roll * 0.5f), sr = std::sin(roll * 0.5f);
    Quaternion q;
    // Half angles go in, so a yaw of pi alone has cy = 0 and sy = 1 and gives (0, 1, 0, 0).
    q.x = cy * sp * cr + sy * cp * sr;
    q.y = sy * cp * cr - cy * sp * sr;
    q.z = cy * cp * sr - sy * sp * cr;
    q.w = cy * cp * cr + sy * sp * sr;
    return q;
  }

  Quaternion QuaternionMultiply(const Quaternion& first, const Quaternion& second)
  {
    return Hamilton(second, first);
  }

  Quaternion QuaternionNormalize(const Quaternion& q)
  {
    const float lengthSq = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // Written as a negated test so that a NaN length also ends here and gives the identity,
    // instead of spreading NaN into a transform.
    if (!(lengthSq > 0.0f))
      return Quaternion{};
    const float inv = 1.0f / std::sqrt(lengthSq);
    Quaternion r;
    r.x = q.x * inv;
    r.y = q.y * inv;
    r.z = q.z * inv;
    r.w = q.w * inv;
    return r;
  }
}
