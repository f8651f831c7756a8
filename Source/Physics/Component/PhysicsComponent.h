#pragma once
// The component that makes a game object a rigid body. Its members describe the body a document
// asks for; the PhysicsSubSystem of the object's space builds the body when the component is
// initialised. Every frame the component copies its body's pose into the owner's Transform (or,
// for an object local to its parent, the Transform into the body) and tells the objects it
// touches that a contact started, went on or ended. Scripts reach the body through its methods;
// without a body they do nothing and return zeros.
#include <cstdint>
#include <vector>

#include "Core/Component.h"
#include "Core/ObjectHandle.h"
#include "Math/Vector3.h"
#include "Utilities/HashString.h"

namespace VEK
{
  class Collider;
  class ColliderLogic;
  class PhysicsObject;
}

namespace Glimmerfen
{
  class PhysicsSubSystem;

  class PhysicsComponent : public Component
  {
  public:
    static constexpr uint32_t kTypeCode = FourCC("phys");

    PhysicsComponent();
    // Frees the colliders and the body; a body still in a world leaves it first.
    ~PhysicsComponent() override;
    uint32_t GetTypeCode() override { return kTypeCode; }
    static void RegisterMeta(MetaData& meta);

    // ---- script methods, in their reflected order ----
    unsigned AddColliderBox(Vector3 offset, Vector3 halfExtents);
    unsigned AddColliderSphere(Vector3 offset, float radius);
    unsigned AddColliderCylinder(Vector3 offset, float radius, float height);
    void RotateCollider(unsigned index, Vector3 angles);
    unsigned GetNumCurrentCollisions();
    void AddForce(Vector3 force);
    Vector3 GetForce();
    void AddForceAtPoint(Vector3 force, Vector3 point, float scale);
    void AddVelocity(Vector3 velocity);
    void SetVelocity(Vector3 velocity);
    Vector3 GetVelocity();
    void SetFrictionCoef(float friction);
    void SetFrictionOnCollider(unsigned index, float friction);
    void SetFrictionCoefOnAllColliders(float friction);
    void SetRestitution(float restitution);
    void SetRestitutionOnCollider(unsigned index, float restitution);
    void SetAcceleration(Vector3 acceleration);
    Vector3 GetAcceleration();
    void SetAngularAcceleration(Vector3 acceleration);
    Vector3 GetAngularAcceleration();
    void AddAngularVelocity(Vector3 velocity);
    void SetAngularVelocity(Vector3 velocity);
    Vector3 GetAngularVelocity();
    void SetDamping(float damping);
    float GetDamping();
    void SetRotDamping(float damping);
    float GetRotDamping();
    void AddTorque(Vector3 torque);
    Vector3 GetTorque();
    void JoinGroup(unsigned group);
    void ColliderJoinGroup(unsigned index, unsigned group);
    // Groups are left by joining another; ghost settings live in the space's group tables.
    void LeaveGroup(unsigned) {}
    void ColliderLeaveGroup(unsigned, unsigned) {}
    void GhostGroup(unsigned, bool) {}
    void SetGhostAll(bool) {}
    void SetColliderGhostGroup(unsigned, unsigned, bool) {}
    void SetGhostException(unsigned, bool) {}
    void SetColliderGhostException(unsigned, unsigned, bool) {}
    bool IsGhost() { return m_isGhost; }
    void SetPosition(Vector3 position);
    Vector3 GetPosition();
    float GetInverseMass();
    bool IsAwake();
    Vector3 GetLastFrameAcceleration();
    void SetRotation(float x, float y, float z);
    Vector3 GetRotation();
    void SetDynamics(HashString name);
    void CanSleep(bool canSleep);
    void SetOffset(Vector3 offset) { m_offset = offset; }
    void SetRotationOffset(Vector3 offset) { m_rotOffset = offset; }
    void IsStatic(bool isStatic);

    // ---- once per frame, from the physics system ----
    void UpdateTransformFromBody();
    void SendCollisionMessages();
    bool WasTouching(ObjectHandle other, const std::vector<ObjectHandle>& previous) const;

    // ---- the body, set by the physics system ----
    VEK::PhysicsObject* GetPhysicsObject() const { return m_physicsObject; }
    PhysicsSubSystem* GetPhysicsSystem() const { return m_physicsSystem; }
    void AttachBody(VEK::PhysicsObject* object, PhysicsSubSystem* system);
    // The system forgets the component: the body stays the component's (out of any world).
    void DetachFromSystem() { m_physicsSystem = nullptr; }
    // Frees the colliders and the body, which must be out of its world.
    void ReleaseBody();
    const std::vector<ObjectHandle>& GetCurrentCollisions() const { return m_currentCollisions; }

    float m_halfExtentX = 0.0f;
    float m_halfExtentY = 0.0f;
    float m_halfExtentZ = 0.0f;
    float m_mass = 0.0f;
    Vector3 m_offset{0.0f, 0.0f, 0.0f};
    Vector3 m_rotOffset{0.0f, 0.0f, 0.0f};
    bool m_isTrigger = false;
    Vector3 m_heading{0.0f, 0.0f, 0.0f};
    Vector3 m_up{0.0f, 0.0f, 1.0f};
    Vector3 m_forward{0.0f, 1.0f, 0.0f};
    float m_height = 0.0f;
    float m_radius = 0.0f;
    bool m_isKinematic = false;
    bool m_isGhost = false;
    HashString m_initialColliderType = HashString("Box");
    bool m_isStatic = false;
    bool m_hasDebugDraw = false;
    bool m_receivesPhysicsMessages = true;

  private:
    VEK::ColliderLogic* Logic(unsigned index) const;
    // Moves a sleeping body's push or teleport into the next step.
    void WakeBody();
    void MarkTopMostForDeletion();

    std::vector<ObjectHandle> m_currentCollisions;
    VEK::PhysicsObject* m_physicsObject = nullptr;
    PhysicsSubSystem* m_physicsSystem = nullptr;
  };
}
