#include "Physics/Component/PhysicsComponent.h"

#include <cmath>
#include <limits>

#include "Core/Core.h"
#include "Core/Factory.h"
#include "Core/GameObjectComposition.h"
#include "Core/Transform.h"
#include "Math/MathUtils.h"
#include "Math/Matrix4.h"
#include "Physics/CollisionEvents.h"
#include "Physics/PhysicsAllocation.h"
#include "Physics/SubSystem/PhysicsSubSystem.h"
#include "Physics/VEK/PhysicsWorld.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    constexpr const char* kSourceName = "Physics\\Component\\PhysicsComponent";

    struct DynamicsName
    {
      const char* name;
      VEK::Dynamics code;
    };
    // Compared in this order; the first match applies.
    const DynamicsName kDynamics[] = {
        {"DISABLE_X", VEK::DISABLE_X},
        {"DISABLE_Y", VEK::DISABLE_Y},
        {"DISABLE_Z", VEK::DISABLE_Z},
        {"DISABLE_X_LINEAR", VEK::DISABLE_X_LINEAR},
        {"DISABLE_Y_LINEAR", VEK::DISABLE_Y_LINEAR},
        {"DISABLE_Z_LINEAR", VEK::DISABLE_Z_LINEAR},
        {"DISABLE_XY_ROTATIONAL", VEK::DISABLE_XY_ROTATIONAL},
        {"DISABLE_YZ_ROTATIONAL", VEK::DISABLE_YZ_ROTATIONAL},
        {"DISABLE_XZ_ROTATIONAL", VEK::DISABLE_XZ_ROTATIONAL},
        {"DISABLE_ROTATIONAL", VEK::DISABLE_ROTATIONAL},
        {"DISABLE_LINEAR", VEK::DISABLE_LINEAR},
        {"ENABLE_ALL_DYNAMICS", VEK::ENABLE_ALL_DYNAMICS},
    };

    constexpr float kPi = 3.1415927f;
    constexpr float kFloor = -1000.0f;

    Matrix4 TranslationMatrix(const Vector3& t)
    {
      Matrix4 m;
      m.m[3] = t.x;
      m.m[7] = t.y;
      m.m[11] = t.z;
      return m;
    }

    // For the error-context line: a coordinate as an integer, 0 when it has none.
    int Truncated(float value)
    {
      if (!(std::fabs(value) < 2.0e9f))
        return 0;
      return static_cast<int>(value);
    }

    // The rotation part of a row-major matrix as (x, y, z, w): from the trace when it is
    // positive, else from the largest diagonal element.
    VEK::Quaternion QuaternionFromMatrix(const Matrix4& m)
    {
      auto e = [&m](int r, int c) { return m.m[4 * r + c]; };
      VEK::Quaternion q;
      const float trace = e(0, 0) + e(1, 1) + e(2, 2);
      if (trace > 0.0f)
      {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (e(2, 1) - e(1, 2)) / s;
        q.y = (e(0, 2) - e(2, 0)) / s;
        q.z = (e(1, 0) - e(0, 1)) / s;
      }
      else if (e(0, 0) > e(1, 1) && e(0, 0) > e(2, 2))
      {
        const float s = std::sqrt(1.0f + e(0, 0) - e(1, 1) - e(2, 2)) * 2.0f;
        q.w = (e(2, 1) - e(1, 2)) / s;
        q.x = 0.25f * s;
        q.y = (e(0, 1) + e(1, 0)) / s;
        q.z = (e(0, 2) + e(2, 0)) / s;
      }
      else if (e(1, 1) > e(2, 2))
      {
        const float s = std::sqrt(1.0f + e(1, 1) - e(0, 0) - e(2, 2)) * 2.0f;
        q.w = (e(0, 2) - e(2, 0)) / s;
        q.x = (e(0, 1) + e(1, 0)) / s;
        q.y = 0.25f * s;
        q.z = (e(1, 2) + e(2, 1)) / s;
      }
      else
      {
        const float s = std::sqrt(1.0f + e(2, 2) - e(0, 0) - e(1, 1)) * 2.0f;
        q.w = (e(1, 0) - e(0, 1)) / s;
        q.x = (e(0, 2) + e(2, 0)) / s;
        q.y = (e(1, 2) + e(2, 1)) / s;
        q.z = 0.25f * s;
      }
      return q;
    }

    // Interned once: every touching pair sends one of these each frame.
    const HashString& StartedName()
    {
      static const HashString name("CollisionStarted");
      return name;
    }
    const HashString& PersistedName()
    {
      static const HashString name("CollisionPersisted");
      return name;
    }
    const HashString& EndedName()
    {
      static const HashString name("CollisionEnded");
      return name;
    }

    template <typename Event>
    void SendTo(ObjectHandle receiver, const HashString& name, ObjectHandle sender)
    {
      Object* object = receiver.Get();
      if (!object)
        return;
      Event event(sender);
      object->DispatchEvent(name, &event, 0.0f);
    }

    bool AcceptsPersisted(ObjectHandle receiver)
    {
      Object* object = receiver.Get();
      GameObjectComposition* goc = object ? dynamic_cast<GameObjectComposition*>(object) : nullptr;
      PhysicsComponent* physics = goc ? goc->FindComponent<PhysicsComponent>() : nullptr;
      return !physics || physics->m_receivesPhysicsMessages;
    }
  }

  PhysicsComponent::PhysicsComponent() { SetMeta(MetaType<PhysicsComponent>::Get()); }

  PhysicsComponent::~PhysicsComponent()
  {
    if (!m_physicsObject)
      return;
    if (m_physicsSystem)
      m_physicsSystem->Forget(*this);
    ReleaseBody();
  }

  void PhysicsComponent::AttachBody(VEK::PhysicsObject* object, PhysicsSubSystem* system)
  {
    m_physicsObject = object;
    m_physicsSystem = system;
  }

  void PhysicsComponent::ReleaseBody()
  {
    if (!m_physicsObject)
      return;
    for (VEK::Collider* collider : m_physicsObject->m_colliders)
      GF_DELETE(collider);
    m_physicsObject->m_colliders.clear();
    VEK::PhysicsWorld::ReleaseObject(m_physicsObject);
    m_physicsObject = nullptr;
  }

  VEK::ColliderLogic* PhysicsComponent::Logic(unsigned index) const
  {
    if (!m_physicsObject || index >= m_physicsObject->ColliderCount())
      return nullptr;
    return m_physicsObject->GetLogic(index);
  }

  void PhysicsComponent::WakeBody() { m_physicsObject->m_body.Wake(); }

  // ---- colliders ----

  unsigned PhysicsComponent::AddColliderBox(Vector3 offset, Vector3 halfExtents)
  {
    if (!m_physicsObject)
      return 0;
    Transform* transform = GetTransform();
    const float s = transform ? transform->GetScale() : 1.0f;
    const Vector3 scale(transform ? transform->GetScaleX() * s : 1.0f, transform ? transform->GetScaleY() * s : 1.0f,
                        transform ? transform->GetScaleZ() * s : 1.0f);
    VEK::Collider* box =
        NewTagged<VEK::Box>(kSourceName, 185, halfExtents.x * scale.x, halfExtents.y * scale.y, halfExtents.z * scale.z);
    box->m_offset = TranslationMatrix(VEK::MulEach(offset, scale));
    m_physicsObject->AddCollider(box);
    return static_cast<unsigned>(m_physicsObject->ColliderCount() - 1);
  }

  unsigned PhysicsComponent::AddColliderSphere(Vector3 offset, float radius)
  {
    if (!m_physicsObject)
      return 0;
    VEK::Collider* sphere = NewTagged<VEK::Sphere>(kSourceName, 200, radius);
    sphere->m_offset = TranslationMatrix(offset);
    m_physicsObject->AddCollider(sphere);
    return static_cast<unsigned>(m_physicsObject->ColliderCount() - 1);
  }

  unsigned PhysicsComponent::AddColliderCylinder(Vector3 offset, float radius, float height)
  {
    if (!m_physicsObject)
      return 0;
    VEK::Collider* cylinder = NewTagged<VEK::Cylinder>(kSourceName, 165, radius, height);
    cylinder->m_offset = TranslationMatrix(offset);
    m_physicsObject->AddCollider(cylinder);
    return static_cast<unsigned>(m_physicsObject->ColliderCount() - 1);
  }

  void PhysicsComponent::RotateCollider(unsigned index, Vector3 angles)
  {
    if (!m_physicsObject || index >= m_physicsObject->ColliderCount())
      return;
    VEK::Collider* collider = m_physicsObject->GetCollider(index);
    collider->m_offset = collider->m_offset * Matrix4::FromEuler(angles.x, angles.y, angles.z);
  }

  unsigned PhysicsComponent::GetNumCurrentCollisions() { return static_cast<unsigned>(m_currentCollisions.size()); }

  // ---- forces and motion ----

  void PhysicsComponent::AddForce(Vector3 force)
  {
    if (!m_physicsObject)
      return;
    m_physicsObject->m_body.m_force = VEK::Add(m_physicsObject->m_body.m_force, force);
    WakeBody();
  }

  Vector3 PhysicsComponent::GetForce() { return m_physicsObject ? m_physicsObject->m_body.m_force : VEK::Zero3(); }

  void PhysicsComponent::AddForceAtPoint(Vector3 force, Vector3 point, float scale)
  {
    if (!m_physicsObject)
      return;
    m_physicsObject->m_body.AddForceAtPoint(force, point, scale);
    WakeBody();
  }

  void PhysicsComponent::AddVelocity(Vector3 velocity)
  {
    if (!m_physicsObject)
      return;
    m_physicsObject->m_body.m_velocity = VEK::Add(m_physicsObject->m_body.m_velocity, velocity);
    WakeBody();
  }

  void PhysicsComponent::SetVelocity(Vector3 velocity)
  {
    if (!m_physicsObject)
      return;
    m_physicsObject->m_body.m_velocity = velocity;
    WakeBody();
  }

  Vector3 PhysicsComponent::GetVelocity() { return m_physicsObject ? m_physicsObject->m_body.m_velocity : VEK::Zero3(); }

  void PhysicsComponent::SetFrictionCoef(float friction) { SetFrictionOnCollider(0, friction); }

  void PhysicsComponent::SetFrictionOnCollider(unsigned index, float friction)
  {
    if (VEK::ColliderLogic* logic = Logic(index))
      logic->m_friction = friction;
  }

  void PhysicsComponent::SetFrictionCoefOnAllColliders(float friction)
  {
    if (!m_physicsObject)
      return;
    for (auto& logic : m_physicsObject->m_logics)
      logic->m_friction = friction;
  }

  void PhysicsComponent::SetRestitution(float restitution) { SetRestitutionOnCollider(0, restitution); }

  void PhysicsComponent::SetRestitutionOnCollider(unsigned index, float restitution)
  {
    if (VEK::ColliderLogic* logic = Logic(index))
      logic->m_restitution = restitution;
  }

  void PhysicsComponent::SetAcceleration(Vector3 acceleration)
  {
    if (m_physicsObject)
      m_physicsObject->m_body.m_acceleration = acceleration;
  }

  Vector3 PhysicsComponent::GetAcceleration()
  {
    return m_physicsObject ? m_physicsObject->m_body.m_acceleration : VEK::Zero3();
  }

  void PhysicsComponent::SetAngularAcceleration(Vector3 acceleration)
  {
    if (m_physicsObject)
      m_physicsObject->m_body.m_angularAcceleration = acceleration;
  }

  Vector3 PhysicsComponent::GetAngularAcceleration()
  {
    return m_physicsObject ? m_physicsObject->m_body.m_angularAcceleration : VEK::Zero3();
  }

  void PhysicsComponent::AddAngularVelocity(Vector3 velocity)
  {
    if (!m_physicsObject)
      return;
    m_physicsObject->m_body.m_angularVelocity = VEK::Add(m_physicsObject->m_body.m_angularVelocity, velocity);
    WakeBody();
  }

  void PhysicsComponent::SetAngularVelocity(Vector3 velocity)
  {
    if (!m_physicsObject)
      return;
    m_physicsObject->m_body.m_angularVelocity = velocity;
    WakeBody();
  }

  Vector3 PhysicsComponent::GetAngularVelocity()
  {
    return m_physicsObject ? m_physicsObject->m_body.m_angularVelocity : VEK::Zero3();
  }

  void PhysicsComponent::SetDamping(float damping)
  {
    if (m_physicsObject)
      m_physicsObject->m_body.m_linearDamping = damping;
  }

  float PhysicsComponent::GetDamping() { return m_physicsObject ? m_physicsObject->m_body.m_linearDamping : 0.0f; }

  void PhysicsComponent::SetRotDamping(float damping)
  {
    if (m_physicsObject)
      m_physicsObject->m_body.m_angularDamping = damping;
  }

  float PhysicsComponent::GetRotDamping() { return m_physicsObject ? m_physicsObject->m_body.m_angularDamping : 0.0f; }

  void PhysicsComponent::AddTorque(Vector3 torque)
  {
    if (!m_physicsObject)
      return;
    m_physicsObject->m_body.m_torque = VEK::Add(m_physicsObject->m_body.m_torque, torque);
    WakeBody();
  }

  Vector3 PhysicsComponent::GetTorque() { return m_physicsObject ? m_physicsObject->m_body.m_torque : VEK::Zero3(); }

  // ---- groups ----

  void PhysicsComponent::JoinGroup(unsigned group)
  {
    if (!m_physicsObject)
      return;
    for (auto& logic : m_physicsObject->m_logics)
      logic->SetGroup(group);
  }

  void PhysicsComponent::ColliderJoinGroup(unsigned index, unsigned group)
  {
    if (VEK::ColliderLogic* logic = Logic(index))
      logic->SetGroup(group);
  }

  // ---- pose ----

  void PhysicsComponent::SetPosition(Vector3 position)
  {
    if (!m_physicsObject)
      return;
    VEK::RigidBody& body = m_physicsObject->m_body;
    body.m_position = position;
    VEK::SetEl(body.m_transform, 0, 3, position.x);
    VEK::SetEl(body.m_transform, 1, 3, position.y);
    VEK::SetEl(body.m_transform, 2, 3, position.z);
    // A sleeping body moved to a new place must not hang there asleep.
    WakeBody();
  }

  Vector3 PhysicsComponent::GetPosition() { return m_physicsObject ? m_physicsObject->m_body.m_position : VEK::Zero3(); }

  float PhysicsComponent::GetInverseMass() { return m_physicsObject ? m_physicsObject->m_body.m_inverseMass : 0.0f; }

  bool PhysicsComponent::IsAwake() { return m_physicsObject && m_physicsObject->m_body.m_isAwake; }

  Vector3 PhysicsComponent::GetLastFrameAcceleration()
  {
    return m_physicsObject ? m_physicsObject->m_body.m_lastFrameAcceleration : VEK::Zero3();
  }

  void PhysicsComponent::SetRotation(float x, float y, float z)
  {
    if (!m_physicsObject)
      return;
    const std::array<float, 4> q = Utils::EulerToQuat(x, y, z);
    VEK::Quaternion& o = m_physicsObject->m_body.m_orientation;
    o.x = q[0];
    o.y = q[1];
    o.z = q[2];
    o.w = q[3];
    WakeBody();
  }

  Vector3 PhysicsComponent::GetRotation()
  {
    if (!m_physicsObject)
      return VEK::Zero3();
    const VEK::Quaternion& o = m_physicsObject->m_body.m_orientation;
    const float q[4] = {o.x, o.y, o.z, o.w};
    float x = 0.0f, y = 0.0f, z = 0.0f;
    Utils::QuatToEuler(q, x, y, z);
    return VEK::Vec(x, y, z);
  }

  void PhysicsComponent::SetDynamics(HashString name)
  {
    if (!m_physicsObject)
      return;
    for (const DynamicsName& entry : kDynamics)
    {
      if (name == HashString(entry.name))
      {
        m_physicsObject->SetDynamics(entry.code);
        return;
      }
    }
    if (ReportError(kError, "Glimmerfen::PhysicsComponent::SetDynamics", kSourceName, 498, "Dynamic %s is not valid",
                    name.GetCString() ? name.GetCString() : ""))
      BreakIntoDebugger();
    RunAfterErrorCallback();
  }

  void PhysicsComponent::CanSleep(bool canSleep)
  {
    if (m_physicsObject)
      m_physicsObject->m_body.m_canSleep = canSleep;
  }

  void PhysicsComponent::IsStatic(bool isStatic)
  {
    if (m_physicsObject)
      m_physicsObject->m_body.SetStatic(isStatic);
  }

  // ---- per frame ----

  void PhysicsComponent::UpdateTransformFromBody()
  {
    Transform* transform = m_physicsObject ? GetTransform() : nullptr;
    if (!transform)
      return;
    const Vector3 p = transform->GetWorldPosition();
    GF_ERROR_CONTEXT("Update Transform Component at [%d,%d,%d].", Truncated(p.x), Truncated(p.y), Truncated(p.z));
    VEK::RigidBody& body = m_physicsObject->m_body;
    float z = p.z;
    if (transform->m_isLocalToParent)
    {
      body.m_orientation = QuaternionFromMatrix(transform->GetMatrixNoScale());
      body.m_position = p;
      VEK::SetEl(body.m_transform, 0, 3, p.x);
      VEK::SetEl(body.m_transform, 1, 3, p.y);
      VEK::SetEl(body.m_transform, 2, 3, p.z);
    }
    else if (m_isStatic)
      return;
    else
    {
      try
      {
        ExceptionModeGuard exceptions;
        const VEK::Quaternion& o = body.m_orientation;
        const float q[4] = {o.x, o.y, o.z, o.w};
        float ax = 0.0f, ay = 0.0f, az = 0.0f;
        Utils::QuatToEuler(q, ax, ay, az);
        const Vector3 position = VEK::Add(body.m_position, VEK::Translation(m_physicsObject->GetCollider(0)->m_offset));
        // A body that has lost its position is dropped like one that fell out of the world,
        // rather than handing a broken pose to its object.
        if (!VEK::IsFinite(position))
          z = kFloor - 1.0f;
        else
        {
          transform->SetRotationX(ax);
          transform->SetRotationY(ay + kPi);
          transform->SetRotationZ(az);
          transform->SetTranslation(position);
        }
      }
      catch (const Error::ErrorLogger::EL_Exception&)
      {
        z = kFloor - 1.0f;
      }
    }
    if (z < kFloor || !std::isfinite(z))
      MarkTopMostForDeletion();
  }

  void PhysicsComponent::MarkTopMostForDeletion()
  {
    ObjectHandle top = GetParent();
    for (Object* object = top.Get(); object; object = top.Get())
    {
      const ObjectHandle next = object->GetParent();
      if (!next.IsValid())
        break;
      top = next;
    }
    if (Factory* factory = Core::GetSuperSystem<Factory>())
      factory->MarkGocForDeletion(top);
  }

  bool PhysicsComponent::WasTouching(ObjectHandle other, const std::vector<ObjectHandle>& previous) const
  {
    for (const ObjectHandle& entry : previous)
      if (entry == other)
        return true;
    return false;
  }

  void PhysicsComponent::SendCollisionMessages()
  {
    GF_ERROR_CONTEXT("Sending Collision Messages");
    PhysicsSubSystem* system = m_physicsSystem;
    if (!m_physicsObject || !system)
      return;
    // Copied first: handlers may add colliders to this object or change its groups.
    std::vector<VEK::PhysicsObject*> others;
    for (const auto& logic : m_physicsObject->m_logics)
      for (const VEK::CollisionRecord& record : logic->m_collisions)
        others.push_back(record.m_otherObject);
    std::vector<ObjectHandle> previous;
    for (const ObjectHandle& handle : m_currentCollisions)
      if (handle.IsValid())
        previous.push_back(handle);
    m_currentCollisions.clear();

    const ObjectHandle self = GetParent();
    for (VEK::PhysicsObject* other : others)
    {
      const ObjectHandle handle = system->GetOwnerHandle(other);
      if (!handle.IsValid())
        continue;
      m_currentCollisions.push_back(handle);
      if (WasTouching(handle, previous))
      {
        if (AcceptsPersisted(handle))
          SendTo<CollisionPersistedEvent>(handle, PersistedName(), self);
      }
      else
        SendTo<CollisionStartedEvent>(handle, StartedName(), self);
    }
    for (const ObjectHandle& handle : previous)
      if (!WasTouching(handle, m_currentCollisions))
        SendTo<CollisionEndedEvent>(handle, EndedName(), self);
  }
}
