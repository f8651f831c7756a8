#pragma once
// The library's quaternion: (x, y, z) the vector part, w the scalar part, in this field order.
namespace VEK
{
  struct Quaternion
  {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
  };

  // The rotation by yaw about y, pitch about x and roll about z, applied roll first, then
  // pitch, then yaw (as a column-vector matrix: Ry(yaw) * Rx(pitch) * Rz(roll)).
  Quaternion QuaternionRotationYawPitchRoll(float yaw, float pitch, float roll);
  // The rotation `first` followed by the rotation `second` (the Hamilton product second * first).
  Quaternion QuaternionMultiply(const Quaternion& first, const Quaternion& second);
  // Unit length; a zero quaternion becomes the identity.
  Quaternion QuaternionNormalize(const Quaternion& q);
}
