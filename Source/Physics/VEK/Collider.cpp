/*
 * Builds the sphere, box and cylinder shapes and finds the farthest point of each along a world
 * direction. The constructors work out bound, volume and reach once; the support functions read
 * the stored dimensions together with the caller's world matrix and change nothing in the shape.
 * SupportBox hands its transformed corners to SupportCorners, and the shorter SupportCylinder
 * hands its computed inverse to the longer one, so a caller holding prepared parts can enter there
 * directly.
 */
#include "Physics/VEK/Collider.h"

#include <algorithm>

#include "Physics/VEK/Mpr.h"

namespace VEK
{
  Collider::Collider(int type, float boundingHalfSize, float volume, float reach)
    : m_type(type),
      m_boundingHalfSize(Vec(boundingHalfSize, boundingHalfSize, boundingHalfSize)),
      m_volume(volume),
      m_offset(),
      m_reach(reach)
  {
  }

  Collider::~Collider() = default;

  Sphere::Sphere(float radius)
    : Collider(kSphere, radius, 4.188790446185777f * radius * radius * radius, std::fabs(radius)),
      m_shape{radius, 0.0f, 0.0f}
  {
  }

  namespace
  {
    float BoxBound(float a, float b, float c)
    {
      // The largest of the three face diagonals, so the smallest extent drops out: half extents 3,
      // 4 and 12 give the root of 160, about 12.65, while the box's reach is 13.
      return std::sqrt(std::max({a * a + b * b, a * a + c * c, b * b + c * c}));
    }
  }

  Box::Box(float a, float b, float c)
    : Collider(kBox, BoxBound(a, b, c), 8.0f * a * b * c, std::sqrt(a * a + b * b + c * c)),
      m_halfExtents{a, b, c}
  {
    const Vector3 corners[8] = {Vec(-a, -b, -c), Vec(-a, -b, c), Vec(-a, b, -c), Vec(-a, b, c),
                                Vec(a, -b, -c),  Vec(a, -b, c),  Vec(a, b, -c),  Vec(a, b, c)};
    std::copy(corners, corners + 8, m_corners);
    const float s = 1.0f / static_cast<float>(std::sqrt(2.0));
    const Vector3 directions[18] = {
        Vec(1, 0, 0),   Vec(0, 1, 0),   Vec(0, 0, 1),   Vec(-1, 0, 0),  Vec(0, -1, 0),  Vec(0, 0, -1),
        Vec(-s, -s, 0), Vec(-s, 0, s),  Vec(-s, s, 0),  Vec(-s, 0, -s), Vec(s, -s, 0),  Vec(s, 0, s),
        Vec(s, s, 0),   Vec(s, 0, -s),  Vec(0, -s, -s), Vec(0, -s, s),  Vec(0, s, s),   Vec(0, s, -s)};
    std::copy(directions, directions + 18, m_directions);
    // Entry i is a corner on the face or edge that direction i points to, so both tables must keep
    // the same order.
    const Vector3 references[18] = {
        Vec(a, -b, -c),  Vec(-a, b, -c),  Vec(-a, -b, c),  Vec(-a, -b, -c), Vec(-a, -b, -c), Vec(-a, -b, -c),
        Vec(-a, -b, -c), Vec(-a, -b, c),  Vec(-a, b, -c),  Vec(-a, -b, -c), Vec(a, -b, -c),  Vec(a, -b, c),
        Vec(a, b, -c),   Vec(a, -b, -c),  Vec(-a, -b, -c), Vec(-a, -b, c),  Vec(-a, b, c),   Vec(-a, b, -c)};
    std::copy(references, references + 18, m_referencePoints);
  }

  Cylinder::Cylinder(float radius, float height)
    : Collider(kCylinder, std::sqrt(height * height + radius * radius), 3.1415927f * radius * radius * height,
               std::sqrt(height * height + radius * radius)),
      m_shape{radius, height, 0.0f}
  {
  }

  Vector3 SupportCorners(const Vector3 (&worldCorners)[8], const Vector3& centre, const Vector3& d)
  {
    // Starting from the centre keeps the result defined for a zero direction or a flat box.
    Vector3 best = centre;
    float bestProjection = 0.0f;
    for (const Vector3& p : worldCorners)
    {
      const float projection = Dot(Sub(p, centre), d);
      // Strictly greater, so among tied corners the earliest wins, and a not-a-number projection
      // is never taken.
      if (projection > bestProjection)
      {
        bestProjection = projection;
        best = p;
      }
    }
    return best;
  }

  Vector3 SupportBox(const Box& box, const Matrix4& world, const Vector3& d)
  {
    Vector3 corners[8];
    for (int i = 0; i < 8; ++i)
      corners[i] = TransformPoint(world, box.m_corners[i]);
    return SupportCorners(corners, Translation(world), d);
  }

  Vector3 SupportSphere(const Sphere& sphere, const Matrix4& world, const Vector3& d)
  {
    const Vector3 centre = Translation(world);
    const float length = Length(d);
    // Written negated so that a not-a-number length also returns the centre.
    if (!(length > 0.0f))
      return centre;
    // One factor both normalises and scales: radius 2 and d = (0, 3, 4) give 2 / 5, an offset of
    // (0, 1.2, 1.6).
    return Add(centre, Scale(d, sphere.Radius() / length));
  }

  Vector3 SupportCylinder(const Cylinder& cylinder, const Matrix4& world, const Vector3& d)
  {
    Matrix4 inverse;
    if (!Inverse3(world, inverse))
      return Translation(world);
    return SupportCylinder(cylinder, world, inverse, d);
  }

  Vector3 SupportCylinder(const Cylinder& cylinder, const Matrix4& world, const Matrix4& inverse, const Vector3& d)
  {
    // Normalised again after the rotation, because the tests below compare l.y with exactly 1 and
    // -1.
    const Vector3 l = Normalized(Rotate3(inverse, Normalized(d)));
    if (IsZero(l))
      return Translation(world);
    const float r = cylinder.Radius();
    const float h = cylinder.Height();
    Vector3 local;
    if (l.y == 1.0f)
      local = Vec(0.0f, h, 0.0f);
    else if (l.y == -1.0f)
      local = Vec(0.0f, -h, 0.0f);
    else
    {
      // A direction square to the axis picks the middle of the side, not a rim; otherwise r = 2, h
      // = 5 and l = (0.6, 0.8, 0) give (2, 5, 0).
      const float y = std::fabs(l.y) < 1e-8f ? 0.0f : (l.y > 0.0f ? h : -h);
      const float sigma = std::sqrt(l.x * l.x + l.z * l.z);
      // A direction that rounds to the axis without reaching it exactly would divide 0 by 0.
      if (sigma < 1e-12f)
        local = Vec(0.0f, y, 0.0f);
      else
        local = Vec(r * l.x / sigma, y, r * l.z / sigma);
    }
    return TransformPoint(world, local);
  }
}
