/*
 * Builds and combines 4x4 matrices for row vectors, so an affine result keeps the images of the x,
 * y and z axes in its first three rows and the translation in the fourth. Builders lay out their
 * result with Rows in one assignment. Functions that take a matrix finish reading it before they
 * write, so input and output may be the same object. Yaw-pitch-roll relies on that in its chained
 * multiplies, and the two look-at functions differ only in the z axis they hand to LookAlong.
 */
#include <cmath>

#include "Platform/D3dx/D3dx.h"

namespace D3dx
{
  namespace
  {
    // Arguments run row by row, so the last four are the translation row of an affine matrix.
    D3DXMATRIX Rows(float a11, float a12, float a13, float a14, float a21, float a22, float a23, float a24, float a31,
                    float a32, float a33, float a34, float a41, float a42, float a43, float a44)
    {
      D3DXMATRIX m;
      m._11 = a11; m._12 = a12; m._13 = a13; m._14 = a14;
      m._21 = a21; m._22 = a22; m._23 = a23; m._24 = a24;
      m._31 = a31; m._32 = a32; m._33 = a33; m._34 = a34;
      m._41 = a41; m._42 = a42; m._43 = a43; m._44 = a44;
      return m;
    }

    // The view of an eye looking along the unit z axis with the given up hint.
    D3DXMATRIX* LookAlong(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3& z, const D3DXVECTOR3* up)
    {
      D3DXVECTOR3 x, y;
      // The up hint need be neither unit nor perpendicular to z, so x is normalized. If up is
      // parallel to z the cross product is zero, x and y both become zero, and the view is
      // singular.
      D3DXVec3Cross(&x, up, &z);
      D3DXVec3Normalize(&x, &x);
      // z and x are unit and perpendicular here, so y has length 1 without normalizing. The axes
      // fill the columns below: v × M then gives the dot product with each axis, and the last row
      // moves the eye to the origin.
      D3DXVec3Cross(&y, &z, &x);
      *out = Rows(x.x, y.x, z.x, 0.0f,
                  x.y, y.y, z.y, 0.0f,
                  x.z, y.z, z.z, 0.0f,
                  -D3DXVec3Dot(&x, eye), -D3DXVec3Dot(&y, eye), -D3DXVec3Dot(&z, eye), 1.0f);
      return out;
    }
  }

  D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
  {
    *out = Rows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
  }

  D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m)
  {
    // Filled aside, because when out is m an element written early would be read again as a
    // source.
    D3DXMATRIX t;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        t.m[r][c] = m->m[c][r];
    *out = t;
    return out;
  }

  D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b)
  {
    // Keeps a and b intact until all 16 sums are done; D3DXMatrixRotationYawPitchRoll passes out
    // as its own left factor.
    D3DXMATRIX p;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        p.m[r][c] = a->m[r][0] * b->m[0][c] + a->m[r][1] * b->m[1][c] + a->m[r][2] * b->m[2][c] + a->m[r][3] * b->m[3][c];
    *out = p;
    return out;
  }

  D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m)
  {
    // Flat view of the matrix: a[4r + c] is row r, column c, both from 0.
    const float* a = &m->m[0][0];
    float inv[16];
    // inv collects the cofactors already transposed: inv[4] belongs to a[1]. Dividing them all by
    // the determinant gives the inverse. For a scaling by 2, 4, 5, inv[0] is 4 * 5 * 1 = 20 and
    // the determinant 40, so the first element becomes 0.5.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

    // Expansion along the first row reuses four of the cofactors. It is stored before the singular
    // test, so the caller receives the 0 as well.
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    if (determinant)
      *determinant = det;
    // Only an exact zero counts as singular; a tiny determinant still passes and yields very large
    // elements.
    if (det == 0.0f)
      return nullptr;
    const float scale = 1.0f / det;
    for (int i = 0; i < 16; ++i)
      (&out->m[0][0])[i] = inv[i] * scale;
    return out;
  }

  D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz)
  {
    *out = Rows(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
    return out;
  }

  D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
  {
    *out = Rows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
    return out;
  }

  D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle)
  {
    // A quarter turn takes y to z: (0, 1, 0) picks out the second row, (0, c, s) = (0, 0, 1).
    const float c = std::cos(angle), s = std::sin(angle);
    *out = Rows(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return out;
  }

  D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle)
  {
    // The minus sign sits in the first row here, so a quarter turn takes z to x and x to -z.
    const float c = std::cos(angle), s = std::sin(angle);
    *out = Rows(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return out;
  }

  D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
  {
    // A quarter turn takes x to y.
    const float c = std::cos(angle), s = std::sin(angle);
    *out = Rows(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
  }

  D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll)
  {
    D3DXMATRIX z, x, y;
    D3DXMatrixRotationZ(&z, roll);
    D3DXMatrixRotationX(&x, pitch);
    D3DXMatrixRotationY(&y, yaw);
    // With row vectors the leftmost factor acts first, hence z, x, y. Swapping factors changes the
    // result whenever more than one angle is nonzero.
    D3DXMatrixMultiply(out, &z, &x);
    return D3DXMatrixMultiply(out, out, &y);
  }

  D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q)
  {
    // The formula holds for a unit quaternion; other lengths give a matrix that is no pure
    // rotation. With z = w = 0.7071 the first row is (0, 1, 0), the same as D3DXMatrixRotationZ
    // for a quarter turn.
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    *out = Rows(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,
                2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,
                2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0,
                0, 0, 0, 1);
    return out;
  }

  D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up)
  {
    // z points from the eye to the target, so visible points get positive view z. If both
    // coincide, z stays zero and so do all three axes.
    D3DXVECTOR3 z{at->x - eye->x, at->y - eye->y, at->z - eye->z};
    D3DXVec3Normalize(&z, &z);
    return LookAlong(out, eye, z, up);
  }

  D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up)
  {
    // Reversed against the left-handed version: z points back at the eye, and points in front of
    // it get negative view z.
    D3DXVECTOR3 z{eye->x - at->x, eye->y - at->y, eye->z - at->z};
    D3DXVec3Normalize(&z, &z);
    return LookAlong(out, eye, z, up);
  }

  D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf)
  {
    // A 90 degree field gives yScale 1; with aspect 2, xScale is then 0.5. The 1 in the third row
    // copies view z into w for the later divide. For zn = 1 and zf = 5 the depth terms are 1.25
    // and -1.25: z = 5 gives (6.25 - 1.25) / 5 = 1. zn and zf must differ.
    const float yScale = 1.0f / std::tan(fovy / 2.0f);
    const float xScale = yScale / aspect;
    *out = Rows(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0, -zn * zf / (zf - zn), 0);
    return out;
  }

  D3DXMATRIX* D3DXMatrixPerspectiveFovRH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf)
  {
    // The -1 in the third row makes w = -z, positive in front of a right-handed eye, so this pairs
    // with D3DXMatrixLookAtRH.
    const float yScale = 1.0f / std::tan(fovy / 2.0f);
    const float xScale = yScale / aspect;
    *out = Rows(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, zf / (zn - zf), -1, 0, 0, zn * zf / (zn - zf), 0);
    return out;
  }

  // w stays 1, so depth is linear: (z - zn) / (zf - zn). The volume is centred on the view axis:
  // with width 200, x = 100 maps to 1.
  D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float width, float height, float zn, float zf)
  {
    *out = Rows(2 / width, 0, 0, 0, 0, 2 / height, 0, 0, 0, 0, 1 / (zf - zn), 0, 0, 0, zn / (zn - zf), 1);
    return out;
  }

  // The last row shifts the centre of the box to 0. With left 0 and right 800, x = 0 maps to -1
  // and x = 800 to 1. A bottom larger than top makes y grow downward.
  D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float left, float right, float bottom, float top, float zn,
                                         float zf)
  {
    *out = Rows(2 / (right - left), 0, 0, 0, 0, 2 / (top - bottom), 0, 0, 0, 0, 1 / (zf - zn), 0,
                (left + right) / (left - right), (top + bottom) / (bottom - top), zn / (zn - zf), 1);
    return out;
  }
}
