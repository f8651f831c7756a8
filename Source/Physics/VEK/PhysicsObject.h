#pragma once
// One simulated object: its rigid body, its colliders and one logic record per collider.
#include <memory>
#include <vector>

#include "Physics/VEK/Collider.h"
#include "Physics/VEK/ColliderLogic.h"
#include "Physics/VEK/RestWatch.h"
#include "Physics/VEK/RigidBody.h"

namespace VEK
{
  class PhysicsWorld;

  // Motion-lock codes: values, not bits; each call applies one code and only code 0 undoes them.
  enum Dynamics : int
  {
    ENABLE_ALL_DYNAMICS = 0,
    DISABLE_X = 1,
    DISABLE_Y = 2,
    DISABLE_Z = 3,
    DISABLE_LINEAR = 4,
    DISABLE_X_LINEAR = 5,
    DISABLE_Y_LINEAR = 6,
    DISABLE_Z_LINEAR = 7,
    DISABLE_ROTATIONAL = 8,
    DISABLE_XY_ROTATIONAL = 9,
    DISABLE_YZ_ROTATIONAL = 10,
    DISABLE_XZ_ROTATIONAL = 11,
  };

  class PhysicsObject
  {
  public:
    PhysicsObject(PhysicsWorld* world, const Vector3& position, float mass, Collider* firstCollider);
    PhysicsObject(const PhysicsObject&) = delete;
    PhysicsObject& operator=(const PhysicsObject&) = delete;

    // Appends the collider with a default logic record; the inertia is not recomputed.
    void AddCollider(Collider* collider);
    void ComputeInertia();
    void SetDynamics(int code);

    std::size_t ColliderCount() const { return m_colliders.size(); }
    Collider* GetCollider(std::size_t index) const { return m_colliders[index]; }
    ColliderLogic* GetLogic(std::size_t index) const { return m_logics[index].get(); }

    PhysicsWorld* m_world;
    RigidBody m_body;
    // Colliders are owned by whoever created them; logic records by the object.
    std::vector<Collider*> m_colliders;
    std::vector<std::unique_ptr<ColliderLogic>> m_logics;
    RestWatch m_rest;
  };
}
