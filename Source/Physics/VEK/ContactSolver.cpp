// Sequential impulses over the points of a manifold: normal rows with restitution and a
// penetration bias, then two friction rows per point.
#include <algorithm>
#include <cmath>
#include <utility>

#include "Physics/VEK/ContactManifold.h"
#include "Physics/VEK/SolverLanes.h"

namespace VEK
{
  namespace
  {
    constexpr float kBiasFactor = 0.2f;
    constexpr float kSlop = 0.01f;
    // Below this approach speed a contact does not bounce. A body resting under gravity closes
    // on its support at |g| * dt = 0.16 m/s every step; bouncing that away would keep a resting
    // body hopping and never let it sleep.
    constexpr float kRestitutionThreshold = 0.5f;
    // Each pass sweeps a manifold's normal rows again, up to this many times, while its last
    // sweep still changed some point's normal speed by more than the tolerance (a tenth of the
    // speed below which bodies fall asleep). One sweep leaves the corners of a face unevenly
    // loaded whenever the load changes, as when a box lands: the rows solved first take too
    // much, those solved last too little, and the box is left turning, always the same way for
    // the same order of its corners. Four rows need about four sweeps to share a load evenly.
    constexpr int kNormalSweeps = 4;
    constexpr float kSweepTolerance = 0.001f;

    struct Row
    {
      Vector3 j[4];
    };

    // The rows on the bodies themselves: the reference path, the warm start and the measures
    // taken once per step.
    float JV(const Vector3 j[4], const RigidBody& a, const RigidBody& b)
    {
      return Dot(j[0], a.m_velocity) + Dot(j[1], a.m_angularVelocity) + Dot(j[2], b.m_velocity) + Dot(j[3], b.m_angularVelocity);
    }

    float EffectiveMassInverse(const Vector3 j[4], const RigidBody& a, const RigidBody& b)
    {
      const Vector3& ma = a.m_axisInverseMass;
      const Vector3& mb = b.m_axisInverseMass;
      return j[0].x * j[0].x * ma.x + j[0].y * j[0].y * ma.y + j[0].z * j[0].z * ma.z +
             Dot(j[1], Rotate3(a.m_inverseWorldInertiaTensor, j[1])) + j[2].x * j[2].x * mb.x + j[2].y * j[2].y * mb.y +
             j[2].z * j[2].z * mb.z + Dot(j[3], Rotate3(b.m_inverseWorldInertiaTensor, j[3]));
    }

    void Apply(const Vector3 j[4], float lambda, RigidBody& a, RigidBody& b)
    {
      a.m_isAwake = true;
      b.m_isAwake = true;
      a.m_velocity = Add(a.m_velocity, MulEach(a.m_axisInverseMass, Scale(j[0], lambda)));
      a.m_angularVelocity = Add(a.m_angularVelocity, Rotate3(a.m_inverseWorldInertiaTensor, Scale(j[1], lambda)));
      b.m_velocity = Add(b.m_velocity, MulEach(b.m_axisInverseMass, Scale(j[2], lambda)));
      b.m_angularVelocity = Add(b.m_angularVelocity, Rotate3(b.m_inverseWorldInertiaTensor, Scale(j[3], lambda)));
    }

    // The row functions below take a point's Jacobian both as it is kept and packed, and the
    // bodies either as they are or as lane copies; these pick the form that goes with the bodies.
    // Those on lane copies are forced inline: called, they would take the copies by address and
    // keep them in memory, which is what the copies are there to avoid.
    float JV(const Vector3 j[4], const PackedJacobian&, const RigidBody& a, const RigidBody& b) { return JV(j, a, b); }

    [[gnu::always_inline]] inline float JV(const Vector3*, const PackedJacobian& j, const LaneBody& a, const LaneBody& b)
    {
      return Dot4(j, a.m_velocity, a.m_angularVelocity, b.m_velocity, b.m_angularVelocity);
    }

    void Apply(const Vector3 j[4], const PackedJacobian&, float lambda, RigidBody& a, RigidBody& b) { Apply(j, lambda, a, b); }

    [[gnu::always_inline]] inline void Apply(const Vector3*, const PackedJacobian& j, float lambda, LaneBody& a, LaneBody& b)
    {
      a.m_isAwake = true;
      b.m_isAwake = true;
      const __m128 l = _mm_set1_ps(lambda);
      a.m_velocity = _mm_add_ps(a.m_velocity, _mm_mul_ps(a.m_axisInverseMass, _mm_mul_ps(j.Part(0), l)));
      a.m_angularVelocity = _mm_add_ps(a.m_angularVelocity, Rotate3(a, _mm_mul_ps(j.Part(1), l)));
      b.m_velocity = _mm_add_ps(b.m_velocity, _mm_mul_ps(b.m_axisInverseMass, _mm_mul_ps(j.Part(2), l)));
      b.m_angularVelocity = _mm_add_ps(b.m_angularVelocity, Rotate3(b, _mm_mul_ps(j.Part(3), l)));
    }

    float PushJV(const Vector3 j[4], const PackedJacobian&, const RigidBody& a, const RigidBody& b)
    {
      return Dot(j[0], a.m_pushVelocity) + Dot(j[1], a.m_pushAngularVelocity) + Dot(j[2], b.m_pushVelocity) +
             Dot(j[3], b.m_pushAngularVelocity);
    }

    [[gnu::always_inline]] inline float PushJV(const Vector3*, const PackedJacobian& j, const LaneBody& a, const LaneBody& b)
    {
      return Dot4(j, a.m_pushVelocity, a.m_pushAngularVelocity, b.m_pushVelocity, b.m_pushAngularVelocity);
    }

    void ApplyPush(const Vector3 j[4], const PackedJacobian&, float lambda, RigidBody& a, RigidBody& b)
    {
      a.m_pushVelocity = Add(a.m_pushVelocity, MulEach(a.m_axisInverseMass, Scale(j[0], lambda)));
      a.m_pushAngularVelocity = Add(a.m_pushAngularVelocity, Rotate3(a.m_inverseWorldInertiaTensor, Scale(j[1], lambda)));
      b.m_pushVelocity = Add(b.m_pushVelocity, MulEach(b.m_axisInverseMass, Scale(j[2], lambda)));
      b.m_pushAngularVelocity = Add(b.m_pushAngularVelocity, Rotate3(b.m_inverseWorldInertiaTensor, Scale(j[3], lambda)));
    }

    [[gnu::always_inline]] inline void ApplyPush(const Vector3*, const PackedJacobian& j, float lambda, LaneBody& a, LaneBody& b)
    {
      const __m128 l = _mm_set1_ps(lambda);
      a.m_pushVelocity = _mm_add_ps(a.m_pushVelocity, _mm_mul_ps(a.m_axisInverseMass, _mm_mul_ps(j.Part(0), l)));
      a.m_pushAngularVelocity = _mm_add_ps(a.m_pushAngularVelocity, Rotate3(a, _mm_mul_ps(j.Part(1), l)));
      b.m_pushVelocity = _mm_add_ps(b.m_pushVelocity, _mm_mul_ps(b.m_axisInverseMass, _mm_mul_ps(j.Part(2), l)));
      b.m_pushAngularVelocity = _mm_add_ps(b.m_pushAngularVelocity, Rotate3(b, _mm_mul_ps(j.Part(3), l)));
    }

    // The push of one point: a fifth of its overlap beyond the slop per step, solved like the
    // normal row but on the push velocities, which move the bodies in this step only. The
    // velocity row's own bias grows with the square of the depth and is too weak to hold the
    // weight of a pile: its lower bodies sank half their size into each other. A push through
    // the velocities strong enough to hold them would throw every deep impact far higher than
    // its restitution and make resting stacks hop.
    template <class Body>
    [[gnu::always_inline]] inline void SolvePush(ContactPoint& p, const PackedJacobian& packed, float k, float dt, Body& a, Body& b)
    {
      const float target = (kBiasFactor / dt) * std::max(p.m_depth - kSlop, 0.0f);
      const float lambda = (target - PushJV(p.m_jacobian, packed, a, b)) / k;
      const float old = p.m_pushImpulse;
      const float accumulated = std::max(old + lambda, 0.0f);
      const float delta = accumulated - old;
      // A row that pushes nothing (the common case at a contact within the slop) would add
      // zeros to the push velocities, which start every step at +0 and so stay as they are; the
      // reference path adds them all the same.
      if (!std::isfinite(delta) || (delta == 0.0f && SolverRowReuse()))
        return;
      p.m_pushImpulse = accumulated;
      ApplyPush(p.m_jacobian, packed, delta, a, b);
    }

    bool Finite(const Vector3 j[4])
    {
      return IsFinite(j[0]) && IsFinite(j[1]) && IsFinite(j[2]) && IsFinite(j[3]);
    }

    // The values of the point that stay fixed through the step's solve, from the bodies as they
    // stand at its start.
    void Refresh(ContactPoint& p)
    {
      p.m_leverA = Sub(p.m_point, ColliderCentre(p.m_bodyA->m_transform, *p.m_colliderA));
      p.m_leverB = Sub(p.m_point, ColliderCentre(p.m_bodyB->m_transform, *p.m_colliderB));
      TangentBasis(p.m_normal, p.m_tangents[0], p.m_tangents[1]);
      p.m_friction = std::min(p.m_logicA->m_friction, p.m_logicB->m_friction);
      p.m_restitution = std::max(p.m_logicA->m_restitution, p.m_logicB->m_restitution);
      p.m_refreshed = true;
    }

    void NormalJacobian(const ContactPoint& p, Vector3 (&j)[4])
    {
      const Vector3& rA = p.m_leverA;
      const Vector3& rB = p.m_leverB;
      const Vector3& n = p.m_normal;
      j[0] = Neg(n);
      j[1] = Neg(Cross(rA, n));
      j[2] = n;
      j[3] = Cross(rB, n);
    }

    // Solves one normal row; returns by how much it changed the point's normal speed.
    template <class Body>
    [[gnu::always_inline]] inline float SolveNormal(ContactPoint& p, PackedRows& packed, float dt, bool worked, Body& a, Body& b)
    {
      if (!p.m_rowsReady && !worked)
      {
        const float depth = p.m_depth;
        // A held point whose sides have come apart (negative depth) lets them close the gap
        // within the step and no further, so it neither pulls them together nor lets them hit.
        p.m_bias = depth < 0.0f ? -depth / dt : -(kBiasFactor / dt) * depth * std::max(depth - kSlop, 0.0f);
        // Without reuse every row works everything out again from the bodies: the reference.
        if (!p.m_refreshed || !SolverRowReuse())
          Refresh(p);
        NormalJacobian(p, p.m_jacobian);
        packed.normal.Pack(p.m_jacobian);
        const float k = EffectiveMassInverse(p.m_jacobian, *p.m_bodyA, *p.m_bodyB);
        p.m_normalK = k;
        if (k > 0.0f && std::isfinite(k))
          p.m_effectiveMass = 1.0f / k;
      }
      const float e = p.m_restitution;
      const float k = p.m_normalK;
      // Two bodies that cannot move along this row (immovable or locked) have no effective
      // mass; dividing by it would put an infinity into their velocities.
      if (!(k > 0.0f) || !std::isfinite(k))
        return 0.0f;
      // The bounce is a target for the whole step, taken from the approach speed the step began
      // with. Applied per pass as (1 + e) times the current speed, each pass would turn back
      // what the last one gave, and almost no bounce would be left after the five passes.
      const float approach = p.m_relativeNormalVelocity;
      const float bounce = approach < -kRestitutionThreshold ? e * approach : 0.0f;
      const float lambda = -(JV(p.m_jacobian, packed.normal, a, b) + bounce + p.m_bias) / k;
      const float old = p.m_accumulatedImpulse;
      float accumulated = old + lambda;
      float delta;
      if (accumulated < 0.0f)
      {
        accumulated = 0.0f;
        delta = -old;
      }
      else
        delta = accumulated - old;
      p.m_accumulatedImpulse = accumulated;
      if (!std::isfinite(delta))
        return 0.0f;
      Apply(p.m_jacobian, packed.normal, delta, a, b);
      p.m_lastImpulse = accumulated;
      SolvePush(p, packed.normal, k, dt, a, b);
      return std::fabs(delta) * k;
    }

    void TangentJacobian(const ContactPoint& p, const Vector3& t, Vector3 (&j)[4])
    {
      const Vector3& rA = p.m_leverA;
      const Vector3& rB = p.m_leverB;
      j[0] = Neg(t);
      j[1] = Neg(Cross(rA, t));
      j[2] = t;
      j[3] = Cross(rB, t);
    }

    // The two friction rows' Jacobians and effective masses, along the point's tangents.
    void PrepareFriction(ContactPoint& p, PackedRows& packed)
    {
      for (int k = 0; k < 2; ++k)
      {
        TangentJacobian(p, p.m_tangents[k], p.m_tangentJacobian[k]);
        packed.tangents[k].Pack(p.m_tangentJacobian[k]);
        p.m_tangentFinite[k] = Finite(p.m_tangentJacobian[k]);
        p.m_tangentK[k] = EffectiveMassInverse(p.m_tangentJacobian[k], *p.m_bodyA, *p.m_bodyB);
      }
    }

    template <class Body>
    [[gnu::always_inline]] inline void SolveFriction(ContactPoint& p, const PackedRows& packed, int tangent, Body& a, Body& b)
    {
      const Vector3 (&j)[4] = p.m_tangentJacobian[tangent];
      const PackedJacobian& lanes = packed.tangents[tangent];
      const float k = p.m_tangentK[tangent];
      float lambda = 0.0f;
      if (k != 0.0f)
      {
        lambda = -JV(j, lanes, a, b) / k;
        if (std::isnan(lambda))
          lambda = 0.0f;
      }
      const float mu = p.m_friction;
      // A negative coefficient would invert the clamp's bounds.
      if (!(mu > 0.0f))
        return;
      // Coulomb's limit: the tangential impulse at a point is bounded by mu times the normal
      // impulse that point carries in this step.
      const float limit = mu * p.m_accumulatedImpulse;
      const float old = p.m_frictionImpulse[tangent];
      const float total = std::clamp(old + lambda, -limit, limit);
      lambda = total - old;
      if (!std::isfinite(lambda) || !std::isfinite(k) || !p.m_tangentFinite[tangent])
        return;
      p.m_frictionImpulse[tangent] = total;
      Apply(j, lanes, lambda, a, b);
    }
  }

  namespace
  {
    // The step's passes over one manifold: its normal rows swept until they settle, then its
    // friction rows. Sides gives the two bodies a point's rows act on.
    template <class Sides>
    void SolveSlots(ContactManifold& m, float dt, Sides sides)
    {
      for (int sweep = 0; sweep < kNormalSweeps; ++sweep)
      {
        // The first sweep of the step works the normal rows out; the others only take them.
        const bool worked = sweep > 0 && SolverRowReuse();
        float change = 0.0f;
        for (int i = 0; i < 4; ++i)
        {
          if (!m.m_inUse[i])
            continue;
          ContactPoint& p = m.m_slots[i];
          auto [a, b] = sides(p);
          change = std::max(change, SolveNormal(p, m.m_packed[i], dt, worked, a, b));
        }
        if (!(change > kSweepTolerance))
          break;
      }
      for (int i = 0; i < 4; ++i)
      {
        if (!m.m_inUse[i])
          continue;
        ContactPoint& p = m.m_slots[i];
        if (!p.m_rowsReady)
          PrepareFriction(p, m.m_packed[i]);
        p.m_rowsReady = SolverRowReuse();
        p.m_refreshed = false;
        auto [a, b] = sides(p);
        SolveFriction(p, m.m_packed[i], 0, a, b);
        SolveFriction(p, m.m_packed[i], 1, a, b);
      }
    }
  }

  bool& SolverRowReuse()
  {
    static bool enabled = true;
    return enabled;
  }

  void TangentBasis(const Vector3& n, Vector3& t1, Vector3& t2)
  {
    if (std::fabs(n.x) >= std::fabs(n.y) && std::fabs(n.x) >= std::fabs(n.z))
      t1 = Vec(-n.y, n.x, 0.0f);
    else
      t1 = Vec(0.0f, n.z, -n.y);
    t1 = Normalized(t1);
    t2 = Normalized(Cross(n, t1));
  }

  void ContactManifold::MeasureApproach()
  {
    if (AtRest())
      return;
    for (int i = 0; i < 4; ++i)
    {
      if (!m_inUse[i])
        continue;
      ContactPoint& p = m_slots[i];
      // A new step: its rows are worked out again, whether or not the manifold was validated.
      p.m_rowsReady = false;
      Refresh(p);
      Vector3 j[4];
      NormalJacobian(p, j);
      const float v = JV(j, *p.m_bodyA, *p.m_bodyB);
      p.m_relativeNormalVelocity = std::isfinite(v) ? v : 0.0f;
    }
  }

  bool ContactManifold::AtRest() const
  {
    const RigidBody& a = *m_keyA.m_body;
    const RigidBody& b = *m_keyB.m_body;
    return (a.IsImmovable() || a.m_sleptThisStep) && (b.IsImmovable() || b.m_sleptThisStep);
  }

  void ContactManifold::WarmStart()
  {
    // Bodies that slept into this step took no gravity; the impulse that held them up in their
    // last waking step would now throw them off their supports and wake them.
    if (AtRest())
      return;
    for (int i = 0; i < 4; ++i)
    {
      ContactPoint& p = m_slots[i];
      if (!m_inUse[i] || p.m_lastImpulse == 0.0f)
        continue;
      if (!p.m_refreshed || !SolverRowReuse())
        Refresh(p);
      Apply(p.m_jacobian, p.m_lastImpulse, *p.m_bodyA, *p.m_bodyB);
      p.m_accumulatedImpulse = p.m_lastImpulse;
      // The sideways hold of a resting point starts from where it ended too: rebuilt from
      // nothing every step, five passes leave a tall stack's boxes sliding a little on each
      // other each step, and the stack shears over.
      for (int k = 0; k < 2; ++k)
      {
        if (p.m_frictionImpulse[k] == 0.0f)
          continue;
        Row row;
        TangentJacobian(p, p.m_tangents[k], row.j);
        if (Finite(row.j))
          Apply(row.j, p.m_frictionImpulse[k], *p.m_bodyA, *p.m_bodyB);
      }
    }
  }

  bool ContactManifold::SolverBodies(RigidBody*& a, RigidBody*& b) const
  {
    a = b = nullptr;
    for (int i = 0; i < 4; ++i)
    {
      if (!m_inUse[i])
        continue;
      if (!a)
      {
        a = m_slots[i].m_bodyA;
        b = m_slots[i].m_bodyB;
      }
      if (m_slots[i].m_bodyA != a || m_slots[i].m_bodyB != b)
        return false;
    }
    // Copies of one body on both sides would each lose what the other was given.
    return a && a != b;
  }

  void ContactManifold::Solve(float dt)
  {
    if (AtRest())
      return;
    if (!SolverRowReuse())
    {
      SolveSlots(*this, dt, [](ContactPoint& p) { return std::pair<RigidBody&, RigidBody&>(*p.m_bodyA, *p.m_bodyB); });
      return;
    }
    LaneBodies lanes;
    lanes.Gather({this});
    Solve(dt, lanes);
    lanes.Scatter();
  }

  void ContactManifold::Solve(float dt, LaneBodies& lanes)
  {
    if (m_laneA < 0)
    {
      // Points on different pairs of bodies act on the gathered copies where they lie, one
      // row after another as on the bodies themselves.
      SolveSlots(*this, dt, [&lanes](ContactPoint& p) {
        return std::pair<LaneBody&, LaneBody&>(lanes.Of(*p.m_bodyA), lanes.Of(*p.m_bodyB));
      });
      return;
    }
    LaneBody a = lanes[m_laneA];
    LaneBody b = lanes[m_laneB];
    SolveSlots(*this, dt, [&a, &b](ContactPoint&) { return std::pair<LaneBody&, LaneBody&>(a, b); });
    lanes[m_laneA] = a;
    lanes[m_laneB] = b;
  }
}
