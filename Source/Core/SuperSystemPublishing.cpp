/*
 * Keeps one record per super-system type, pairing the function that empties its slot with the
 * published instance, so a system can be withdrawn without knowing its type.
 */
#include "Core/SuperSystemPublishing.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Glimmerfen
{
  namespace
  {
    using SlotRecord = std::pair<void (*)(), const SuperSystem*>;

    std::vector<SlotRecord>& PublishedSlots()
    {
      static std::vector<SlotRecord> slots;
      return slots;
    }
  }

  namespace Detail
  {
    void RecordPublishedSlot(void (*clear)(), const SuperSystem* instance)
    {
      auto& slots = PublishedSlots();
      auto entry = std::find_if(slots.begin(), slots.end(), [clear](const SlotRecord& e) { return e.first == clear; });
      // Each type has its own Clear, so publishing again replaces the instance instead of adding a
      // record.
      if (entry != slots.end())
        entry->second = instance;
      else
        slots.emplace_back(clear, instance);
    }
  }

  void UnpublishSuperSystem(const SuperSystem* instance)
  {
    auto& slots = PublishedSlots();
    // No early exit: one instance may sit in several slots.
    for (const SlotRecord& record : slots)
      if (record.second == instance)
        record.first();
    std::erase_if(slots, [instance](const SlotRecord& e) { return e.second == instance; });
  }
}
