#pragma once
// A growable table of slots handing out {index, version} pairs. Freeing a slot raises its
// version, so every pair taken before goes stale and is recognised before it is followed.
#include <cstdint>
#include <cstring>

#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  // The plain {index, version} pair a slot map hands out. 0xFFFFFFFF in both is "no slot".
  struct SlotId
  {
    uint32_t index = 0xFFFFFFFFu;
    uint32_t version = 0xFFFFFFFFu;

    bool operator==(const SlotId& other) const { return index == other.index && version == other.version; }
    bool operator!=(const SlotId& other) const { return !(*this == other); }
    // index in the low word, version in the high word
    uint64_t ToU64() const { return static_cast<uint64_t>(index) | (static_cast<uint64_t>(version) << 32); }
    static SlotId FromU64(uint64_t value)
    {
      return SlotId{static_cast<uint32_t>(value & 0xFFFFFFFFu), static_cast<uint32_t>(value >> 32)};
    }
  };

  template <typename T>
  class SlotMap
  {
  public:
    struct Entry
    {
      uint32_t index;
      uint32_t version;
      int32_t nextFree;
      T value;
      bool used;
    };

    static constexpr uint32_t kFirstCapacity = 50000;

    // The two names are the functions the reports of Insert and of a failed lookup name.
    SlotMap(const char* insertSite, const char* lookupSite) : m_insertSite(insertSite), m_lookupSite(lookupSite) {}
    ~SlotMap() { Release(); }
    SlotMap(const SlotMap&) = delete;
    SlotMap& operator=(const SlotMap&) = delete;

    SlotId Insert(T value)
    {
      if (m_count >= m_capacity)
        Grow();
      if (m_freeHead < 0)
      {
        GF_ERROR(m_insertSite, "Failed to pop from free list right.");
        return SlotId{};
      }
      Entry& entry = m_entries[m_freeHead];
      m_freeHead = entry.nextFree;
      entry.nextFree = -1;
      entry.used = true;
      entry.value = value;
      ++m_count;
      return SlotId{entry.index, entry.version};
    }

    // Frees the slot when the pair still names it; a stale pair changes nothing.
    void Remove(SlotId id)
    {
      if (!m_entries || id.index >= m_capacity)
        return;
      Entry& entry = m_entries[id.index];
      if (entry.version != id.version || !entry.used)
        return;
      --m_count;
      ++entry.version;
      entry.nextFree = m_freeHead;
      m_freeHead = static_cast<int32_t>(id.index);
      entry.used = false;
    }

    // A copy of the slot's entry; its used flag is cleared when the versions differ. Outside the
    // table: the empty entry.
    Entry Lookup(uint32_t index, uint32_t version) const
    {
      if (!m_entries || index >= m_capacity)
        return Entry{0xFFFFFFFFu, 0xFFFFFFFFu, -1, T{}, false};
      Entry copy = m_entries[index];
      if (copy.version != version)
        copy.used = false;
      return copy;
    }

    // Without an entry array the capacity is 0, so the index test covers that case too.
    bool IsLive(SlotId id) const
    {
      return id.index < m_capacity && m_entries[id.index].version == id.version && m_entries[id.index].used;
    }

    // Whether the slot still has the version the pair was taken with. For a pair taken from a
    // live holder that is the same answer as IsLive: a slot's version rises when it is freed.
    bool IsCurrent(SlotId id) const { return id.index < m_capacity && m_entries[id.index].version == id.version; }

    // The stored value of a live slot. Outside the table it reports; a freed or reused slot
    // yields the empty value without a report, never the value left behind in it.
    T Resolve(SlotId id) const
    {
      if (!m_entries || id.index >= m_capacity)
      {
        GF_ERROR(m_lookupSite, "Object not found in SlotMap!");
        return T{};
      }
      const Entry& entry = m_entries[id.index];
      if (entry.version != id.version || !entry.used)
        return T{};
      return entry.value;
    }

    // Quiet form of Resolve for callers that expect stale pairs.
    T Find(SlotId id) const { return IsLive(id) ? m_entries[id.index].value : T{}; }

    uint32_t Capacity() const { return m_capacity; }
    uint32_t Count() const { return m_count; }
    bool HasEntries() const { return m_entries != nullptr; }

    // Gives the entry array back; every pair taken before is then outside the table.
    void Release()
    {
      if (m_entries)
        GF_FREE_ARRAY(m_entries);
      m_entries = nullptr;
      m_capacity = 0;
      m_count = 0;
      m_freeHead = -1;
    }

  private:
    void Grow()
    {
      const uint32_t oldCapacity = m_capacity;
      const uint32_t newCapacity =
        oldCapacity == 0 ? kFirstCapacity : static_cast<uint32_t>(static_cast<uint64_t>(oldCapacity) * 3 / 2);
      if (newCapacity <= oldCapacity)
        return;
      Entry* grown = GF_NEW_ARRAY(Entry, newCapacity);
      if (!grown)
        return;
      std::memset(static_cast<void*>(grown), 0, sizeof(Entry) * newCapacity);
      if (m_entries)
      {
        std::memcpy(static_cast<void*>(grown), m_entries, sizeof(Entry) * oldCapacity);
        GF_FREE_ARRAY(m_entries);
      }
      m_entries = grown;
      m_capacity = newCapacity;
      // Lowest index pushed first, so the highest new index is handed out first.
      for (uint32_t i = oldCapacity; i < newCapacity; ++i)
      {
        Entry& entry = m_entries[i];
        entry.index = i;
        entry.version = 0;
        entry.used = false;
        entry.value = T{};
        entry.nextFree = m_freeHead;
        m_freeHead = static_cast<int32_t>(i);
      }
    }

    const char* m_insertSite;
    const char* m_lookupSite;
    int32_t m_freeHead = -1;
    uint32_t m_capacity = 0;
    uint32_t m_count = 0;
    Entry* m_entries = nullptr;
  };
}
