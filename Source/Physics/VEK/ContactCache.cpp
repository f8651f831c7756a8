#include "Physics/VEK/ContactCache.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

namespace VEK
{
  namespace
  {
    bool KeyLess(const ContactKey& a, const ContactKey& b)
    {
      std::less<const void*> less;
      if (a.m_body != b.m_body)
        return less(a.m_body, b.m_body);
      return less(a.m_collider, b.m_collider);
    }

    std::uint64_t Bits(const void* pointer) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer)); }
  }

  std::uint64_t ContactCache::Hash(const PairKey& key)
  {
    // Addresses from one allocator share their low bits and step evenly; each is spread by its
    // own odd multiplier and the sum is finished as a 64-bit mixer does, so that neighbouring
    // keys land far apart in the table.
    std::uint64_t h = Bits(key.first.m_body) * 0x9e3779b97f4a7c15ull + Bits(key.first.m_collider) * 0xc2b2ae3d27d4eb4full +
                      Bits(key.second.m_body) * 0x165667b19e3779f9ull + Bits(key.second.m_collider) * 0x27d4eb2f165667c5ull;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
  }

  std::size_t ContactCache::SlotOf(const PairKey& key, std::uint64_t hash) const
  {
    const std::size_t mask = m_table.size() - 1;
    std::size_t i = static_cast<std::size_t>(hash) & mask;
    while (m_table[i].manifold && !(m_table[i].hash == hash && KeyOf(*m_table[i].manifold) == key))
      i = (i + 1) & mask;
    return i;
  }

  void ContactCache::Insert(const PairKey& key, ContactManifold* manifold)
  {
    const std::uint64_t hash = Hash(key);
    Slot& slot = m_table[SlotOf(key, hash)];
    slot.hash = hash;
    slot.manifold = manifold;
  }

  void ContactCache::Rebuild(std::size_t capacity)
  {
    m_table.assign(capacity, Slot{0, nullptr});
    for (ContactManifold* manifold : m_active)
      Insert(KeyOf(*manifold), manifold);
  }

  ContactCache::PairKey ContactCache::Unordered(const ContactKey& a, const ContactKey& b)
  {
    return KeyLess(b, a) ? PairKey{b, a} : PairKey{a, b};
  }

  ContactManifold* ContactCache::Find(const ContactKey& a, const ContactKey& b) const
  {
    if (m_table.empty())
      return nullptr;
    const PairKey key = Unordered(a, b);
    return m_table[SlotOf(key, Hash(key))].manifold;
  }

  void ContactCache::AddContact(const ContactPoint& contact)
  {
    const ContactKey a{contact.m_bodyA, contact.m_colliderA};
    const ContactKey b{contact.m_bodyB, contact.m_colliderB};
    const PairKey key = Unordered(a, b);
    if (!m_last || !(key == m_lastKey))
    {
      // Grown before the lookup, so that the slot found is the one the key is stored in.
      if (2 * (m_active.size() + 1) > m_table.size())
        Rebuild(std::max<std::size_t>(64, 2 * m_table.size()));
      const std::uint64_t hash = Hash(key);
      Slot& slot = m_table[SlotOf(key, hash)];
      if (!slot.manifold)
      {
        m_owned.push_back(std::make_unique<ContactManifold>(a, b));
        m_active.push_back(m_owned.back().get());
        slot.hash = hash;
        slot.manifold = m_active.back();
      }
      m_lastKey = key;
      m_last = slot.manifold;
    }
    m_last->AddPoint(contact);
  }

  void ContactCache::RemoveBody(const RigidBody* body)
  {
    m_last = nullptr;
    m_active.erase(std::remove_if(m_active.begin(), m_active.end(),
                                  [body](const ContactManifold* m) { return m->Involves(body); }),
                   m_active.end());
    m_owned.erase(std::remove_if(m_owned.begin(), m_owned.end(),
                                 [body](const std::unique_ptr<ContactManifold>& m) { return m->Involves(body); }),
                  m_owned.end());
    // Linear probing cannot simply empty a slot (keys beyond it would no longer be reached), and
    // removing a body is rare: the table is filled again from the manifolds that remain.
    Rebuild(m_table.size());
  }
}
