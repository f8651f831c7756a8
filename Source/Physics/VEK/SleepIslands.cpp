/*
 * Groups touching movable bodies with a union-find over their places in the object list, then
 * wakes each group that holds both sleepers and awake bodies. Settle numbers the bodies first,
 * because contacts name bodies by address and the forest works on indices.
 */
#include "Physics/VEK/SleepIslands.h"

#include "Physics/VEK/PhysicsObject.h"

namespace VEK
{
  namespace
  {
    constexpr unsigned char kHasAwake = 1;
    constexpr unsigned char kHasAsleep = 2;

    // The body's place in the object list, or -1 when it is not one of the listed objects.
    int IndexOf(const RigidBody& body, const std::vector<PhysicsObject*>& objects)
    {
      const int i = body.m_islandIndex;
      // The stored index may be stale, so it counts only if that slot still holds this very body.
      return i >= 0 && static_cast<std::size_t>(i) < objects.size() && &objects[static_cast<std::size_t>(i)]->m_body == &body ? i : -1;
    }
  }

  int SleepIslands::Root(int i)
  {
    while (m_parent[static_cast<std::size_t>(i)] != i)
    {
      // Each visited node is relinked to its grandparent, which shortens later walks: in the chain
      // 0, 1, 2, 3, Root(0) links 0 to 2.
      const int up = m_parent[static_cast<std::size_t>(m_parent[static_cast<std::size_t>(i)])];
      m_parent[static_cast<std::size_t>(i)] = up;
      i = up;
    }
    return i;
  }

  void SleepIslands::Settle(const std::vector<PhysicsObject*>& objects, const std::vector<ContactManifold*>& active)
  {
    const std::size_t n = objects.size();
    m_parent.resize(n);
    m_state.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i)
    {
      m_parent[i] = static_cast<int>(i);
      objects[i]->m_body.m_islandIndex = static_cast<int>(i);
    }
    bool joined = false;
    for (const ContactManifold* manifold : active)
    {
      const RigidBody& a = *manifold->m_keyA.m_body;
      const RigidBody& b = *manifold->m_keyB.m_body;
      // An immovable body must not join groups, or one floor would tie together all the piles
      // standing on it.
      if (a.IsImmovable() || b.IsImmovable() || manifold->PointCount() == 0)
        continue;
      const int ia = IndexOf(a, objects), ib = IndexOf(b, objects);
      if (ia < 0 || ib < 0)
        continue;
      const int ra = Root(ia), rb = Root(ib);
      if (ra != rb)
      {
        m_parent[static_cast<std::size_t>(ra)] = rb;
        joined = true;
      }
    }
    // Without a join each group is a single body and cannot be mixed.
    if (!joined)
      return;
    for (std::size_t i = 0; i < n; ++i)
    {
      const RigidBody& body = objects[i]->m_body;
      if (body.IsImmovable())
        continue;
      m_state[static_cast<std::size_t>(Root(static_cast<int>(i)))] |= body.m_isAwake ? kHasAwake : kHasAsleep;
    }
    for (std::size_t i = 0; i < n; ++i)
    {
      RigidBody& body = objects[i]->m_body;
      // Only the flag changes; unlike Wake, this leaves the motion measure alone.
      if (!body.IsImmovable() && m_state[static_cast<std::size_t>(Root(static_cast<int>(i)))] == (kHasAwake | kHasAsleep))
        body.m_isAwake = true;
    }
  }
}
