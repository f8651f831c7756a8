#include "Physics/VEK/ContactManifold.h"

#include "Physics/VEK/Mpr.h"

namespace VEK
{
  namespace
  {
    constexpr float kDriftSq = 0.001f;
    // A contact this close to a point already held is that point found again.
    constexpr float kSamePointSq = 0.0004f;
    constexpr float kBreakingGap = 0.02f;
  }

  ContactManifold::ContactManifold(const ContactKey& a, const ContactKey& b)
    : m_keyA(a), m_keyB(b), m_inUse{false, false, false, false}, m_released{false, false, false, false}
  {
    for (auto& pair : m_localPoints)
      pair[0] = pair[1] = Zero3();
    for (float& depth : m_storedDepths)
      depth = 0.0f;
    for (Vector3& point : m_foundPoints)
      point = Zero3();
  }

  int ContactManifold::PointCount() const
  {
    int count = 0;
    for (bool used : m_inUse)
      count += used ? 1 : 0;
    return count;
  }

  float AreaMeasure(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3)
  {
    const float d1 = LengthSq(Sub(p0, p1));
    const float d2 = LengthSq(Sub(p0, p2));
    const float d3 = LengthSq(Sub(p0, p3));
    Vector3 x, y;
    if (d2 > d1)
    {
      x = p1;
      y = d2 < d3 ? p2 : p3;
    }
    else
    {
      x = p2;
      y = d1 < d3 ? p1 : p3;
    }
    return 0.5f * (Length(Cross(Sub(x, p0), Sub(y, p0))) + Length(Cross(Sub(x, p3), Sub(y, p3))));
  }

  void ContactManifold::Store(int slot, const ContactPoint& contact, bool refound)
  {
    // A curved contact is let go at every step and found again a little further on: it is the
    // same contact, and it starts from the impulse it ended with, as a held point does. Started
    // from nothing, a sphere in a pile would be dropped a little each step and never rest.
    // A held point found again deeper carries its impulses over in the same way.
    // (Only what is carried over is kept aside, not the whole slot.)
    ContactPoint& stored = m_slots[slot];
    const float accumulated = stored.m_accumulatedImpulse;
    if (m_released[slot] || refound)
    {
      const float last = stored.m_lastImpulse;
      const float friction[2] = {stored.m_frictionImpulse[0], stored.m_frictionImpulse[1]};
      Vector3 jacobian[4];
      for (int k = 0; k < 4; ++k)
        jacobian[k] = stored.m_jacobian[k];
      stored = contact;
      stored.m_lastImpulse = last;
      stored.m_frictionImpulse[0] = friction[0];
      stored.m_frictionImpulse[1] = friction[1];
      for (int k = 0; k < 4; ++k)
        stored.m_jacobian[k] = jacobian[k];
      m_released[slot] = false;
    }
    else
      stored = contact;
    stored.m_accumulatedImpulse = accumulated;
    m_inUse[slot] = true;
    m_storedDepths[slot] = contact.m_depth;
    m_foundPoints[slot] = contact.m_point;
    Matrix4 inverse;
    m_localPoints[slot][0] = BodyInverse(contact.m_bodyA->m_transform, contact.m_colliderA, inverse)
                                 ? TransformPoint(inverse, contact.m_point)
                                 : contact.m_point;
    m_localPoints[slot][1] = BodyInverse(contact.m_bodyB->m_transform, contact.m_colliderB, inverse)
                                 ? TransformPoint(inverse, contact.m_point)
                                 : contact.m_point;
  }

  void ContactManifold::AddPoint(const ContactPoint& contact)
  {
    // An infinite point passes a not-a-number test but can never be validated away, so both
    // paths accept finite points only.
    if (!IsFinite(contact.m_point))
      return;
    // The narrow phase finds a resting corner again every step. Held already, it keeps its
    // slot and the impulse it carries into the next step; offered to the replacement rule it
    // could take another corner's slot (the measure does not see that two points coincide), and
    // the face it held would lose a support and start a box tipping.
    for (int i = 0; i < 4; ++i)
      if (m_inUse[i] && LengthSq(Sub(m_slots[i].m_point, contact.m_point)) < kSamePointSq)
      {
        // Found deeper than it is held, the held point's normal and depth date from before the
        // bodies turned into each other, and it would go on pushing them apart along a stale
        // line by a stale amount while they sink; the fresh contact takes over its slot with
        // the impulses it carries.
        if (contact.m_depth > m_slots[i].m_depth)
          Store(i, contact, true);
        return;
      }
    for (int i = 0; i < 4; ++i)
    {
      if (!m_inUse[i])
      {
        Store(i, contact);
        return;
      }
    }
    const Vector3* p[4] = {&m_slots[0].m_point, &m_slots[1].m_point, &m_slots[2].m_point, &m_slots[3].m_point};
    float best = AreaMeasure(*p[0], *p[1], *p[2], *p[3]);
    int replace = -1;
    for (int k = 0; k < 4; ++k)
    {
      const Vector3* q[4] = {p[0], p[1], p[2], p[3]};
      q[k] = &contact.m_point;
      const float measure = AreaMeasure(*q[0], *q[1], *q[2], *q[3]);
      if (measure > best)
      {
        best = measure;
        replace = k;
      }
    }
    if (replace >= 0)
      Store(replace, contact);
  }

  void ContactManifold::Validate()
  {
    // A curved surface touches at a new material point every step: a point kept from an earlier
    // step lags behind a rolling sphere and pushes it off-centre, feeding the roll. Manifolds
    // with a sphere therefore keep only the current step's points.
    const bool curved = m_keyA.m_collider->m_type == kSphere || m_keyB.m_collider->m_type == kSphere;
    for (int i = 0; i < 4; ++i)
    {
      m_released[i] = false;
      if (!m_inUse[i])
        continue;
      ContactPoint& slot = m_slots[i];
      slot.m_accumulatedImpulse = 0.0f;
      slot.m_pushImpulse = 0.0f;
      slot.m_rowsReady = false;
      if (curved)
      {
        m_inUse[i] = false;
        m_released[i] = true;
        continue;
      }
      const Vector3 pA = TransformPoint(slot.m_bodyA->m_transform, m_localPoints[i][0]);
      if (LengthSq(Sub(pA, m_foundPoints[i])) > kDriftSq)
      {
        m_inUse[i] = false;
        continue;
      }
      const Vector3 pB = TransformPoint(slot.m_bodyB->m_transform, m_localPoints[i][1]);
      if (LengthSq(Sub(pB, m_foundPoints[i])) > kDriftSq)
      {
        m_inUse[i] = false;
        continue;
      }
      // A kept point's depth follows the bodies: left at its value from when it was found,
      // the position bias goes on pushing a resting body out after it has come free, and the
      // body rises off its support by itself. A point is let go once its sides have parted by
      // more than a small gap: a resting corner rocks by fractions of a millimetre, and one let
      // go at the first hair of a gap comes back in the next step without the impulse it
      // carried, which kicks the box and keeps a stack from ever coming to rest.
      const float depth = m_storedDepths[i] - Dot(Sub(pB, pA), slot.m_normal);
      if (depth < -kBreakingGap)
      {
        m_inUse[i] = false;
        continue;
      }
      slot.m_depth = depth;
      // The solver's lever arms reach to where the point is now, between its two material
      // points. Left where it was found, a box that has sunk or turned under a stack is pushed
      // at the wrong place; the turn this gives grows from step to step and tips the stack.
      slot.m_point = Scale(Add(pA, pB), 0.5f);
    }
  }
}
