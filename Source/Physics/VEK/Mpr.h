#pragma once
// Minkowski portal refinement over the support mappings of two colliders.
#include "Physics/VEK/Collider.h"

namespace VEK
{
  // One side of a portal test: the collider and its world matrix (body transform * offset).
  struct MprShape
  {
    MprShape(const Collider& collider, const Matrix4& bodyTransform);
    // The collider's prepared shape for the body transform, prepared now if it is not: the
    // same shape the constructor gives, without a copy. It stays valid until the collider is
    // prepared for another transform or offset.
    static const MprShape& Prepared(const Collider& collider, const Matrix4& bodyTransform);
    Vector3 Support(const Vector3& d) const;
    // The support of a box or of a sphere, for callers that know which shape this is.
    Vector3 BoxSupport(const Vector3& d) const;
    Vector3 SphereSupport(const Vector3& d) const;
    // Support(d) and Support(-d) together; a box works out its eight projections once, as the
    // projections along -d are exactly their negatives, and a sphere its length once.
    void SupportBothWays(const Vector3& d, Vector3& along, Vector3& against) const;

    const Collider* m_collider = nullptr;
    Matrix4 m_world;
    Vector3 m_centre;
    // Taken once per test rather than once per support: a box's corners in world space, a
    // cylinder's inverse rotation (valid when m_hasInverse).
    Vector3 m_corners[8];
    // Each corner less the centre, as the box support measures it, one array per axis so that
    // the eight projections are worked out side by side.
    alignas(16) float m_offsetX[8];
    alignas(16) float m_offsetY[8];
    alignas(16) float m_offsetZ[8];
    // A box's local axes in world space, of unit length: its face normals; and how far its
    // corners reach from the centre along each.
    Vector3 m_axes[3];
    float m_ownReach[3];
    Matrix4 m_inverse;
    bool m_hasInverse = false;
    float m_radius = 0.0f;  // a sphere's

  private:
    friend struct PreparedShape;
    MprShape() = default;
    void Prepare(const Collider& collider, const Matrix4& bodyTransform);
  };

  struct PreparedShape
  {
    Matrix4 bodyTransform;
    Matrix4 offset;
    MprShape shape;

    // Inverse4 of the body transform and of the shape's world matrix, worked out on first use
    // and kept with the shape: the corner contacts and every point a manifold stores ask again
    // for the same few matrices.
    bool BodyInverse(Matrix4& out);
    bool WorldInverse(Matrix4& out);
    void ForgetInverses() { m_bodyInverseState = m_worldInverseState = 0; }

  private:
    Matrix4 m_bodyInverse;
    Matrix4 m_worldInverse;
    // 0: not worked out; 1: invertible; -1: singular.
    int m_bodyInverseState = 0;
    int m_worldInverseState = 0;
  };

  // Inverse4 of the body's transform, from the collider's prepared shape when that was prepared
  // at this transform (and the prepared shapes are in use).
  bool BodyInverse(const Matrix4& bodyTransform, const Collider* collider, Matrix4& out);
  // Inverse4 of the shape's world matrix, kept with it when it is its collider's prepared one.
  bool WorldInverse(const MprShape& shape, Matrix4& out);

  // Whether a shape is taken from its collider's prepared one when the body transform and the
  // offset are those it was prepared at, bit for bit (the same shape). Off, every shape is
  // prepared afresh: the reference the reuse is checked against.
  bool& PreparedShapeReuse();

  inline Vector3 MprShape::BoxSupport(const Vector3& d) const
  {
    // The box support over offsets taken once: the same products and sums as a dot product of
    // each offset with d, worked out for all eight corners at once, then the same comparisons in
    // corner order, hence the same corner.
    float projection[8];
    for (int i = 0; i < 8; ++i)
      projection[i] = m_offsetX[i] * d.x + m_offsetY[i] * d.y + m_offsetZ[i] * d.z;
    int best = -1;
    float bestProjection = 0.0f;
    for (int i = 0; i < 8; ++i)
    {
      if (projection[i] > bestProjection)
      {
        bestProjection = projection[i];
        best = i;
      }
    }
    return best < 0 ? m_centre : m_corners[best];
  }

  inline Vector3 MprShape::SphereSupport(const Vector3& d) const
  {
    // SupportSphere's arithmetic on the centre and radius taken once.
    const float length = Length(d);
    if (!(length > 0.0f))
      return m_centre;
    return Add(m_centre, Scale(d, m_radius / length));
  }

  struct MprPortal
  {
    Vector3 v;
    Vector3 a[4];
    Vector3 b[4];
    Vector3 w[4];
    Vector3 c;
    bool hit = false;
    // Support evaluations made, to show that degenerate cases stay bounded.
    int supports = 0;
  };

  MprPortal MprTest(const MprShape& s0, const MprShape& s1);

  // Whether searches whose outcome is already settled may end before they have run their course
  // (with the same outcome): pairs that are clearly apart, and portal searches that have come
  // round to three points they held before. Off, every pair takes the full search: the
  // reference the shortcuts are checked against.
  bool& SeparationShortcuts();
  // Whether box-box and box-sphere pairs take a portal search built for their two shapes, whose
  // supports need no dispatch on the shape, and a sphere's supports both ways share one length
  // (with the same arithmetic, hence the same outcome). Off, every pair takes the search over
  // the general support: the reference it is checked against.
  bool& DedicatedPairSearch();

  struct MprResult
  {
    Vector3 normal;  // from S0 toward S1
    float depth;
    Vector3 pointOn0;
    Vector3 pointOn1;
  };
  MprResult MprContact(const MprPortal& portal);
}
