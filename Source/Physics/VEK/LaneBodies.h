#pragma once
// The lane copies of every body a step's contact solve acts on, gathered once before its passes
// and written back after them: a pass then copies each manifold's two bodies from here instead
// of assembling them from the bodies' fields every time.
#include <vector>

#include "Physics/VEK/SolverLanes.h"

namespace VEK
{
  class ContactManifold;

  class LaneBodies
  {
  public:
    // Copies the bodies of the manifolds' points and gives each manifold the places of its two
    // bodies when all its points act on one pair.
    void Gather(const std::vector<ContactManifold*>& solving);
    // Writes every copy back to its body.
    void Scatter();

    LaneBody& operator[](int place) { return m_lanes[static_cast<std::size_t>(place)]; }
    LaneBody& Of(const RigidBody& body) { return (*this)[body.m_lanePlace]; }

  private:
    int PlaceOf(RigidBody& body);

    std::vector<LaneBody> m_lanes;
    std::vector<RigidBody*> m_bodies;
  };
}
