#pragma once
// The matrix, vector, quaternion and plane functions the renderer, the skeletons and the physics
// binding compute with, under D3DX's names and conventions: row vectors multiplied on the left
// (v × M), translation in the fourth row, left-handed look-at, quaternions stored x, y, z, w.
// Every function writes its result through the out pointer and returns it, so calls chain as the
// engine's code expects.

namespace D3dx
{
  struct D3DXVECTOR3
  {
    float x, y, z;
  };

  struct D3DXVECTOR4
  {
    float x, y, z, w;
  };

  struct D3DXQUATERNION
  {
    float x, y, z, w;
  };

  // a·x + b·y + c·z + d = 0
  struct D3DXPLANE
  {
    float a, b, c, d;
  };

  // Element _rc is row r, column c (both from 1); m[r-1][c-1] is the same float.
  struct D3DXMATRIX
  {
    union
    {
      struct
      {
        float _11, _12, _13, _14;
        float _21, _22, _23, _24;
        float _31, _32, _33, _34;
        float _41, _42, _43, _44;
      };
      float m[4][4];
    };
  };

  D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
  D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m);
  // out = a × b: a's transformation first, then b's. out may be a or b.
  D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);
  // Null, with out left as it was, when m is singular; the determinant goes to determinant
  // when that is not null.
  D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m);
  D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz);
  D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z);
  // Angles in radians, turning clockwise when looking along the axis toward the origin.
  D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle);
  D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle);
  D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle);
  // Roll about z first, then pitch about x, then yaw about y.
  D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll);
  D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q);
  D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up);
  D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up);
  // Depth 0 at zn and 1 at zf; the field of view is vertical, in radians.
  D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf);
  D3DXMATRIX* D3DXMatrixPerspectiveFovRH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf);
  D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float width, float height, float zn, float zf);
  D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float left, float right, float bottom, float top, float zn,
                                         float zf);

  // (v, 1) × m.
  D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
  // (v, 1) × m divided by its w.
  D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
  // (v, 0) × m: a direction, translation ignored.
  D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
  // A zero vector stays zero.
  D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v);
  D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b);
  float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b);
  float D3DXVec3Length(const D3DXVECTOR3* v);

  // Scales the plane so that (a, b, c) has length 1; a plane without a normal becomes all zero.
  D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p);
  // a·x + b·y + c·z + d.
  float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v);

  D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out);
  // The rotation of D3DXMatrixRotationYawPitchRoll with the same angles.
  D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, float yaw, float pitch, float roll);
  // The rotation of a followed by the rotation of b.
  D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b);
  // The conjugate over the squared length; a zero quaternion stays zero.
  D3DXQUATERNION* D3DXQuaternionInverse(D3DXQUATERNION* out, const D3DXQUATERNION* q);
  D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q);
  float D3DXQuaternionLength(const D3DXQUATERNION* q);
  float D3DXQuaternionDot(const D3DXQUATERNION* a, const D3DXQUATERNION* b);
  // Along the shorter arc from a (t = 0) to b (t = 1); nearly equal rotations blend linearly.
  // t outside 0..1 extrapolates.
  D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b, float t);
}
