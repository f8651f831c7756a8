/*
 * Inverts matrices by cofactors: each entry of the result is a signed minor of the input divided
 * by the determinant. Inverse4 treats the full matrix, while Inverse3 looks only at the upper-left
 * 3x3 block and fills the rest from the identity, so a translation in the input is ignored. Both
 * report a zero determinant by returning false and then leave the output as it was, so callers
 * must check the result before using it.
 */
#include "Physics/VEK/VekMath.h"

namespace VEK
{
  bool Inverse4(const Matrix4& m, Matrix4& out)
  {
    // Working from copies lets out be the same matrix as m.
    float a[16];
    for (unsigned i = 0; i < 16; ++i)
      a[i] = m.m[i];
    float inv[16];
    // The entries hold the cofactors already transposed. The inverse of a transpose is the
    // transpose of the inverse, so the formulas hold for row-major and column-major storage alike.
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
    // Expands along the first four elements, whose cofactors sit at 0, 4, 8 and 12. For a diagonal
    // of 2, 2, 2, 1, inv[0] is 4 and det is 8, so out.m[0] becomes 4 / 8 = 0.5.
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    if (det == 0.0f)
      return false;
    const float scale = 1.0f / det;
    for (unsigned i = 0; i < 16; ++i)
      out.m[i] = inv[i] * scale;
    return true;
  }

  bool Inverse3(const Matrix4& m, Matrix4& out)
  {
    const float a = El(m, 0, 0), b = El(m, 0, 1), c = El(m, 0, 2);
    const float d = El(m, 1, 0), e = El(m, 1, 1), f = El(m, 1, 2);
    const float g = El(m, 2, 0), h = El(m, 2, 1), i = El(m, 2, 2);
    // The first row's cofactors, signs included, serve twice: for the determinant and as the first
    // column of the inverse.
    const float c00 = e * i - f * h, c01 = f * g - d * i, c02 = d * h - e * g;
    const float det = a * c00 + b * c01 + c * c02;
    // Only an exact zero is refused; a tiny determinant still passes and gives very large entries.
    if (det == 0.0f)
      return false;
    // For a diagonal of 2, 4, 5 the determinant is 40, and the first entry is 20 / 40 = 0.5.
    const float s = 1.0f / det;
    Matrix4 r;  // identity: the last row and column stay those of the identity
    SetEl(r, 0, 0, c00 * s);
    SetEl(r, 0, 1, (c * h - b * i) * s);
    SetEl(r, 0, 2, (b * f - c * e) * s);
    SetEl(r, 1, 0, c01 * s);
    SetEl(r, 1, 1, (a * i - c * g) * s);
    SetEl(r, 1, 2, (c * d - a * f) * s);
    SetEl(r, 2, 0, c02 * s);
    SetEl(r, 2, 1, (b * g - a * h) * s);
    SetEl(r, 2, 2, (a * e - b * d) * s);
    out = r;
    return true;
  }
}
