#pragma once
// The persistent manifolds of a world: one per unordered pair of (body, collider) keys, kept in
// creation order for the solver.
#include <cstddef>
#include <memory>
#include <unordered_map>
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
    struct PairHash
    {
      std::size_t operator()(const PairKey& key) const;
    };
    static PairKey Unordered(const ContactKey& a, const ContactKey& b);

    // Lookup only; never iterated, so the address order of the keys cannot reach the solver.
    std::unordered_map<PairKey, std::unique_ptr<ContactManifold>, PairHash> m_byPair;
    std::vector<ContactManifold*> m_active;
    // The manifold the last contact went to: the narrow phase hands a pair's points on one after
    // another, so most contacts need no lookup.
    PairKey m_lastKey{};
    ContactManifold* m_last = nullptr;
  };
}
