/*
 * Keeps one recorded outcome per ordered collider pair, keyed by object addresses and collider
 * indices, so swapped sides make another entry.
 */
#include "Physics/VEK/PairMemo.h"

#include <functional>

namespace VEK
{
  std::size_t PairMemo::KeyHash::operator()(const Key& k) const
  {
    const std::hash<const void*> h;
    std::size_t seed = h(k.a);
    seed ^= h(k.b) + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
    seed ^= static_cast<std::size_t>(k.ia) * 31u + static_cast<std::size_t>(k.ib) + (seed << 6) + (seed >> 2);
    return seed;
  }

  // A first request inserts an entry with valid false; the reference survives later inserts.
  PairMemoEntry& PairMemo::Slot(const PhysicsObject* a, int ia, const PhysicsObject* b, int ib)
  {
    return m_entries[Key{a, ia, b, ib}];
  }

  const PairMemoEntry* PairMemo::Find(const PhysicsObject* a, int ia, const PhysicsObject* b, int ib) const
  {
    const auto it = m_entries.find(Key{a, ia, b, ib});
    return it == m_entries.end() ? nullptr : &it->second;
  }

  // Scans the whole map, matching either side of the key.
  void PairMemo::Forget(const PhysicsObject* object)
  {
    std::erase_if(m_entries, [object](const auto& entry) { return entry.first.a == object || entry.first.b == object; });
  }
}
