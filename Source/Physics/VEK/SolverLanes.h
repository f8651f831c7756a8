#pragma once
// The contact solver's arithmetic on a body copied into SSE registers. Every vector sits in the
// lanes x, y, z with the fourth lane zero, and every lane is worked out with the operations of
// the component-wise arithmetic in VekMath.h, in the same order, so each result has the same
// bits: lane-wise products and sums are exactly the scalar ones, and the sums across lanes are
// taken one by one in the scalar order.
#include <xmmintrin.h>

#include "Physics/VEK/RigidBody.h"

namespace VEK
{
  inline __m128 Lanes(const Vector3& v) { return _mm_setr_ps(v.x, v.y, v.z, 0.0f); }

  inline Vector3 FromLanes(__m128 v)
  {
    alignas(16) float f[4];
    _mm_store_ps(f, v);
    return Vec(f[0], f[1], f[2]);
  }

  template <int Lane>
  inline __m128 Broadcast(__m128 v)
  {
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(Lane, Lane, Lane, Lane));
  }

  // A point's row Jacobian packed four floats to a part, as the rows read it at every pass. Of
  // its four parts (linear A, angular A, linear B, angular B) the first is the third negated,
  // to the bit (the normal or tangent and its negation), so it is not kept.
  struct alignas(16) PackedJacobian
  {
    float parts[3][4];

    void Pack(const Vector3 (&j)[4])
    {
      for (int k = 1; k < 4; ++k)
        _mm_store_ps(parts[k - 1], Lanes(j[k]));
    }
    __m128 Part(int k) const
    {
      if (k == 0)
        return _mm_xor_ps(_mm_load_ps(parts[1]), _mm_set1_ps(-0.0f));
      return _mm_load_ps(parts[k - 1]);
    }
  };

  // The packed Jacobians of a point's three rows.
  struct PackedRows
  {
    PackedJacobian normal;
    PackedJacobian tangents[2];
  };

  // What the solver reads and changes of a body, for the passes over one manifold.
  struct LaneBody
  {
    explicit LaneBody(const RigidBody& body)
      : m_axisInverseMass(Lanes(body.m_axisInverseMass)),
        m_velocity(Lanes(body.m_velocity)),
        m_angularVelocity(Lanes(body.m_angularVelocity)),
        m_pushVelocity(Lanes(body.m_pushVelocity)),
        m_pushAngularVelocity(Lanes(body.m_pushAngularVelocity)),
        m_isAwake(body.m_isAwake)
    {
      const Matrix4& m = body.m_inverseWorldInertiaTensor;
      for (int c = 0; c < 3; ++c)
        m_inertiaColumns[c] = _mm_setr_ps(El(m, 0, c), El(m, 1, c), El(m, 2, c), 0.0f);
    }

    void StoreTo(RigidBody& body) const
    {
      body.m_velocity = FromLanes(m_velocity);
      body.m_angularVelocity = FromLanes(m_angularVelocity);
      body.m_pushVelocity = FromLanes(m_pushVelocity);
      body.m_pushAngularVelocity = FromLanes(m_pushAngularVelocity);
      body.m_isAwake = m_isAwake;
    }

    __m128 m_axisInverseMass;
    __m128 m_velocity;
    __m128 m_angularVelocity;
    __m128 m_pushVelocity;
    __m128 m_pushAngularVelocity;
    // The columns of the upper-left 3x3 block of the inverse world inertia.
    __m128 m_inertiaColumns[3];
    bool m_isAwake;
  };

  // Rotate3 of the inverse world inertia: row r is (m_r0 v.x + m_r1 v.y) + m_r2 v.z.
  inline __m128 Rotate3(const LaneBody& body, __m128 v)
  {
    const __m128* c = body.m_inertiaColumns;
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(c[0], Broadcast<0>(v)), _mm_mul_ps(c[1], Broadcast<1>(v))),
                      _mm_mul_ps(c[2], Broadcast<2>(v)));
  }

  // Dot(j0, a) + Dot(j1, b) + Dot(j2, c) + Dot(j3, d), each dot (x + y) + z and the four summed
  // from the left: the four products are turned so that one vector sum adds each dot's terms.
  inline float Dot4(const PackedJacobian& j, __m128 a, __m128 b, __m128 c, __m128 d)
  {
    const __m128 p0 = _mm_mul_ps(j.Part(0), a), p1 = _mm_mul_ps(j.Part(1), b);
    const __m128 p2 = _mm_mul_ps(j.Part(2), c), p3 = _mm_mul_ps(j.Part(3), d);
    const __m128 xy01 = _mm_unpacklo_ps(p0, p1), xy23 = _mm_unpacklo_ps(p2, p3);
    const __m128 zw01 = _mm_unpackhi_ps(p0, p1), zw23 = _mm_unpackhi_ps(p2, p3);
    const __m128 x = _mm_movelh_ps(xy01, xy23), y = _mm_movehl_ps(xy23, xy01), z = _mm_movelh_ps(zw01, zw23);
    const __m128 dots = _mm_add_ps(_mm_add_ps(x, y), z);
    float sum = _mm_cvtss_f32(dots) + _mm_cvtss_f32(Broadcast<1>(dots));
    sum += _mm_cvtss_f32(_mm_movehl_ps(dots, dots));
    return sum + _mm_cvtss_f32(Broadcast<3>(dots));
  }
}
