#pragma once
// The narrow phase: group tables, the cube pre-test and the shape tests of one object pair.
#include <cstdint>

namespace VEK
{
  class PhysicsObject;
  class ContactCache;

  // The world's pair routine; `a` has the lower index in the world's object list.
  void CollidePair(PhysicsObject* a, PhysicsObject* b, ContactCache* cache);
  // For a pair of settled objects (see RestWatch.h): hands on the overlap records of the last
  // step and leaves the manifolds alone. False, doing nothing, when some linked collider pair
  // has no recorded outcome; the pair must then be tested.
  bool ReplaySettledPair(PhysicsObject* a, PhysicsObject* b);
  using PairRoutine = void (*)(PhysicsObject*, PhysicsObject*, ContactCache*);
  // The library-wide pair routine called by every world's step; initially CollidePair.
  PairRoutine& PairRoutineSlot();

  // Shape tests; the indices are collider indices of the two objects. The first shape is the
  // one named first, except sphere-box, whose first shape is the box.
  void CollideSphereSphere(PhysicsObject* a, int ia, PhysicsObject* b, int ib, ContactCache* cache);
  void CollideSphereBox(PhysicsObject* box, int ibox, PhysicsObject* sphere, int isphere, ContactCache* cache);
  void CollideBoxBox(PhysicsObject* a, int ia, PhysicsObject* b, int ib, ContactCache* cache);
  void CollideSphereCylinder(PhysicsObject* sphere, int isphere, PhysicsObject* cylinder, int icylinder, ContactCache* cache);
  void CollideBoxCylinder(PhysicsObject* box, int ibox, PhysicsObject* cylinder, int icylinder, ContactCache* cache);
  void CollideCylinderCylinder(PhysicsObject* a, int ia, PhysicsObject* b, int ib, ContactCache* cache);

  // Whether either table links the two groups in either direction. Groups the 32-word tables
  // cannot index are not linked.
  bool GroupsLinked(const std::uint32_t* collide, const std::uint32_t* ghost, unsigned g1, unsigned g2);
  bool GhostLinked(const std::uint32_t* ghost, unsigned g1, unsigned g2);
}
