#include "Physics/VEK/PairSweep.h"

#include <algorithm>
#include <cmath>

#include "Physics/VEK/PhysicsObject.h"

namespace VEK
{
  namespace
  {
    bool Apart(float loA, float hiA, float loB, float hiB) { return loA > hiB || loB > hiA; }
  }

  const std::vector<PairSweep::Pair>& PairSweep::Collect(const std::vector<PhysicsObject*>& objects)
  {
    m_objects = objects;
    GatherBounds();
    SweepBounds();
    SortIntoAllPairsOrder();
    return m_pairs;
  }

  void PairSweep::GatherBounds()
  {
    const std::vector<PhysicsObject*>& objects = m_objects;
    const std::size_t n = objects.size();
    m_bounds.resize(n);
    m_order.clear();
    m_always.clear();
    for (std::size_t i = 0; i < n; ++i)
    {
      const PhysicsObject& object = *objects[i];
      Bounds& b = m_bounds[i];
      b.immovable = object.m_body.IsImmovable();
      b.empty = object.m_colliders.empty();
      b.always = false;
      bool first = true;
      for (std::size_t k = 0; k < object.m_colliders.size(); ++k)
      {
        const Collider& collider = *object.m_colliders[k];
        // The same arithmetic as the cube test, so that boxes apart here are apart there.
        const Vector3 c = ColliderCentre(object.m_body.m_transform, collider);
        const float h = collider.m_reach;
        const Vector3 lo = Vec(c.x - h, c.y - h, c.z - h);
        const Vector3 hi = Vec(c.x + h, c.y + h, c.z + h);
        b.lo = first ? lo : Vec(std::min(b.lo.x, lo.x), std::min(b.lo.y, lo.y), std::min(b.lo.z, lo.z));
        b.hi = first ? hi : Vec(std::max(b.hi.x, hi.x), std::max(b.hi.y, hi.y), std::max(b.hi.z, hi.z));
        first = false;
        // A pair callback runs for every linked pair, whether or not the cubes meet.
        if (object.m_logics[k]->m_pairCallback)
          b.always = true;
      }
      // A box that is not finite passes every cube test, as it does there.
      if (!b.empty && (!IsFinite(b.lo) || !IsFinite(b.hi)))
        b.always = true;
      if (b.empty)
        continue;
      (b.always ? m_always : m_order).push_back(static_cast<std::uint32_t>(i));
    }
  }

  void PairSweep::SweepBounds()
  {
    m_found.clear();
    auto emit = [this](std::uint32_t a, std::uint32_t b) {
      if (m_bounds[a].immovable && m_bounds[b].immovable)
        return;
      m_found.push_back(a < b ? Pair{a, b} : Pair{b, a});
    };
    std::sort(m_order.begin(), m_order.end(), [this](std::uint32_t a, std::uint32_t b) {
      return m_bounds[a].lo.x < m_bounds[b].lo.x || (m_bounds[a].lo.x == m_bounds[b].lo.x && a < b);
    });
    for (std::size_t p = 0; p < m_order.size(); ++p)
    {
      const Bounds& a = m_bounds[m_order[p]];
      for (std::size_t q = p + 1; q < m_order.size(); ++q)
      {
        const Bounds& b = m_bounds[m_order[q]];
        if (b.lo.x > a.hi.x)
          break;
        if (Apart(a.lo.y, a.hi.y, b.lo.y, b.hi.y) || Apart(a.lo.z, a.hi.z, b.lo.z, b.hi.z))
          continue;
        emit(m_order[p], m_order[q]);
      }
    }
    for (std::size_t p = 0; p < m_always.size(); ++p)
    {
      for (std::uint32_t other : m_order)
        emit(m_always[p], other);
      for (std::size_t q = p + 1; q < m_always.size(); ++q)
        emit(m_always[p], m_always[q]);
    }
  }

  // Into the all-pairs order: a counting sort by i, then each i's few partners by j.
  void PairSweep::SortIntoAllPairsOrder()
  {
    const std::size_t n = m_objects.size();
    m_start.assign(n + 1, 0);
    for (const Pair& pair : m_found)
      ++m_start[pair.i + 1];
    for (std::size_t i = 0; i < n; ++i)
      m_start[i + 1] += m_start[i];
    m_pairs.resize(m_found.size());
    std::vector<std::uint32_t>& fill = m_order;
    fill.assign(m_start.begin(), m_start.end() - 1);
    for (const Pair& pair : m_found)
      m_pairs[fill[pair.i]++] = pair;
    for (std::size_t i = 0; i < n; ++i)
      std::sort(m_pairs.begin() + m_start[i], m_pairs.begin() + m_start[i + 1],
                [](const Pair& a, const Pair& b) { return a.j < b.j; });
  }
}
