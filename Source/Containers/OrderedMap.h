#pragma once
// A map that walks in insertion order and finds by key in constant time. Engine tables whose
// order shows (components, children, systems, objects, spaces) use it, so that order does not
// depend on a hash function.
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Glimmerfen
{
  template <typename K, typename V>
  class OrderedMap
  {
  public:
    using Item = std::pair<K, V>;
    using iterator = typename std::vector<Item>::iterator;
    using const_iterator = typename std::vector<Item>::const_iterator;

    // Inserts when the key is new; an existing key keeps its value. Returns whether it inserted.
    bool Insert(const K& key, const V& value)
    {
      if (m_index.count(key))
        return false;
      m_index.emplace(key, m_items.size());
      m_items.emplace_back(key, value);
      return true;
    }

    V* Find(const K& key)
    {
      auto it = m_index.find(key);
      return it == m_index.end() ? nullptr : &m_items[it->second].second;
    }
    const V* Find(const K& key) const
    {
      auto it = m_index.find(key);
      return it == m_index.end() ? nullptr : &m_items[it->second].second;
    }
    bool Contains(const K& key) const { return m_index.count(key) != 0; }

    // Removes the key, keeping the order of the others. Returns whether it was present.
    bool Erase(const K& key)
    {
      auto it = m_index.find(key);
      if (it == m_index.end())
        return false;
      const std::size_t position = it->second;
      m_index.erase(it);
      m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(position));
      for (std::size_t i = position; i < m_items.size(); ++i)
        m_index[m_items[i].first] = i;
      return true;
    }

    std::size_t Size() const { return m_items.size(); }
    bool Empty() const { return m_items.empty(); }
    void Clear()
    {
      m_items.clear();
      m_index.clear();
    }
    const Item& At(std::size_t position) const { return m_items[position]; }
    Item& At(std::size_t position) { return m_items[position]; }

    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.end(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

  private:
    std::vector<Item> m_items;
    std::unordered_map<K, std::size_t> m_index;
  };
}
