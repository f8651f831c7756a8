/*
 * Gives each body touched by an in-use contact point a single lane copy, whose index the body
 * carries from Gather until Scatter.
 */
#include "Physics/VEK/LaneBodies.h"

#include "Physics/VEK/ContactManifold.h"

namespace VEK
{
  int LaneBodies::PlaceOf(RigidBody& body)
  {
    // A negative place means no copy yet, so a body shared by several manifolds is added once.
    if (body.m_lanePlace < 0)
    {
      body.m_lanePlace = static_cast<int>(m_lanes.size());
      m_lanes.emplace_back(body);
      m_bodies.push_back(&body);
    }
    return body.m_lanePlace;
  }

  void LaneBodies::Gather(const std::vector<ContactManifold*>& solving)
  {
    for (ContactManifold* manifold : solving)
    {
      for (int i = 0; i < 4; ++i)
        if (manifold->m_inUse[i])
        {
          PlaceOf(*manifold->m_slots[i].m_bodyA);
          PlaceOf(*manifold->m_slots[i].m_bodyB);
        }
      RigidBody* a;
      RigidBody* b;
      const bool pair = manifold->SolverBodies(a, b);
      manifold->m_laneA = pair ? a->m_lanePlace : -1;
      manifold->m_laneB = pair ? b->m_lanePlace : -1;
    }
  }

  void LaneBodies::Scatter()
  {
    for (std::size_t i = 0; i < m_bodies.size(); ++i)
    {
      m_lanes[i].StoreTo(*m_bodies[i]);
      // Without this reset the next Gather would take the old index for a place in the emptied
      // list.
      m_bodies[i]->m_lanePlace = -1;
    }
    m_lanes.clear();
    m_bodies.clear();
  }
}
