/*
 * Describes the physics events, the physics system and the component to the reflection layer, so
 * that they can be reached by name. Each registration is one chain that names the base class, adds
 * fields or methods and ends with Register(). The five events share a helper for their common
 * start. The compiler checks the member pointers but not the quoted names, so a rename has to
 * change both, or a lookup by the new name finds nothing.
 */
#include "Core/ComponentProperty.h"
#include "Core/GameObjectComposition.h"
#include "Meta/TypeBuilder.h"
#include "Physics/CollisionEvents.h"
#include "Physics/Component/PhysicsComponent.h"
#include "Physics/SubSystem/PhysicsSubSystem.h"

namespace Glimmerfen
{
  namespace
  {
    // Gives the part of the description that all five events share, still unregistered. The caller
    // adds its field to the returned builder and must end with Register(), which the helper does
    // not call.
    template <typename T>
    Meta::TypeBuilder<T> EventType(MetaData& meta)
    {
      Meta::TypeBuilder<T> builder(meta);
      // Events ask for a copier as well as an allocator; the system and the component leave the
      // copier out. The word template is needed because the builder's type depends on T: without
      // it the < after Base would be read as less-than.
      builder.template Base<BaseEvent>().Allocator().Copier();
      return builder;
    }
  }

  // The started, persisted and ended events publish the same field name, m_parent, so code that
  // reads a contact by name works on each of the three.
  void CollisionStartedEvent::RegisterMeta(MetaData& meta)
  {
    EventType<CollisionStartedEvent>(meta).Member<&CollisionStartedEvent::m_parent>("m_parent").Register();
  }

  void CollisionPersistedEvent::RegisterMeta(MetaData& meta)
  {
    EventType<CollisionPersistedEvent>(meta).Member<&CollisionPersistedEvent::m_parent>("m_parent").Register();
  }

  void CollisionEndedEvent::RegisterMeta(MetaData& meta)
  {
    EventType<CollisionEndedEvent>(meta).Member<&CollisionEndedEvent::m_parent>("m_parent").Register();
  }

  // The field is m_collidingWith here, not m_parent, so code that reads by name must tell this
  // event from the three contact events.
  void PhysicsTriggerCollidedEvent::RegisterMeta(MetaData& meta)
  {
    EventType<PhysicsTriggerCollidedEvent>(meta)
      .Member<&PhysicsTriggerCollidedEvent::m_collidingWith>("m_collidingWith")
      .Register();
  }

  // The system's vUpdate builds this event from the seconds its update took and dispatches it to
  // the space.
  void PhysicsPerformanceEvent::RegisterMeta(MetaData& meta)
  {
    EventType<PhysicsPerformanceEvent>(meta).Member<&PhysicsPerformanceEvent::m_scale>("m_scale").Register();
  }

  void PhysicsSubSystem::RegisterMeta(MetaData& meta)
  {
    // Two methods are published and no data members. There is no copier because the destructor
    // destroys m_world: a member-by-member copy would make two systems destroy the same world.
    Meta::TypeBuilder<PhysicsSubSystem>(meta)
      .Base<SubSystem>()
      .SubSystem()
      .Allocator()
      .Method<&PhysicsSubSystem::SetGravity>("SetGravity")
      .Method<&PhysicsSubSystem::GetDebugDrawStatus>("GetDebugDrawStatus")
      .Register();
  }

  // No copier: a copy would share the body and free it twice.
  void PhysicsComponent::RegisterMeta(MetaData& meta)
  {
    // The fields come first and then the methods, both in the header's order. The current
    // collisions, the body pointer and the system pointer are left out: they are running state,
    // not part of what a document asks for. A new script method must be added here too, or
    // reflection does not know it.
    Meta::TypeBuilder<PhysicsComponent>(meta)
      .Base<Component>()
      .Component()
      .Allocator()
      .Member<&PhysicsComponent::m_halfExtentX>("m_halfExtentX")
      .Member<&PhysicsComponent::m_halfExtentY>("m_halfExtentY")
      .Member<&PhysicsComponent::m_halfExtentZ>("m_halfExtentZ")
      .Member<&PhysicsComponent::m_mass>("m_mass")
      .Member<&PhysicsComponent::m_offset>("m_offset")
      .Member<&PhysicsComponent::m_rotOffset>("m_rotOffset")
      .Member<&PhysicsComponent::m_isTrigger>("m_isTrigger")
      .Member<&PhysicsComponent::m_heading>("m_heading")
      .Member<&PhysicsComponent::m_up>("m_up")
      .Member<&PhysicsComponent::m_forward>("m_forward")
      .Member<&PhysicsComponent::m_height>("m_height")
      .Member<&PhysicsComponent::m_radius>("m_radius")
      .Member<&PhysicsComponent::m_isKinematic>("m_isKinematic")
      .Member<&PhysicsComponent::m_isGhost>("m_isGhost")
      .Member<&PhysicsComponent::m_initialColliderType>("m_initialColliderType")
      .Member<&PhysicsComponent::m_isStatic>("m_isStatic")
      .Member<&PhysicsComponent::m_hasDebugDraw>("m_hasDebugDraw")
      .Member<&PhysicsComponent::m_receivesPhysicsMessages>("m_receivesPhysicsMessages")
      .Method<&PhysicsComponent::AddColliderBox>("AddColliderBox")
      .Method<&PhysicsComponent::AddColliderSphere>("AddColliderSphere")
      .Method<&PhysicsComponent::AddColliderCylinder>("AddColliderCylinder")
      .Method<&PhysicsComponent::RotateCollider>("RotateCollider")
      .Method<&PhysicsComponent::GetNumCurrentCollisions>("GetNumCurrentCollisions")
      .Method<&PhysicsComponent::AddForce>("AddForce")
      .Method<&PhysicsComponent::GetForce>("GetForce")
      .Method<&PhysicsComponent::AddForceAtPoint>("AddForceAtPoint")
      .Method<&PhysicsComponent::AddVelocity>("AddVelocity")
      .Method<&PhysicsComponent::SetVelocity>("SetVelocity")
      .Method<&PhysicsComponent::GetVelocity>("GetVelocity")
      .Method<&PhysicsComponent::SetFrictionCoef>("SetFrictionCoef")
      .Method<&PhysicsComponent::SetFrictionOnCollider>("SetFrictionOnCollider")
      .Method<&PhysicsComponent::SetFrictionCoefOnAllColliders>("SetFrictionCoefOnAllColliders")
      .Method<&PhysicsComponent::SetRestitution>("SetRestitution")
      .Method<&PhysicsComponent::SetRestitutionOnCollider>("SetRestitutionOnCollider")
      .Method<&PhysicsComponent::SetAcceleration>("SetAcceleration")
      .Method<&PhysicsComponent::GetAcceleration>("GetAcceleration")
      .Method<&PhysicsComponent::SetAngularAcceleration>("SetAngularAcceleration")
      .Method<&PhysicsComponent::GetAngularAcceleration>("GetAngularAcceleration")
      .Method<&PhysicsComponent::AddAngularVelocity>("AddAngularVelocity")
      .Method<&PhysicsComponent::SetAngularVelocity>("SetAngularVelocity")
      .Method<&PhysicsComponent::GetAngularVelocity>("GetAngularVelocity")
      .Method<&PhysicsComponent::SetDamping>("SetDamping")
      .Method<&PhysicsComponent::GetDamping>("GetDamping")
      .Method<&PhysicsComponent::SetRotDamping>("SetRotDamping")
      .Method<&PhysicsComponent::GetRotDamping>("GetRotDamping")
      .Method<&PhysicsComponent::AddTorque>("AddTorque")
      .Method<&PhysicsComponent::GetTorque>("GetTorque")
      .Method<&PhysicsComponent::JoinGroup>("JoinGroup")
      .Method<&PhysicsComponent::ColliderJoinGroup>("ColliderJoinGroup")
      .Method<&PhysicsComponent::LeaveGroup>("LeaveGroup")
      .Method<&PhysicsComponent::ColliderLeaveGroup>("ColliderLeaveGroup")
      .Method<&PhysicsComponent::GhostGroup>("GhostGroup")
      .Method<&PhysicsComponent::SetGhostAll>("SetGhostAll")
      .Method<&PhysicsComponent::SetColliderGhostGroup>("SetColliderGhostGroup")
      .Method<&PhysicsComponent::SetGhostException>("SetGhostException")
      .Method<&PhysicsComponent::SetColliderGhostException>("SetColliderGhostException")
      .Method<&PhysicsComponent::IsGhost>("IsGhost")
      .Method<&PhysicsComponent::SetPosition>("SetPosition")
      .Method<&PhysicsComponent::GetPosition>("GetPosition")
      .Method<&PhysicsComponent::GetInverseMass>("GetInverseMass")
      .Method<&PhysicsComponent::IsAwake>("IsAwake")
      .Method<&PhysicsComponent::GetLastFrameAcceleration>("GetLastFrameAcceleration")
      .Method<&PhysicsComponent::SetRotation>("SetRotation")
      .Method<&PhysicsComponent::GetRotation>("GetRotation")
      .Method<&PhysicsComponent::SetDynamics>("SetDynamics")
      .Method<&PhysicsComponent::CanSleep>("CanSleep")
      .Method<&PhysicsComponent::SetOffset>("SetOffset")
      .Method<&PhysicsComponent::SetRotationOffset>("SetRotationOffset")
      .Method<&PhysicsComponent::IsStatic>("IsStatic")
      .Register();
    // Only the component takes this further step, once its type is registered. The name matches
    // its entry in PhysicsTypes.
    AddComponentProperty<PhysicsComponent>("PhysicsComponent");
  }
}
