#pragma once
// The text export of a world, for people: every object with its body, colliders and logic.
#include <ostream>

namespace VEK
{
  class PhysicsObject;
  class RigidBody;
  class Collider;
  class ColliderLogic;

  void WritePhysicsObject(std::ostream& out, const PhysicsObject& object);
  void WriteRigidBody(std::ostream& out, const RigidBody& body);
  void WriteCollider(std::ostream& out, const Collider& collider);
  void WriteColliderLogic(std::ostream& out, const ColliderLogic& logic);
}
