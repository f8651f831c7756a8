/*
 * Builds an object from a body and its colliders, derives the body-space inverse inertia from the
 * collider shapes, and locks chosen motions by zeroing inverse mass or inertia terms. The locks
 * are written straight into the tensor ComputeInertia fills, so calling it again wipes the
 * rotational ones but leaves the per-axis masses alone. For a movable body it leaves the
 * world-space tensor untouched; SetDynamics refreshes that afterwards.
 */
#include "Physics/VEK/PhysicsObject.h"

#include "Utilities/ErrorReport.h"

namespace VEK
{
  PhysicsObject::PhysicsObject(PhysicsWorld* world, const Vector3& position, float mass, Collider* firstCollider)
    : m_world(world), m_body(position, mass)
  {
    AddCollider(firstCollider);
  }

  void PhysicsObject::AddCollider(Collider* collider)
  {
    if (!collider)
    {
      GF_WARNING("VEK::PhysicsObject::AddCollider", "No collider given; the object keeps its %u colliders",
                 static_cast<unsigned>(m_colliders.size()));
      return;
    }
    // Both lists grow together, so one index names a collider and its logic record.
    m_colliders.push_back(collider);
    m_logics.push_back(std::make_unique<ColliderLogic>());
  }

  namespace
  {
    // The diagonal body-space inertia of one collider; false for shapes that add nothing.
    bool DiagonalInertia(const Collider& collider, float mass, float diag[3])
    {
      switch (collider.m_type)
      {
      case kSphere:
      {
        const float r = static_cast<const Sphere&>(collider).Radius();
        diag[0] = diag[1] = diag[2] = 0.4f * mass * r * r;
        return true;
      }
      case kBox:
      {
        const Box& box = static_cast<const Box&>(collider);
        // Full edge lengths: half extents 0.5, 1, 1.5 give 1, 2, 3, and mass 12 then gives the
        // diagonal 13, 10, 5.
        const float a2 = 2.0f * box.m_halfExtents[0], b2 = 2.0f * box.m_halfExtents[1], c2 = 2.0f * box.m_halfExtents[2];
        diag[0] = mass / 12.0f * (b2 * b2 + c2 * c2);
        diag[1] = mass / 12.0f * (a2 * a2 + c2 * c2);
        diag[2] = mass / 12.0f * (a2 * a2 + b2 * b2);
        return true;
      }
      case kCylinder:
      {
        const Cylinder& cylinder = static_cast<const Cylinder&>(collider);
        const float r = cylinder.Radius(), h = cylinder.Height();
        // The cylinder's axis is local z: mass 12, radius 1 and height 3 give 12 across it and 6
        // about it.
        diag[0] = diag[1] = mass / 12.0f * (3.0f * r * r + h * h);
        diag[2] = mass / 2.0f * r * r;
        return true;
      }
      default:
        return false;
      }
    }
  }

  void PhysicsObject::ComputeInertia()
  {
    RigidBody& body = m_body;
    if (body.IsImmovable())
    {
      body.m_inverseInertiaTensor = ZeroMatrix();
      body.m_inverseWorldInertiaTensor = ZeroMatrix();
      return;
    }
    const float mass = 1.0f / body.m_inverseMass;
    Matrix4 tensor;
    for (const Collider* collider : m_colliders)
    {
      float diag[3];
      // diag is unset when the shape adds nothing, so it must not be read.
      if (!DiagonalInertia(*collider, mass, diag))
        continue;
      Matrix4 d;
      SetEl(d, 0, 0, diag[0]);
      SetEl(d, 1, 1, diag[1]);
      SetEl(d, 2, 2, diag[2]);
      tensor = MatMul(tensor, d);
    }
    Matrix4 inverse;
    body.m_inverseInertiaTensor = Inverse3(tensor, inverse) ? inverse : tensor;
  }

  void PhysicsObject::SetDynamics(int code)
  {
    RigidBody& body = m_body;
    Matrix4& inertia = body.m_inverseInertiaTensor;
    switch (code)
    {
    case ENABLE_ALL_DYNAMICS:
      body.m_axisInverseMass = Vec(body.m_inverseMass, body.m_inverseMass, body.m_inverseMass);
      // Rebuilding from the colliders undoes the rotational locks, and takes in colliders added
      // since the last computation.
      ComputeInertia();
      break;
    case DISABLE_X:
      // Besides travel along x, this stops turning about body y and z; turning about x stays free.
      body.m_axisInverseMass.x = 0.0f;
      SetEl(inertia, 1, 1, 0.0f);
      SetEl(inertia, 2, 2, 0.0f);
      break;
    case DISABLE_Y:
      body.m_axisInverseMass.y = 0.0f;
      SetEl(inertia, 0, 0, 0.0f);
      SetEl(inertia, 2, 2, 0.0f);
      break;
    case DISABLE_Z:
      body.m_axisInverseMass.z = 0.0f;
      SetEl(inertia, 0, 0, 0.0f);
      SetEl(inertia, 1, 1, 0.0f);
      break;
    case DISABLE_LINEAR:
      body.m_axisInverseMass = Zero3();
      // Purely linear locks leave the inertia as it was, so they skip the world tensor update
      // below.
      return;
    case DISABLE_X_LINEAR:
      body.m_axisInverseMass.x = 0.0f;
      return;
    case DISABLE_Y_LINEAR:
      body.m_axisInverseMass.y = 0.0f;
      return;
    case DISABLE_Z_LINEAR:
      body.m_axisInverseMass.z = 0.0f;
      return;
    case DISABLE_ROTATIONAL:
      SetEl(inertia, 0, 0, 0.0f);
      SetEl(inertia, 1, 1, 0.0f);
      SetEl(inertia, 2, 2, 0.0f);
      SetEl(inertia, 3, 3, 0.0f);
      break;
    case DISABLE_XY_ROTATIONAL:
      SetEl(inertia, 0, 0, 0.0f);
      SetEl(inertia, 1, 1, 0.0f);
      break;
    case DISABLE_YZ_ROTATIONAL:
      SetEl(inertia, 1, 1, 0.0f);
      SetEl(inertia, 2, 2, 0.0f);
      break;
    case DISABLE_XZ_ROTATIONAL:
      SetEl(inertia, 0, 0, 0.0f);
      SetEl(inertia, 2, 2, 0.0f);
      break;
    default:
      return;
    }
    // Carries the edited body-space tensor into the world-space one.
    body.UpdateWorldInertia();
  }
}
