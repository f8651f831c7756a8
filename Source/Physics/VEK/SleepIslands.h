#pragma once
// Bodies joined by resting contacts sleep and wake as one group.
#include <vector>

#include "Physics/VEK/ContactManifold.h"

namespace VEK
{
  class PhysicsObject;

  class SleepIslands
  {
  public:
    // After the step's integration: a group of touching movable bodies in which some have gone
    // to sleep while others still move is woken whole. A body asleep under or beside a moving
    // one holds still only until the step's end, and its share of every impulse is lost; the
    // moving body then rocks on it, and a stack never comes to rest.
    void Settle(const std::vector<PhysicsObject*>& objects, const std::vector<ContactManifold*>& active);

  private:
    int Root(int i);

    std::vector<int> m_parent;
    std::vector<unsigned char> m_state;
  };
}
