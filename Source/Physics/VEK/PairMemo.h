#pragma once
// The narrow-phase outcome of collider pairs whose two bodies rest (asleep or immovable). The
// outcome is a function of the two world matrices, the offsets, the groups and their ghost
// links only, so while none of them has changed the recorded overlaps and contacts are handed
// on again instead of being searched for: a pile at rest then costs little per step, with
// results bit for bit those of a fresh search.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Physics/VEK/ContactPoint.h"

namespace VEK
{
  class PhysicsObject;

  struct PairMemoEvent
  {
    bool overlap;  // an overlap record for both sides, else a contact for the cache
    PhysicsObject* object0;
    int index0;
    PhysicsObject* object1;
    int index1;
    ContactPoint contact;
  };

  struct PairMemoEntry
  {
    static constexpr int kInputFloats = 64;
    float inputs[kInputFloats];
    std::uint32_t words[4];
    bool valid = false;
    std::vector<PairMemoEvent> events;
  };

  class PairMemo
  {
  public:
    PairMemoEntry& Slot(const PhysicsObject* a, int ia, const PhysicsObject* b, int ib);
    // The entry of the pair, or null when there is none.
    const PairMemoEntry* Find(const PhysicsObject* a, int ia, const PhysicsObject* b, int ib) const;
    // Off, every pair is searched afresh each step (the reference the memo must equal).
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool Enabled() const { return m_enabled; }
    // Drops every entry that names the object.
    void Forget(const PhysicsObject* object);

  private:
    struct Key
    {
      const PhysicsObject* a;
      int ia;
      const PhysicsObject* b;
      int ib;
      bool operator==(const Key& o) const { return a == o.a && ia == o.ia && b == o.b && ib == o.ib; }
    };
    struct KeyHash
    {
      std::size_t operator()(const Key& k) const;
    };
    bool m_enabled = true;
    // Lookup only; never iterated where the order could reach the simulation.
    std::unordered_map<Key, PairMemoEntry, KeyHash> m_entries;
  };
}
