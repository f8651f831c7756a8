#pragma once
// Mass properties and motion state of one simulated object, integrated once per fixed step.
#include "Physics/VEK/Quaternion.h"
#include "Physics/VEK/VekMath.h"

namespace VEK
{
  class RigidBody
  {
  public:
    // A mass of 0 makes an immovable body.
    RigidBody(const Vector3& position, float mass);

    void UpdateTransform();
    void UpdateWorldInertia();
    void IntegrateOrientation(const Vector3& angularVelocity, float dt);
    void IntegrateForces(float dt);
    void IntegratePosition(float dt);
    // Adds the force and its torque about the body's position; a non-zero scale then scales the
    // whole torque accumulator, including torque added earlier in the step.
    void AddForceAtPoint(const Vector3& force, const Vector3& point, float scale);
    void SetStatic(bool isStatic);
    // Wakes the body for a push or a velocity from outside the step: the next step integrates
    // it from the awake path, and its motion measure starts above the sleep threshold so that a
    // small push is not cancelled by the same step's sleep test.
    void Wake();
    bool IsImmovable() const { return m_inverseMass == 0.0f; }

    // What the contact solver reads and changes at every row comes first, together, so that a
    // pass over a pile touches as few of each body's cache lines as it can.
    float m_inverseMass;
    Vector3 m_axisInverseMass;
    Vector3 m_velocity;
    Vector3 m_angularVelocity;
    // What the contact solver gives the body within a step to move it out of overlaps. It moves
    // the body in that step's position update and is then dropped, so that pushing a body out
    // of another adds no motion that would carry on as a bounce or a hop.
    Vector3 m_pushVelocity{0.0f, 0.0f, 0.0f};
    Vector3 m_pushAngularVelocity{0.0f, 0.0f, 0.0f};
    Matrix4 m_inverseWorldInertiaTensor;
    bool m_isAwake;
    // Whether the body was asleep when the step began (it then took no forces).
    bool m_sleptThisStep = false;
    // Set by the world at the start of a step: the body has lain still with unchanged inputs
    // long enough that its resting pairs are left as they are.
    bool m_settled = false;
    bool m_canSleep;
    Vector3 m_position;
    Quaternion m_orientation;
    Vector3 m_acceleration;
    Vector3 m_angularAcceleration;
    Matrix4 m_transform;
    Matrix4 m_inverseInertiaTensor;
    Vector3 m_force;
    Vector3 m_torque;
    Vector3 m_lastFrameAcceleration;
    Vector3 m_lastFrameAngularAcceleration;
    float m_linearDamping;
    float m_angularDamping;
    float m_motion;
    float m_staticBackup;
    Vector3 m_staticBackupAxis;
    // Scratch of the world's sleep grouping: the body's place in the object list.
    int m_islandIndex = -1;
    // Scratch of the contact solve: the body's place among its lane copies (see LaneBodies.h).
    int m_lanePlace = -1;
  };

  // The library-wide gravity, shared by every world.
  Vector3& Gravity();
}
