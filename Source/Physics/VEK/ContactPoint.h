#pragma once
// One contact between two (body, collider) sides, as handed to the cache and kept in a manifold.
#include "Physics/VEK/Collider.h"
#include "Physics/VEK/ColliderLogic.h"
#include "Physics/VEK/RigidBody.h"

namespace VEK
{
  // What the solver's rows read and change at every pass comes first, together in the point's
  // first cache line, so that a pass touches as few of a point's lines as it can (the rows' packed
  // Jacobians are kept by the manifold); what only the first pass of a step or the contact
  // search uses follows.
  struct alignas(64) ContactPoint
  {
    // Positive when overlapping.
    float m_depth = 0.0f;
    float m_normalK = 0.0f;
    float m_restitution = 0.0f;
    float m_relativeNormalVelocity = 0.0f;
    float m_accumulatedImpulse = 0.0f;
    float m_lastImpulse = 0.0f;
    // The push out of the overlap accumulated within the step (it never goes below 0).
    float m_pushImpulse = 0.0f;
    float m_friction = 0.0f;
    float m_bias = 0.0f;
    float m_tangentK[2] = {0.0f, 0.0f};
    // Friction impulses along the two tangents accumulated within the step.
    float m_frictionImpulse[2] = {0.0f, 0.0f};
    // This step's rows, worked out by its first solver pass and kept for the others: the bodies
    // do not move between passes, so every pass would work out the same values again.
    bool m_rowsReady = false;
    // Whether the values below that the bodies' positions fix were worked out for this step and
    // not yet taken by its first pass.
    bool m_refreshed = false;
    // Whether each friction row's Jacobian is finite, taken when the rows are worked out rather
    // than by every pass.
    bool m_tangentFinite[2] = {false, false};
    RigidBody* m_bodyA = nullptr;
    RigidBody* m_bodyB = nullptr;
    // Linear A, angular A, linear B, angular B.
    Vector3 m_jacobian[4];
    Vector3 m_tangentJacobian[2][4];
    Collider* m_colliderA = nullptr;
    ColliderLogic* m_logicA = nullptr;
    Collider* m_colliderB = nullptr;
    ColliderLogic* m_logicB = nullptr;
    float m_effectiveMass = 0.0f;
    Vector3 m_point;
    // Unit length, from side A toward side B.
    Vector3 m_normal;
    // What every row of the step reads and the bodies' positions fix: the lever arms from the
    // collider centres, the tangents and the combined coefficients (above). Worked out once at
    // the start of the solve instead of by each row of each pass.
    Vector3 m_leverA;
    Vector3 m_leverB;
    Vector3 m_tangents[2];
  };
}
