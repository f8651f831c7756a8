/*
 * Moves one body through a fixed step in two phases. IntegrateForces turns the accumulated force
 * and torque into velocity, contact impulses may then change that velocity, and IntegratePosition
 * turns it into a new position and orientation. The phases share m_sleptThisStep, which tells the
 * second that the body took no forces in the first. The matrices are derived state: the transform
 * comes from position and orientation, and the world inertia from the transform, so they must be
 * rebuilt in that order. A smoothed measure of squared speed decides when a body falls asleep.
 */
#include "Physics/VEK/RigidBody.h"

#include <cmath>

namespace VEK
{
  namespace
  {
    constexpr float kSleepMotion = 0.0001f;
    constexpr float kMotionCap = 0.001f;
    constexpr float kFixedStep = 0.016f;

    // Damping is a per-second keep factor. Outside [0, 1] the power is undefined (negative
    // base) or grows the speed each step until it overflows, so the integrator holds it there.
    double DampingFactor(float damping)
    {
      if (damping < 0.0f)
        return 0.0;
      // Negated so that a NaN factor also lands here and means no damping.
      if (!(damping <= 1.0f))
        return 1.0;
      return damping;
    }

    float Smoothed(const RigidBody& body, float dt)
    {
      // The fixed step's factor is worked out once; any other step length as it comes.
      static const float stepFactor = static_cast<float>(std::pow(0.5, static_cast<double>(kFixedStep)));
      // Old motion loses half its weight per second. At 0.016 s, b is about 0.989, so the current
      // squared speed counts for about 1.1 percent and one quiet step cannot put a fast body to
      // sleep.
      const float b = dt == kFixedStep ? stepFactor : static_cast<float>(std::pow(0.5, static_cast<double>(dt)));
      const float speedSq = Dot(body.m_velocity, body.m_velocity) + Dot(body.m_angularVelocity, body.m_angularVelocity);
      return speedSq * (1.0f - b) + b * body.m_motion;
    }

    // An awake movable body passes through here in both phases of a step, so with the default
    // factor 0.9 it keeps 0.9 * 0.9 = 0.81 of its speed over a second.
    void Damp(RigidBody& body, float dt)
    {
      body.m_velocity = Scale(body.m_velocity, static_cast<float>(std::pow(DampingFactor(body.m_linearDamping), static_cast<double>(dt))));
      body.m_angularVelocity =
          Scale(body.m_angularVelocity, static_cast<float>(std::pow(DampingFactor(body.m_angularDamping), static_cast<double>(dt))));
    }
  }

  Vector3& Gravity()
  {
    static Vector3 gravity = Vec(0.0f, -10.0f, 0.0f);
    return gravity;
  }

  // The axis masses are built from m_inverseMass, which works because that member is declared
  // first and so is initialized first. A mass of 2 gives 0.5 on each axis.
  RigidBody::RigidBody(const Vector3& position, float mass)
    : m_inverseMass(mass == 0.0f ? 0.0f : 1.0f / mass),
      m_axisInverseMass(Vec(m_inverseMass, m_inverseMass, m_inverseMass)),
      m_velocity(Zero3()),
      m_angularVelocity(Zero3()),
      m_inverseWorldInertiaTensor(),
      m_isAwake(true),
      m_canSleep(true),
      m_position(position),
      m_orientation(),
      m_acceleration(Zero3()),
      m_angularAcceleration(Zero3()),
      m_transform(),
      m_inverseInertiaTensor(),
      m_force(Zero3()),
      m_torque(Zero3()),
      m_lastFrameAcceleration(Zero3()),
      m_lastFrameAngularAcceleration(Zero3()),
      m_linearDamping(0.9f),
      m_angularDamping(0.9f),
      m_motion(1.0f),
      m_staticBackup(0.0f),
      m_staticBackupAxis(Zero3())
  {
    m_orientation = QuaternionNormalize(m_orientation);
    UpdateTransform();
    if (!IsImmovable())
      UpdateWorldInertia();
  }

  void RigidBody::UpdateTransform()
  {
    // These formulas give a pure rotation only for a unit quaternion, so callers normalize first.
    // A quarter turn about z has z = w = 0.7071, which makes element (0, 1) -1 and element (1, 0)
    // 1.
    const float x = m_orientation.x, y = m_orientation.y, z = m_orientation.z, w = m_orientation.w;
    SetEl(m_transform, 0, 0, w * w + x * x - y * y - z * z);
    SetEl(m_transform, 0, 1, 2 * x * y - 2 * w * z);
    SetEl(m_transform, 0, 2, 2 * x * z + 2 * w * y);
    SetEl(m_transform, 1, 0, 2 * x * y + 2 * w * z);
    SetEl(m_transform, 1, 1, w * w - x * x + y * y - z * z);
    SetEl(m_transform, 1, 2, 2 * y * z - 2 * w * x);
    SetEl(m_transform, 2, 0, 2 * x * z - 2 * w * y);
    SetEl(m_transform, 2, 1, 2 * y * z + 2 * w * x);
    SetEl(m_transform, 2, 2, w * w - x * x - y * y + z * z);
    SetEl(m_transform, 0, 3, m_position.x);
    SetEl(m_transform, 1, 3, m_position.y);
    SetEl(m_transform, 2, 3, m_position.z);
  }

  void RigidBody::UpdateWorldInertia()
  {
    // R * I^-1 * R^T over the 3x3 blocks.
    float ri[3][3];
    // Reads the rotation block of m_transform, so UpdateTransform must have run since the
    // orientation last changed.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        ri[r][c] = El(m_transform, r, 0) * El(m_inverseInertiaTensor, 0, c) + El(m_transform, r, 1) * El(m_inverseInertiaTensor, 1, c) +
                   El(m_transform, r, 2) * El(m_inverseInertiaTensor, 2, c);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        SetEl(m_inverseWorldInertiaTensor, r, c,
              ri[r][0] * El(m_transform, c, 0) + ri[r][1] * El(m_transform, c, 1) + ri[r][2] * El(m_transform, c, 2));
  }

  void RigidBody::IntegrateOrientation(const Vector3& angularVelocity, float dt)
  {
    // The step's turn is taken as three small angles: 2 rad/s about y over 0.016 s is a yaw of
    // 0.032. It is applied after the current orientation, so the angular velocity is about world
    // axes.
    const Quaternion delta =
        QuaternionRotationYawPitchRoll(angularVelocity.y * dt, angularVelocity.x * dt, angularVelocity.z * dt);
    m_orientation = QuaternionMultiply(m_orientation, delta);
  }

  void RigidBody::IntegrateForces(float dt)
  {
    m_sleptThisStep = !m_isAwake;
    if (!m_isAwake || IsImmovable())
      return;
    const Vector3& gravity = Gravity();
    // Gravity is added as an acceleration, so it does not depend on mass; only the force is scaled
    // by inverse mass.
    m_acceleration = Add(MulEach(m_force, m_axisInverseMass), gravity);
    // A locked axis gets no gravity either.
    if (m_axisInverseMass.x == 0.0f)
      m_acceleration.x = 0.0f;
    if (m_axisInverseMass.y == 0.0f)
      m_acceleration.y = 0.0f;
    if (m_axisInverseMass.z == 0.0f)
      m_acceleration.z = 0.0f;
    m_angularAcceleration = Rotate3(m_inverseWorldInertiaTensor, m_torque);
    m_velocity = Add(m_velocity, Scale(m_acceleration, dt));
    m_angularVelocity = Add(m_angularVelocity, Scale(m_angularAcceleration, dt));
    Damp(*this, dt);
  }

  void RigidBody::IntegratePosition(float dt)
  {
    // Taken and cleared ahead of the early returns, so a body that stays asleep or cannot move
    // does not carry a push into a later step.
    const Vector3 push = m_pushVelocity;
    const Vector3 pushAngular = m_pushAngularVelocity;
    m_pushVelocity = Zero3();
    m_pushAngularVelocity = Zero3();
    // A body that slept through the force phase is woken by what its motion measure says, not
    // by the touch of a resting contact's impulse: such a body took no gravity, and moving it
    // by the contact impulses alone lifts it off its support and sets a stack swaying.
    if (!m_isAwake || m_sleptThisStep)
    {
      m_sleptThisStep = false;
      // Contacts may have given the sleeper some velocity. If the measure stays under the
      // threshold that velocity is dropped; otherwise the body carries on below and moves in this
      // same step.
      m_motion = Smoothed(*this, dt);
      if (m_motion < kSleepMotion)
      {
        m_isAwake = false;
        m_velocity = Zero3();
        m_angularVelocity = Zero3();
        return;
      }
      m_isAwake = true;
    }
    if (IsImmovable())
    {
      m_orientation = QuaternionNormalize(m_orientation);
      UpdateTransform();
      m_force = Zero3();
      m_torque = Zero3();
      return;
    }
    // The push enters the position but not m_velocity, so it ends with this step.
    m_position = Add(m_position, Scale(Add(m_velocity, push), dt));
    IntegrateOrientation(Add(m_angularVelocity, pushAngular), dt);
    Damp(*this, dt);
    m_orientation = QuaternionNormalize(m_orientation);
    UpdateTransform();
    UpdateWorldInertia();
    m_force = Zero3();
    m_torque = Zero3();
    if (m_canSleep)
    {
      // The cap bounds how long a body takes to fall asleep however fast it was. From 0.001, with
      // no speed left, the measure needs 208 steps, about 3.3 s, to drop below 0.0001.
      m_motion = Smoothed(*this, dt);
      if (m_motion < kSleepMotion)
      {
        m_isAwake = false;
        m_velocity = Zero3();
        m_angularVelocity = Zero3();
      }
      else if (m_motion > kMotionCap)
        m_motion = kMotionCap;
    }
  }

  // Does not wake the body, and a sleeping one skips IntegrateForces, so a caller that wants an
  // immediate effect must also call Wake.
  void RigidBody::AddForceAtPoint(const Vector3& force, const Vector3& point, float scale)
  {
    m_force = Add(m_force, force);
    m_torque = Add(m_torque, Cross(Sub(point, m_position), force));
    if (scale != 0.0f)
      m_torque = Scale(m_torque, scale);
  }

  void RigidBody::Wake()
  {
    // Raising the measure to 0.0002 gives a body with no speed about one second, 63 steps, before
    // it can sleep again.
    m_isAwake = true;
    if (m_motion < 2.0f * kSleepMotion)
      m_motion = 2.0f * kSleepMotion;
  }

  void RigidBody::SetStatic(bool isStatic)
  {
    if (isStatic)
    {
      m_staticBackup = m_inverseMass + 1.0f;
      m_staticBackupAxis = m_axisInverseMass;
      return;
    }
    // A backup of 0 means the body was never made static; restoring from it would give an
    // inverse mass of -1.
    if (m_staticBackup == 1.0f || m_staticBackup == 0.0f)
      return;
    m_inverseMass = m_staticBackup - 1.0f;
    m_axisInverseMass = m_staticBackupAxis;
  }
}
