#pragma once
// Event dispatch by name. Handler lists are found by the 32-bit hash of the event name; an
// immediate dispatch runs them in connection order, a delayed one keeps a copy of the event
// until the "OnUpdate" of the owner's space has counted its delay down. The immediate path is
// inline: it is the engine's busiest call and allocates nothing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core/BaseEvent.h"
#include "Core/EventHandler.h"
#include "Core/ObjectHandle.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class Object;
  class UpdateEvent;

  namespace Detail
  {
    // Keeps a depth counter right when a handler's report unwinds through a walk. It puts back
    // the depth it found instead of counting down: the store then waits on nothing the walk did,
    // so back-to-back dispatches do not queue behind a read-modify-write of the same word.
    class DepthScope
    {
    public:
      explicit DepthScope(int& depth) : m_depth(depth), m_outer(depth) { m_depth = m_outer + 1; }
      ~DepthScope() { m_depth = m_outer; }
      DepthScope(const DepthScope&) = delete;
      DepthScope& operator=(const DepthScope&) = delete;

    private:
      int& m_depth;
      const int m_outer;
    };
  }

  // The handlers of one name, in connection order; owns them.
  class HandlerList
  {
  public:
    HandlerList();
    ~HandlerList();
    HandlerList(const HandlerList&) = delete;
    HandlerList& operator=(const HandlerList&) = delete;

    void Add(EventHandler* handler);
    // Runs every handler whose owner lives, including handlers appended during the walk.
    // Handlers of dead owners are skipped and destroyed once the outermost walk of this list
    // ends, so that a nested dispatch never frees a handler an outer walk stands on. When
    // guardEach is set every handler runs in exception mode and a report it raises is dropped
    // without stopping the handlers after it.
    [[gnu::always_inline]] void Call(BaseEvent* event, bool guardEach)
    {
      {
        Detail::DepthScope walk(m_walkDepth);
        if (guardEach)
          WalkGuarded(event);
        else
          Walk(event);
      }
      if (m_hasDead && m_walkDepth == 0) [[unlikely]]
        DropDeadHandlers();
    }
    std::size_t Size() const { return m_entries.size(); }
    bool IsWalking() const { return m_walkDepth > 0; }

  private:
    // The owner's slot sits beside the handler, so that the liveness check does not wait for
    // the handler record to load. Sixteen bytes, so that the walk indexes with a shift.
    struct Entry
    {
      EventHandler* handler;
      SlotId owner;
    };
    // The owner's slot is kept only when the owner lived at connection (see Add), so a slot
    // that still has that version still holds the owner. An unbound handler's slot is the
    // invalid one, which is never current; only then is the handler's own record asked whether
    // it is bound at all.
    bool IsAlive(const Entry& entry) const
    {
      return m_objects->IsCurrent(entry.owner) || !entry.handler->GetOwner().useHandle;
    }

    // A handler of a dead owner is skipped and flagged for DropDeadHandlers.
    [[gnu::always_inline]] void Walk(BaseEvent* event)
    {
      // By index: handlers appended during the walk are reached in the same walk.
      for (std::size_t i = 0; i < m_entries.size(); ++i)
      {
        // Read before the call: a handler may append to the list and move its storage.
        const Entry entry = m_entries[i];
        if (IsAlive(entry)) [[likely]]
          entry.handler->Invoke(event);
        else
          m_hasDead = true;
      }
    }
    void WalkGuarded(BaseEvent* event);
    void DropDeadHandlers();

    std::vector<Entry> m_entries;
    // The object slot table lives for the whole process; only its entries move when it grows.
    const SlotMap<Object*>* m_objects;
    int m_walkDepth = 0;
    bool m_hasDead = false;
  };

  class EventDispatcher
  {
  public:
    EventDispatcher() = default;
    virtual ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Connects the delayed-event pump to "OnUpdate" on the owner's space (once per space).
    virtual void Init();
    // Immediate when |delay| < 1e-6, otherwise a copy is kept until the delay has run out.
    // The caller keeps the event it passes. The immediate path is forced inline down to the
    // handler calls: left to itself the compiler calls parts of it out of line, and saving and
    // restoring the registers of such a call costs as much as the lookup.
    [[gnu::always_inline]] void Dispatch(HashString name, BaseEvent* event, float delay)
    {
      if (std::fabs(delay - 0.0f) < 1e-6f)
        internalDispatch(name, event, false);
      else
        StoreEventForLater(name, event, delay);
    }
    // Immediate dispatch in which a report raised by one handler is caught and dropped, and the
    // handlers after it still run.
    void DispatchGuarded(HashString name, BaseEvent* event) { internalDispatch(name, event, true); }

    // Takes ownership of the handler.
    void AddHandler(HashString name, EventHandler* handler);

    void SetOwner(Object* owner) { m_owner = owner; }
    Object* GetOwner() const { return m_owner; }

    // The "OnUpdate" handler: counts stored copies down and sends those that came due.
    void PumpDelayedEvents(UpdateEvent* event);

    // True while a dispatch on this dispatcher is under way (its object must not be freed).
    // Asked only when an object is about to be freed, so it asks each list rather than have
    // every dispatch keep a count of its own.
    bool IsDispatching() const;
    std::size_t GetHandlerCount(HashString name) const;
    std::size_t GetDelayedCount() const;

  private:
    [[gnu::always_inline]] void internalDispatch(HashString name, BaseEvent* event, bool guardEach)
    {
      if (!event || !event->GetMeta()) [[unlikely]]
      {
        ReportUntypedEvent(name, event);
        if (!event)
          return;
      }
      if (HandlerList* list = FindList(name.GetHash()))
        list->Call(event, guardEach);
    }
    static void ReportUntypedEvent(HashString name, const BaseEvent* event);
    void StoreEventForLater(HashString name, BaseEvent* event, float delay);
    void ReleaseStoredCopy(BaseEvent* copy);

    // Open addressing over the name hashes (already well mixed), so that finding a name's list
    // is a masked index and a short probe. Lists live on the heap: a handler may connect a new
    // name while a list is being walked, and growing the table must not move that list.
    struct ListSlot
    {
      uint32_t hash;
      HandlerList* list;  // null: free slot
    };
    HandlerList* FindList(uint32_t hash) const
    {
      // Most names sit in their home slot; only a collision walks on. Lists are never taken
      // out, so a free home slot means the name has none, whatever hash the free slot holds.
      const std::size_t home = hash & m_mask;
      const ListSlot& slot = m_slots[home];
      if (slot.hash == hash)
        return slot.list;
      return slot.list ? ProbeList(hash, home) : nullptr;
    }
    HandlerList* ProbeList(uint32_t hash, std::size_t home) const;
    HandlerList*& InsertList(uint32_t hash);

    std::vector<BaseEvent*> m_delayed;
    Object* m_owner = nullptr;
    static const ListSlot s_noSlot;
    std::vector<ListSlot> m_lists;
    // m_lists' storage, or one free slot while there is none, so that a lookup never tests for
    // an empty table.
    const ListSlot* m_slots = &s_noSlot;
    std::size_t m_mask = 0;  // the table's size less one
    std::size_t m_listCount = 0;
    int m_pumpDepth = 0;
    ObjectHandle m_pumpSpace;  // the space whose "OnUpdate" counts this dispatcher's delays down
  };
}
