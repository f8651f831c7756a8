#pragma once
// Collision shapes. The type codes are chosen so that the sum of two codes names the pair.
#include <memory>

#include "Physics/VEK/VekMath.h"

namespace VEK
{
  enum ColliderType : int
  {
    kSphere = 1,
    kBox = 8,
    kCylinder = 0x8000,
  };

  struct PreparedShape;

  class Collider
  {
  public:
    virtual ~Collider();
    // Sphere and cylinder: (radius, height or 0, 0). Box: its first corner, followed by the others.
    virtual const float* GetShapeData() const = 0;
    virtual int GetPointCount() const = 0;

    int m_type;
    // Half-size of the cube around the world centre, the same in x, y and z (exported).
    Vector3 m_boundingHalfSize;
    float m_volume;
    Matrix4 m_offset;
    // The distance from the centre to the farthest point of the shape. The overlap pre-test
    // uses it instead of the exported half-size, which for a box is only the face diagonal
    // and lets a turned box's corner reach past it.
    float m_reach;
    // The narrow phase's shape (Mpr.h) as last prepared, for the body transform and offset it
    // was prepared at: a body tested against several others in a step is prepared once. (A
    // shape's own dimensions are fixed when it is made.)
    mutable std::unique_ptr<PreparedShape> m_prepared;

  protected:
    Collider(int type, float boundingHalfSize, float volume, float reach);
  };

  class Sphere : public Collider
  {
  public:
    explicit Sphere(float radius);
    const float* GetShapeData() const override { return m_shape; }
    int GetPointCount() const override { return 1; }
    float Radius() const { return m_shape[0]; }

    float m_shape[3];
  };

  class Box : public Collider
  {
  public:
    Box(float a, float b, float c);
    const float* GetShapeData() const override { return &m_corners[0].x; }
    int GetPointCount() const override { return 8; }

    float m_halfExtents[3];
    Vector3 m_corners[8];
    Vector3 m_directions[18];
    Vector3 m_referencePoints[18];
  };

  class Cylinder : public Collider
  {
  public:
    Cylinder(float radius, float height);
    const float* GetShapeData() const override { return m_shape; }
    int GetPointCount() const override { return 1; }
    float Radius() const { return m_shape[0]; }
    // Half the length: the shape reaches from local y = -height to +height.
    float Height() const { return m_shape[1]; }

    float m_shape[3];
  };

  // A collider's world matrix: body transform * offset. Its translation is the world centre.
  inline Matrix4 ColliderWorld(const Matrix4& bodyTransform, const Collider& collider)
  {
    return MatMul(bodyTransform, collider.m_offset);
  }
  inline Vector3 ColliderCentre(const Matrix4& bodyTransform, const Collider& collider)
  {
    return TransformPoint(bodyTransform, Translation(collider.m_offset));
  }

  // Support mappings: the farthest point of the shape in the world direction d, given the
  // collider's world matrix. A zero direction yields the world centre.
  Vector3 SupportBox(const Box& box, const Matrix4& world, const Vector3& d);
  Vector3 SupportSphere(const Sphere& sphere, const Matrix4& world, const Vector3& d);
  Vector3 SupportCylinder(const Cylinder& cylinder, const Matrix4& world, const Vector3& d);

  // The same mappings from parts prepared once per shape: a box's world corners, a cylinder's
  // inverse rotation.
  Vector3 SupportCorners(const Vector3 (&worldCorners)[8], const Vector3& centre, const Vector3& d);
  Vector3 SupportCylinder(const Cylinder& cylinder, const Matrix4& world, const Matrix4& inverse, const Vector3& d);
}
