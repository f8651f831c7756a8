#pragma once
// The object pairs a step must hand to the narrow phase, found by sorting and sweeping the
// objects' bounding boxes instead of visiting all n(n-1)/2 pairs. The pairs are those whose
// collider cubes can pass the narrow phase's cube test, less pairs of boxes whose own turned
// bounds are clearly apart (the narrow phase finds those apart too), plus every pair the narrow
// phase would act on before that test (pair callbacks), visited in the all-pairs order (i < j,
// ascending), so a step is bit for bit the one the all-pairs loop makes.
#include <cstdint>
#include <vector>

#include "Physics/VEK/VekMath.h"

namespace VEK
{
  class PhysicsObject;

  class PairSweep
  {
  public:
    struct Pair
    {
      std::uint32_t i;
      std::uint32_t j;
    };

    // The candidate pairs of the objects, by ascending i, then j.
    const std::vector<Pair>& Collect(const std::vector<PhysicsObject*>& objects);
    // The pairs of the last Collect, and the object list they were collected from.
    const std::vector<Pair>& Last() const { return m_pairs; }
    const std::vector<PhysicsObject*>& LastObjects() const { return m_objects; }

  private:
    // Each object's box around its colliders' cubes; which objects are swept on x and which
    // meet every other.
    void GatherBounds();
    // The overlapping boxes into m_found, in sweep order.
    void SweepBounds();
    // m_found into m_pairs, ascending by i, then j.
    void SortIntoAllPairsOrder();

    struct Bounds
    {
      Vector3 lo;
      Vector3 hi;
      bool immovable;
      bool empty;   // no colliders: the narrow phase has nothing to test
      bool always;  // visited with every other object
    };

    // A swept object's box beside its index, so that the sort and the sweep read one array in
    // order instead of looking each box up by index.
    struct Swept
    {
      float loX, hiX, loY, hiY, loZ, hiZ;
      std::uint32_t index;
      bool immovable;
    };

    std::vector<Bounds> m_bounds;
    std::vector<Swept> m_swept;
    std::vector<std::uint32_t> m_order;
    std::vector<std::uint32_t> m_always;
    std::vector<Pair> m_found;
    std::vector<std::uint32_t> m_start;
    std::vector<Pair> m_pairs;
    std::vector<PhysicsObject*> m_objects;
  };
}
