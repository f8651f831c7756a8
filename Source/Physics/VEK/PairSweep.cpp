#include "Physics/VEK/PairSweep.h"

#include <algorithm>
#include <cmath>

#include "Physics/VEK/PhysicsObject.h"

namespace VEK
{
  namespace
  {
    bool Apart(float loA, float hiA, float loB, float hiB) { return (loA > hiB) | (loB > hiA); }

    // A box's own bounds are up to 1.7 times tighter than the cube around its bounding sphere.
    // Two boxes whose bounds stay this far apart on an axis have a plane between them with a
    // gap the portal search always turns away (its tolerances are a few millimetres), so the
    // pair is not handed to it at all.
    constexpr float kBoxBoundsMargin = 0.025f;

    // The cube test's box, narrowed for a box collider to its turned extents plus the margin.
    void ColliderBounds(const Matrix4& bodyTransform, const Collider& collider, Vector3& lo, Vector3& hi)
    {
      // The same arithmetic as the cube test, so that boxes apart here are apart there.
      const Vector3 c = ColliderCentre(bodyTransform, collider);
      const float h = collider.m_reach;
      lo = Vec(c.x - h, c.y - h, c.z - h);
      hi = Vec(c.x + h, c.y + h, c.z + h);
      if (collider.m_type != kBox)
        return;
      const Matrix4 world = ColliderWorld(bodyTransform, collider);
      const float* half = static_cast<const Box&>(collider).m_halfExtents;
      float extent[3];
      for (int r = 0; r < 3; ++r)
        extent[r] = std::fabs(El(world, r, 0)) * half[0] + std::fabs(El(world, r, 1)) * half[1] +
                    std::fabs(El(world, r, 2)) * half[2] + kBoxBoundsMargin;
      const Vector3 centre = Translation(world);
      lo = Vec(std::max(lo.x, centre.x - extent[0]), std::max(lo.y, centre.y - extent[1]), std::max(lo.z, centre.z - extent[2]));
      hi = Vec(std::min(hi.x, centre.x + extent[0]), std::min(hi.y, centre.y + extent[1]), std::min(hi.z, centre.z + extent[2]));
    }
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
        Vector3 lo, hi;
        ColliderBounds(object.m_body.m_transform, collider, lo, hi);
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
    m_swept.clear();
    for (std::uint32_t index : m_order)
    {
      const Bounds& b = m_bounds[index];
      m_swept.push_back(Swept{b.lo.x, b.hi.x, b.lo.y, b.hi.y, b.lo.z, b.hi.z, index, b.immovable});
    }
    std::sort(m_swept.begin(), m_swept.end(),
              [](const Swept& a, const Swept& b) { return a.loX < b.loX || (a.loX == b.loX && a.index < b.index); });
    // Whether two boxes that meet on x meet on y and z too is as good as a coin toss in a pile:
    // taken as a branch it is mispredicted half the time. Each neighbour on x is therefore
    // written out and kept or overwritten by the next, without a branch.
    const std::size_t count = m_swept.size();
    std::size_t found = 0;
    for (std::size_t p = 0; p < count; ++p)
    {
      const Swept& a = m_swept[p];
      std::size_t end = p + 1;
      while (end < count && !(m_swept[end].loX > a.hiX))
        ++end;
      if (m_found.size() < found + (end - p - 1))
        m_found.resize(found + (end - p - 1));
      for (std::size_t q = p + 1; q < end; ++q)
      {
        const Swept& b = m_swept[q];
        // Without a branch: the three tests are taken as bits and or-ed.
        const int parted = static_cast<int>(Apart(a.loY, a.hiY, b.loY, b.hiY)) | static_cast<int>(Apart(a.loZ, a.hiZ, b.loZ, b.hiZ)) |
                           (static_cast<int>(a.immovable) & static_cast<int>(b.immovable));
        const bool meet = parted == 0;
        m_found[found] = a.index < b.index ? Pair{a.index, b.index} : Pair{b.index, a.index};
        found += meet ? 1 : 0;
      }
    }
    m_found.resize(found);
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
