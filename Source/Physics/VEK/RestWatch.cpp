/*
 * Copies a resting object's narrow-phase inputs into a list of raw words each step and counts the
 * steps for which that list stays the same.
 */
#include "Physics/VEK/RestWatch.h"

#include <cstring>

#include "Physics/VEK/PhysicsObject.h"

namespace VEK
{
  namespace
  {
    void Append(std::vector<std::uint32_t>& print, const Matrix4& m)
    {
      const std::size_t at = print.size();
      print.resize(at + 16);
      std::memcpy(print.data() + at, m.m, sizeof(m.m));
    }
  }

  void RestWatch::Observe(const PhysicsObject& object, bool reset)
  {
    const RigidBody& body = object.m_body;
    bool still = (!body.m_isAwake || body.IsImmovable()) && IsFinite(Translation(body.m_transform));
    for (const auto& logic : object.m_logics)
      still = still && logic->m_pairCallback == nullptr;
    if (!still)
    {
      m_steps = 0;
      m_print.clear();
      return;
    }
    m_scratch.clear();
    Append(m_scratch, body.m_transform);
    m_scratch.push_back(body.IsImmovable() ? 1u : 0u);
    for (std::size_t k = 0; k < object.m_colliders.size(); ++k)
    {
      Append(m_scratch, object.m_colliders[k]->m_offset);
      m_scratch.push_back(object.m_logics[k]->m_group);
    }
    // The comparison is by bits, so 0.0 turning to -0.0 counts as a change. The first still step
    // only stores the print, so the fourth identical one brings the count to 3.
    if (!reset && m_scratch == m_print)
    {
      if (m_steps < kSettledSteps)
        ++m_steps;
      return;
    }
    m_steps = 0;
    m_print.swap(m_scratch);
  }
}
