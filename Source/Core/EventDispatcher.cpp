/*
 * Connects handlers to event names, keeps delayed events until they are due, and tears both down.
 * AddHandler files a handler in the list for its name's hash, and Dispatch finds that list again
 * through the same table. A delayed event is copied by StoreEventForLater, counted down by
 * PumpDelayedEvents and then sent through the immediate path. Handlers may connect, dispatch or
 * store while they run, so walks go by index and clean-up waits for the outermost walk or pump.
 * Init needs an owner in a valid space before it can connect the pump.
 */
#include "Core/EventDispatcher.h"

#include "Core/BaseEvent.h"
#include "Core/ConnectMember.h"
#include "Core/CoreEvents.h"
#include "Core/EngineDelete.h"
#include "Core/EventHandler.h"
#include "Core/Object.h"
#include "Meta/MetaData.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    const char* TextOf(const HashString& name) { return name.GetCString() ? name.GetCString() : ""; }
  }

  // Only the handle is filled in; the raw object pointer stays null even though the handler is
  // bound.
  HandlerOwner::HandlerOwner(const Object* owner) : object(nullptr), handle(owner), useHandle(true) {}

  // ---- HandlerList ----

  HandlerList::HandlerList() : m_objects(&SlotMappable<Object>::Map()) {}

  HandlerList::~HandlerList()
  {
    std::vector<Entry> entries;
    // Moved out first, so a handler's destructor that reaches this list finds it empty.
    entries.swap(m_entries);
    for (const Entry& entry : entries)
      DestroyPolymorphic(entry.handler);
  }

  void HandlerList::Add(EventHandler* handler)
  {
    const HandlerOwner& owner = handler->GetOwner();
    // An unbound handler keeps the invalid slot whatever handle its owner record holds; so does
    // one whose owner is already gone, which is then dropped at the next dispatch.
    const SlotId slot = owner.handle.GetSlotId();
    const bool bound = owner.useHandle && m_objects->IsLive(slot);
    m_entries.push_back(Entry{handler, bound ? slot : SlotId{}});
  }

  void HandlerList::WalkGuarded(BaseEvent* event)
  {
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
      EventHandler* handler = m_entries[i].handler;
      if (!IsAlive(m_entries[i]))
      {
        m_hasDead = true;
        continue;
      }
      try
      {
        // Made anew for each handler and unwound before the catch body runs. Only EL_Exception is
        // caught; another exception type ends the walk.
        ExceptionModeGuard guard;
        handler->Invoke(event);
      }
      catch (const Error::ErrorLogger::EL_Exception&)
      {
        // Dropped: the report came from a half torn-down object; the next handler still runs.
      }
    }
  }

  void HandlerList::DropDeadHandlers()
  {
    // Cleared before anything is destroyed, so a dispatch made by a handler's destructor can raise
    // it again.
    m_hasDead = false;
    std::vector<EventHandler*> dead;
    std::size_t kept = 0;
    for (const Entry& entry : m_entries)
    {
      // Compacts in place and keeps connection order: with A, dead B, C, entry C moves to index 1
      // and the resize to 2 cuts the tail.
      if (IsAlive(entry))
        m_entries[kept++] = entry;
      else
        dead.push_back(entry.handler);
    }
    m_entries.resize(kept);
    // Destroyed only once the list is consistent: a handler's destructor may run code that
    // dispatches again.
    for (EventHandler* handler : dead)
      DestroyPolymorphic(handler);
  }

  // ---- EventDispatcher ----

  const EventDispatcher::ListSlot EventDispatcher::s_noSlot{0u, nullptr};

  EventDispatcher::~EventDispatcher()
  {
    std::vector<BaseEvent*> delayed;
    delayed.swap(m_delayed);
    for (BaseEvent* copy : delayed)
      if (copy)
        ReleaseStoredCopy(copy);
    std::vector<ListSlot> lists;
    lists.swap(m_lists);
    // Lookups must leave the old table before its lists are freed; a dispatch from a handler's
    // destructor then finds no list.
    m_slots = &s_noSlot;
    m_mask = 0;
    m_listCount = 0;
    for (ListSlot& slot : lists)
      GF_DELETE(slot.list);
  }

  void EventDispatcher::Init()
  {
    if (!m_owner)
    {
      GF_ERROR("Glimmerfen::EventDispatcher::Init", "Owner not set.");
      return;
    }
    const ObjectHandle space = m_owner->GetSpace();
    if (!space.IsValid())
    {
      GF_ERROR("Glimmerfen::EventDispatcher::Init", "Invalid space on this object, won't be able to delayed messages.");
      return;
    }
    // A second Init on the same space would count every delay down twice per frame.
    if (space == m_pumpSpace)
      return;
    m_pumpSpace = space;
    // Bound to the owner, so the space stops calling this raw pointer once the owner's handle is
    // stale.
    ConnectMember(space, HashString("OnUpdate"), this, &EventDispatcher::PumpDelayedEvents, HandlerOwner(m_owner));
  }

  void EventDispatcher::AddHandler(HashString name, EventHandler* handler)
  {
    if (!handler)
      return;
    // The reference points into the table, so it must be filled before another insertion can move
    // the storage.
    HandlerList*& list = InsertList(name.GetHash());
    if (!list)
      list = GF_NEW(HandlerList)();
    list->Add(handler);
  }

  HandlerList* EventDispatcher::ProbeList(uint32_t hash, std::size_t home) const
  {
    const std::size_t mask = m_mask;
    // FindList has already tested the home slot, so the probe starts one past it and wraps: with
    // mask 7 and home 7, the next index is 0.
    for (std::size_t i = (home + 1) & mask; i != home; i = (i + 1) & mask)
    {
      const ListSlot& slot = m_lists[i];
      if (!slot.list)
        return nullptr;
      if (slot.hash == hash)
        return slot.list;
    }
    return nullptr;
  }

  HandlerList*& EventDispatcher::InsertList(uint32_t hash)
  {
    // At most half full, so that every probe ends at a free slot soon.
    if ((m_listCount + 1) * 2 > m_lists.size())
    {
      std::vector<ListSlot> old(m_lists.empty() ? 8 : m_lists.size() * 2, ListSlot{0u, nullptr});
      old.swap(m_lists);
      m_slots = m_lists.data();
      m_mask = m_lists.size() - 1;
      const std::size_t mask = m_mask;
      for (const ListSlot& slot : old)
      {
        if (!slot.list)
          continue;
        // Hashes in the old table are distinct, so looking for a free slot is enough.
        std::size_t i = slot.hash & mask;
        while (m_lists[i].list)
          i = (i + 1) & mask;
        m_lists[i] = slot;
      }
    }
    const std::size_t mask = m_lists.size() - 1;
    std::size_t i = hash & mask;
    while (m_lists[i].list && m_lists[i].hash != hash)
      i = (i + 1) & mask;
    if (!m_lists[i].list)
    {
      m_lists[i].hash = hash;
      ++m_listCount;
    }
    return m_lists[i].list;
  }

  // Only a null event stops the dispatch; one without a meta is reported here and still reaches
  // its handlers.
  void EventDispatcher::ReportUntypedEvent(HashString name, const BaseEvent* event)
  {
    if (!event)
      GF_ERROR("Glimmerfen::EventDispatcher::internalDispatch", "Cannot dispatch {%s} without an event.", TextOf(name));
    else
      GF_ERROR("Glimmerfen::EventDispatcher::internalDispatch",
               "Set the meta of the base type in the constructor of your {%s} event objects.", TextOf(name));
  }

  void EventDispatcher::StoreEventForLater(HashString name, BaseEvent* event, float delay)
  {
    if (!event)
    {
      GF_ERROR("Glimmerfen::EventDispatcher::StoreEventForLater", "Cannot dispatch {%s} without an event.", TextOf(name));
      return;
    }
    MetaData* meta = event->GetMeta();
    if (!meta || !meta->HasCopier())
    {
      GF_ERROR("Glimmerfen::EventDispatcher::StoreEventForLater",
               "Cannot delay {%s}: its event type has no copier, so the event is dropped.", TextOf(name));
      return;
    }
    // Written on the caller's event before copying, so that the copy carries its own delay and
    // name.
    event->m_delay = delay;
    event->m_name = TextOf(name);
    if (meta->GetKind() != KindScriptEvent)
      GF_WARNING("Glimmerfen::EventDispatcher::StoreEventForLater",
                 "Delayed dispatch of native event types is untested ({%s} sent as {%s}).", meta->GetName(), TextOf(name));
    // The cast gives the start of the complete object, which may differ from the BaseEvent
    // address; ConvertInstanceTo goes the other way for the copy.
    void* raw = meta->NewCopy(dynamic_cast<const void*>(event));
    if (!raw)
      return;
    auto* copy = static_cast<BaseEvent*>(meta->ConvertInstanceTo(raw, MetaType<BaseEvent>::Get()));
    if (!copy)
    {
      // Without a BaseEvent pointer the copy can only be freed through the type that made it.
      meta->Delete(raw);
      return;
    }
    copy->OnStoredForLater();
    m_delayed.push_back(copy);
  }

  void EventDispatcher::PumpDelayedEvents(UpdateEvent* event)
  {
    // Most objects never delay an event, and every one of them has a pump on its space's
    // "OnUpdate": those leave at once.
    if (!event || m_delayed.empty())
      return;
    {
      Detail::DepthScope pumping(m_pumpDepth);
      // By index: copies stored while the walk runs are counted down in the same walk.
      for (std::size_t i = 0; i < m_delayed.size(); ++i)
      {
        BaseEvent* copy = m_delayed[i];
        if (!copy)
          continue;
        // A delay of 0.05 with dt 0.02 goes to 0.03, 0.01 and -0.01, so it is sent on the third
        // update.
        copy->m_delay -= event->dt;
        if (copy->m_delay > 0.0f)
          continue;
        m_delayed[i] = nullptr;  // a nested pump must not send it again
        Dispatch(HashString(copy->m_name), copy, 0.0f);
        ReleaseStoredCopy(copy);
      }
    }
    // A nested pump must not erase, as that would shift entries under the outer pump's index.
    if (m_pumpDepth == 0)
      std::erase(m_delayed, nullptr);
  }

  void EventDispatcher::ReleaseStoredCopy(BaseEvent* copy)
  {
    copy->OnReleasedFromStore();
    DestroyPolymorphic(copy);
  }

  bool EventDispatcher::IsDispatching() const
  {
    // A pump goes back to m_delayed after a handler returns, so it counts even between list walks.
    if (m_pumpDepth > 0)
      return true;
    for (const ListSlot& slot : m_lists)
      if (slot.list && slot.list->IsWalking())
        return true;
    return false;
  }

  std::size_t EventDispatcher::GetHandlerCount(HashString name) const
  {
    const HandlerList* list = FindList(name.GetHash());
    // Includes handlers of dead owners that no walk has dropped yet.
    return list ? list->Size() : 0;
  }

  std::size_t EventDispatcher::GetDelayedCount() const
  {
    std::size_t count = 0;
    // Null entries are copies already taken out for sending.
    for (const BaseEvent* copy : m_delayed)
      count += copy ? 1 : 0;
    return count;
  }
}
