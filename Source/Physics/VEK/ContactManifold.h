#pragma once
// Up to four persistent contact points between two (body, collider) keys.
#include "Physics/VEK/ContactPoint.h"
#include "Physics/VEK/LaneBodies.h"
#include "Physics/VEK/SolverLanes.h"

namespace VEK
{
  struct ContactKey
  {
    RigidBody* m_body;
    Collider* m_collider;
    bool operator==(const ContactKey& other) const { return m_body == other.m_body && m_collider == other.m_collider; }
  };

  class ContactManifold
  {
  public:
    ContactManifold(const ContactKey& a, const ContactKey& b);

    void AddPoint(const ContactPoint& contact);
    void Validate();
    // Records each point's normal speed before the solver touches the velocities: the speed
    // the bounce is measured from.
    void MeasureApproach();
    void WarmStart();
    void Solve(float dt);
    // One pass of a manifold taking part in a step's solve, on the lane copies gathered for it.
    void Solve(float dt, LaneBodies& lanes);

    // The two bodies every point in use acts on, when they are the same for all and distinct.
    bool SolverBodies(RigidBody*& a, RigidBody*& b) const;
    // Both sides asleep since the step began, or immovable: nothing here is simulated.
    bool AtRest() const;
    bool Involves(const RigidBody* body) const { return m_keyA.m_body == body || m_keyB.m_body == body; }
    int PointCount() const;

    ContactKey m_keyA;
    ContactKey m_keyB;
    bool m_inUse[4];
    ContactPoint m_slots[4];
    Vector3 m_localPoints[4][2];
    // The depth each point was found with; the slot's depth follows the bodies from it.
    float m_storedDepths[4];
    // Where each point was found; a point is held while both bodies keep it near there.
    Vector3 m_foundPoints[4];
    // Slots a curved contact was let go from at this step's validation.
    bool m_released[4];
    // Each slot's rows for this step, packed when they are worked out (see SolverLanes.h).
    PackedRows m_packed[4];
    // The places of the two bodies among the step's lane copies, when all points act on them.
    int m_laneA = -1;
    int m_laneB = -1;

  private:
    void Store(int slot, const ContactPoint& contact, bool refound = false);
  };

  // Whether the solver keeps each point's rows from its first pass for the other passes of the
  // step and works on lane copies of the bodies (with the same outcome). Off, every pass works
  // the rows out again on the bodies themselves: the reference all this is checked against.
  bool& SolverRowReuse();

  // Half the sum of two triangle areas spanned by the four points (the replacement measure).
  float AreaMeasure(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3);
  // Two unit tangents completing n to an orthonormal basis.
  void TangentBasis(const Vector3& n, Vector3& t1, Vector3& t2);
}
