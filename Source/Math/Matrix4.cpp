/*
 * Implements the row-major matrix: construction, indexing, products, transpose, inverse and
 * rotations. Values entering through the constructor with sixteen elements, or leaving as a Row or
 * Col, are checked for NaN, while products, transposes and inverses write straight into m and
 * carry a NaN on without a report. Inverse builds on Minor, and TransposeForShader on Transpose.
 */
#include "Math/Matrix4.h"

#include <cmath>

#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    bool AnyNaN(float x, float y, float z, float w)
    {
      return std::isnan(x) || std::isnan(y) || std::isnan(z) || std::isnan(w);
    }

    // Where an out-of-range index lands; refilled with 0 at every bad access so that a
    // caller reading it never sees what an earlier caller wrote.
    float g_outOfRange = 0.0f;

    // One scratch float is shared by all matrices, so a reference kept from one bad access is
    // overwritten by the next.
    float& OutOfRange()
    {
      GF_ERROR("Glimmerfen::Matrix4::operator []", "Index out of range!");
      g_outOfRange = 0.0f;
      return g_outOfRange;
    }

    // Determinant of the 3x3 minor of m that leaves out row r and column c.
    float Minor(const float* m, int r, int c)
    {
      // Collects the nine remaining elements row by row, then expands along the first of the
      // remaining rows. Leaving out row 0 and column 0 keeps elements 5, 6, 7, 9, 10, 11, 13, 14
      // and 15.
      float s[9];
      int k = 0;
      for (int i = 0; i < 4; ++i)
      {
        if (i == r)
          continue;
        for (int j = 0; j < 4; ++j)
          if (j != c)
            s[k++] = m[4 * i + j];
      }
      return s[0] * (s[4] * s[8] - s[5] * s[7]) - s[1] * (s[3] * s[8] - s[5] * s[6]) +
             s[2] * (s[3] * s[7] - s[4] * s[6]);
    }
  }

  Row::Row(const Vector3& xyz_, float w_) : xyz(xyz_), w(w_)
  {
    if (AnyNaN(xyz.x, xyz.y, xyz.z, w))
      GF_ERROR("Glimmerfen::Row::Row", "Constructed a row with a bad value.");
  }

  Row::Row(float x, float y, float z, float w_) : xyz(x, y, z), w(w_)
  {
    if (AnyNaN(x, y, z, w))
      GF_ERROR("Glimmerfen::Row::Row", "Constructed a row with a bad value.");
  }

  Col::Col(float x, float y, float z, float w_) : xyz(x, y, z), w(w_)
  {
    if (AnyNaN(x, y, z, w))
      GF_ERROR("Glimmerfen::Col::Col", "Constructed a row with a bad value.");
  }

  Matrix4::Matrix4() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

  Matrix4::Matrix4(float m00, float m01, float m02, float m03,
                   float m10, float m11, float m12, float m13,
                   float m20, float m21, float m22, float m23,
                   float m30, float m31, float m32, float m33)
    : m{m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33}
  {
    for (float e : m)
    {
      if (std::isnan(e))
      {
        GF_ERROR("Glimmerfen::Matrix4::Matrix4", "One of the elements is NaN.");
        // One report is enough for a matrix, however many elements are NaN.
        break;
      }
    }
  }

  float& Matrix4::operator[](unsigned index)
  {
    // The index is unsigned, so a caller's -1 arrives as a huge number and is caught here too.
    if (index > 15)
      return OutOfRange();
    return m[index];
  }

  float Matrix4::operator[](unsigned index) const
  {
    if (index > 15)
      return OutOfRange();
    return m[index];
  }

  Row Matrix4::Row0() const { return Row(m[0], m[1], m[2], m[3]); }
  Row Matrix4::Row1() const { return Row(m[4], m[5], m[6], m[7]); }
  Row Matrix4::Row2() const { return Row(m[8], m[9], m[10], m[11]); }
  Row Matrix4::Row3() const { return Row(m[12], m[13], m[14], m[15]); }
  Col Matrix4::Col0() const { return Col(m[0], m[4], m[8], m[12]); }
  Col Matrix4::Col1() const { return Col(m[1], m[5], m[9], m[13]); }
  Col Matrix4::Col2() const { return Col(m[2], m[6], m[10], m[14]); }
  Col Matrix4::Col3() const { return Col(m[3], m[7], m[11], m[15]); }

  Matrix4 Matrix4::operator*(const Matrix4& rhs) const
  {
    // Writes into a separate matrix because each element needs a whole row and column of the
    // operands; this also makes a = a * b work. With column vectors, rhs acts first and this
    // matrix second.
    Matrix4 result;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        result.m[4 * r + c] = m[4 * r + 0] * rhs.m[c] + m[4 * r + 1] * rhs.m[4 + c] +
                              m[4 * r + 2] * rhs.m[8 + c] + m[4 * r + 3] * rhs.m[12 + c];
    return result;
  }

  void Matrix4::Transpose()
  {
    // Visits only the elements above the diagonal, so each pair, such as elements 1 and 4, is
    // swapped once. Visiting the full square would swap every pair back again.
    for (int r = 0; r < 4; ++r)
      for (int c = r + 1; c < 4; ++c)
      {
        const float t = m[4 * r + c];
        m[4 * r + c] = m[4 * c + r];
        m[4 * c + r] = t;
      }
  }

  Matrix4 Matrix4::Inverse(const Matrix4& source)
  {
    const float* a = source.m;
    float adjugate[16];
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
      {
        const float cofactor = ((r + c) % 2 == 0 ? 1.0f : -1.0f) * Minor(a, r, c);
        // The indices are exchanged because the adjugate is the transposed cofactor matrix: the
        // cofactor of row 0, column 1, whose sign is negative, goes to element 4.
        adjugate[4 * c + r] = cofactor;
      }
    // Row 0 of the source against the cofactors of row 0, which sit in column 0 of the adjugate.
    const float determinant = a[0] * adjugate[0] + a[1] * adjugate[4] + a[2] * adjugate[8] + a[3] * adjugate[12];
    Matrix4 result;
    // The comparison is exact, so a nearly singular matrix is still inverted, with very large
    // elements. A NaN determinant also passes and fills the result with NaN.
    if (determinant == 0.0f)
      return result;
    // Double keeps the reciprocal finite for tiny determinants: 1e-40 gives 1e40, which is beyond
    // the range of float.
    const double reciprocal = 1.0 / static_cast<double>(determinant);
    for (int i = 0; i < 16; ++i)
      result.m[i] = static_cast<float>(adjugate[i] * reciprocal);
    return result;
  }

  Matrix4 Matrix4::FromEuler(float x, float y, float z)
  {
    const float cx = std::cos(x), sx = std::sin(x);
    const float cy = std::cos(y), sy = std::sin(y);
    const float cz = std::cos(z), sz = std::sin(z);
    // A turn of 90 degrees about z alone makes the first column about (0, 1, 0), so the x axis
    // goes to the y axis. This constructor also reports a NaN angle.
    return Matrix4(cy * cz, sx * sy * cz - cx * sz, cx * sy * cz + sx * sz, 0.0f,
                   cy * sz, sx * sy * sz + cx * cz, cx * sy * sz - sx * cz, 0.0f,
                   -sy, sx * cy, cx * cy, 0.0f,
                   0.0f, 0.0f, 0.0f, 1.0f);
  }

  Vector3 Matrix4::TransformDirection(const Matrix4& mat, const Vector3& v)
  {
    const float* e = mat.m;
    // The result is not normalized, so any scale in the block also changes the length.
    return Vector3(e[0] * v.x + e[1] * v.y + e[2] * v.z,
                   e[4] * v.x + e[5] * v.y + e[6] * v.z,
                   e[8] * v.x + e[9] * v.y + e[10] * v.z);
  }

  Matrix4 Matrix4::TransposeForShader(const Matrix4& mat)
  {
    Matrix4 result = mat;
    result.Transpose();
    return result;
  }
}
