#pragma once
// The persistent manifolds of a world: one per unordered pair of (body, collider) keys, kept in
// creation order for the solver.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Physics/VEK/ContactManifold.h"

namespace VEK
{
  class ContactCache
  {
  public:
    ContactCache() = default;
    ContactCache(const ContactCache&) = delete;
    ContactCache& operator=(const ContactCache&) = delete;

    // Finds the manifold of the contact's two keys (in either order) or creates one, then
    // offers it the point.
    void AddContact(const ContactPoint& contact);
    // Drops every manifold whose either side is the body; the others keep their order.
    void RemoveBody(const RigidBody* body);
    // The manifold of the two keys in either order, or null.
    ContactManifold* Find(const ContactKey& a, const ContactKey& b) const;

    const std::vector<ContactManifold*>& Active() const { return m_active; }
    std::size_t Size() const { return m_active.size(); }

  private:
    struct PairKey
    {
      ContactKey first;
      ContactKey second;
      bool operator==(const PairKey& other) const { return first == other.first && second == other.second; }
    };
    // One slot of the lookup table: the key's hash beside its manifold (null when the slot is
    // free). A lookup compares the hash and then the manifold's own keys: a slot a quarter of
    // the key's size keeps a large pile's table small enough to stay in the cache, and the
    // manifold read is the one the contact goes to next.
    struct Slot
    {
      std::uint64_t hash;
      ContactManifold* manifold;
    };
    static PairKey Unordered(const ContactKey& a, const ContactKey& b);
    static PairKey KeyOf(const ContactManifold& manifold) { return Unordered(manifold.m_keyA, manifold.m_keyB); }
    static std::uint64_t Hash(const PairKey& key);
    // The slot holding the key, or the free slot where it would go.
    std::size_t SlotOf(const PairKey& key, std::uint64_t hash) const;
    void Insert(const PairKey& key, ContactManifold* manifold);
    void Rebuild(std::size_t capacity);

    // Lookup only, open addressing with linear probing over a power-of-two table at most half
    // full; never iterated, so the address order of the keys cannot reach the solver.
    std::vector<Slot> m_table;
    // The manifolds in creation order, and their owners in the same order.
    std::vector<ContactManifold*> m_active;
    std::vector<std::unique_ptr<ContactManifold>> m_owned;
    // The manifold the last contact went to: the narrow phase hands a pair's points on one after
    // another, so most contacts need no lookup.
    PairKey m_lastKey{};
    ContactManifold* m_last = nullptr;
  };
}
