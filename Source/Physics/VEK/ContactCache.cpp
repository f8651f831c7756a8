#include "Physics/VEK/ContactCache.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace VEK
{
  namespace
  {
    std::size_t Mix(std::size_t seed, const void* pointer)
    {
      const auto value = reinterpret_cast<std::uintptr_t>(pointer);
      return seed ^ (std::hash<std::uintptr_t>{}(value) + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
    }

    bool KeyLess(const ContactKey& a, const ContactKey& b)
    {
      std::less<const void*> less;
      if (a.m_body != b.m_body)
        return less(a.m_body, b.m_body);
      return less(a.m_collider, b.m_collider);
    }
  }

  std::size_t ContactCache::PairHash::operator()(const PairKey& key) const
  {
    std::size_t seed = 0;
    seed = Mix(seed, key.first.m_body);
    seed = Mix(seed, key.first.m_collider);
    seed = Mix(seed, key.second.m_body);
    seed = Mix(seed, key.second.m_collider);
    return seed;
  }

  ContactCache::PairKey ContactCache::Unordered(const ContactKey& a, const ContactKey& b)
  {
    return KeyLess(b, a) ? PairKey{b, a} : PairKey{a, b};
  }

  ContactManifold* ContactCache::Find(const ContactKey& a, const ContactKey& b) const
  {
    const auto it = m_byPair.find(Unordered(a, b));
    return it == m_byPair.end() ? nullptr : it->second.get();
  }

  void ContactCache::AddContact(const ContactPoint& contact)
  {
    const ContactKey a{contact.m_bodyA, contact.m_colliderA};
    const ContactKey b{contact.m_bodyB, contact.m_colliderB};
    const PairKey key = Unordered(a, b);
    if (!m_last || !(key == m_lastKey))
    {
      auto [it, created] = m_byPair.try_emplace(key);
      if (created)
      {
        it->second = std::make_unique<ContactManifold>(a, b);
        m_active.push_back(it->second.get());
      }
      m_lastKey = key;
      m_last = it->second.get();
    }
    m_last->AddPoint(contact);
  }

  void ContactCache::RemoveBody(const RigidBody* body)
  {
    m_last = nullptr;
    m_active.erase(std::remove_if(m_active.begin(), m_active.end(),
                                  [body](const ContactManifold* m) { return m->Involves(body); }),
                   m_active.end());
    for (auto it = m_byPair.begin(); it != m_byPair.end();)
    {
      if (it->second->Involves(body))
        it = m_byPair.erase(it);
      else
        ++it;
    }
  }
}
