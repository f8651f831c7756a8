#include "Core/EventDispatcher.h"

#include <cmath>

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
    // Keeps a depth counter right when a handler's report unwinds through the walk.
    class DepthScope
    {
    public:
      explicit DepthScope(int& depth) : m_depth(depth) { ++m_depth; }
      ~DepthScope() { --m_depth; }
      DepthScope(const DepthScope&) = delete;
      DepthScope& operator=(const DepthScope&) = delete;

    private:
      int& m_depth;
    };

    const char* TextOf(const HashString& name) { return name.GetCString() ? name.GetCString() : ""; }
  }

  HandlerOwner::HandlerOwner(const Object* owner) : object(nullptr), handle(owner), useHandle(true) {}

  // ---- HandlerList ----

  HandlerList::~HandlerList()
  {
    std::vector<EventHandler*> handlers;
    handlers.swap(m_handlers);
    for (EventHandler* handler : handlers)
      DestroyPolymorphic(handler);
  }

  void HandlerList::Call(BaseEvent* event, bool guardEach)
  {
    bool sawDead = false;
    {
      DepthScope walk(m_walkDepth);
      // By index: handlers appended during the walk are reached in the same walk.
      for (std::size_t i = 0; i < m_handlers.size(); ++i)
      {
        EventHandler* handler = m_handlers[i];
        if (!handler->IsAlive())
        {
          sawDead = true;
          continue;
        }
        if (!guardEach)
        {
          handler->Invoke(event);
          continue;
        }
        try
        {
          ExceptionModeGuard guard;
          handler->Invoke(event);
        }
        catch (const Error::ErrorLogger::EL_Exception&)
        {
          // Dropped: the report came from a half torn-down object; the next handler still runs.
        }
      }
    }
    if (sawDead && m_walkDepth == 0)
      DropDeadHandlers();
  }

  void HandlerList::DropDeadHandlers()
  {
    std::vector<EventHandler*> dead;
    std::size_t kept = 0;
    for (EventHandler* handler : m_handlers)
    {
      if (handler->IsAlive())
        m_handlers[kept++] = handler;
      else
        dead.push_back(handler);
    }
    m_handlers.resize(kept);
    // Destroyed only once the list is consistent: a handler's destructor may run code that
    // dispatches again.
    for (EventHandler* handler : dead)
      DestroyPolymorphic(handler);
  }

  // ---- EventDispatcher ----

  EventDispatcher::~EventDispatcher()
  {
    std::vector<BaseEvent*> delayed;
    delayed.swap(m_delayed);
    for (BaseEvent* copy : delayed)
      if (copy)
        ReleaseStoredCopy(copy);
    std::unordered_map<uint32_t, HandlerList*> lists;
    lists.swap(m_handlers);
    for (auto& entry : lists)
      GF_DELETE(entry.second);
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
    ConnectMember(space, HashString("OnUpdate"), this, &EventDispatcher::PumpDelayedEvents, HandlerOwner(m_owner));
  }

  void EventDispatcher::Dispatch(HashString name, BaseEvent* event, float delay)
  {
    if (std::fabs(delay - 0.0f) < 1e-6f)
      internalDispatch(name, event, false);
    else
      StoreEventForLater(name, event, delay);
  }

  void EventDispatcher::DispatchGuarded(HashString name, BaseEvent* event) { internalDispatch(name, event, true); }

  void EventDispatcher::AddHandler(HashString name, EventHandler* handler)
  {
    if (!handler)
      return;
    HandlerList*& list = m_handlers[name.GetHash()];
    if (!list)
      list = GF_NEW(HandlerList)();
    list->Add(handler);
  }

  void EventDispatcher::internalDispatch(HashString name, BaseEvent* event, bool guardEach)
  {
    if (!event)
    {
      GF_ERROR("Glimmerfen::EventDispatcher::internalDispatch", "Cannot dispatch {%s} without an event.", TextOf(name));
      return;
    }
    if (!event->GetMeta())
      GF_ERROR("Glimmerfen::EventDispatcher::internalDispatch",
               "Set the meta of the base type in the constructor of your {%s} event objects.", TextOf(name));
    auto found = m_handlers.find(name.GetHash());
    if (found == m_handlers.end())
      return;
    DepthScope dispatching(m_dispatchDepth);
    found->second->Call(event, guardEach);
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
    event->m_delay = delay;
    event->m_name = TextOf(name);
    if (meta->GetKind() != KindScriptEvent)
      GF_WARNING("Glimmerfen::EventDispatcher::StoreEventForLater",
                 "Delayed dispatch of native event types is untested ({%s} sent as {%s}).", meta->GetName(), TextOf(name));
    void* raw = meta->NewCopy(dynamic_cast<const void*>(event));
    if (!raw)
      return;
    auto* copy = static_cast<BaseEvent*>(meta->ConvertInstanceTo(raw, MetaType<BaseEvent>::Get()));
    if (!copy)
    {
      meta->Delete(raw);
      return;
    }
    copy->OnStoredForLater();
    m_delayed.push_back(copy);
  }

  void EventDispatcher::PumpDelayedEvents(UpdateEvent* event)
  {
    if (!event)
      return;
    {
      DepthScope pumping(m_pumpDepth);
      // By index: copies stored while the walk runs are counted down in the same walk.
      for (std::size_t i = 0; i < m_delayed.size(); ++i)
      {
        BaseEvent* copy = m_delayed[i];
        if (!copy)
          continue;
        copy->m_delay -= event->dt;
        if (copy->m_delay > 0.0f)
          continue;
        m_delayed[i] = nullptr;  // a nested pump must not send it again
        Dispatch(HashString(copy->m_name), copy, 0.0f);
        ReleaseStoredCopy(copy);
      }
    }
    if (m_pumpDepth == 0)
      std::erase(m_delayed, nullptr);
  }

  void EventDispatcher::ReleaseStoredCopy(BaseEvent* copy)
  {
    copy->OnReleasedFromStore();
    DestroyPolymorphic(copy);
  }

  std::size_t EventDispatcher::GetHandlerCount(HashString name) const
  {
    auto found = m_handlers.find(name.GetHash());
    return found == m_handlers.end() ? 0 : found->second->Size();
  }

  std::size_t EventDispatcher::GetDelayedCount() const
  {
    std::size_t count = 0;
    for (const BaseEvent* copy : m_delayed)
      count += copy ? 1 : 0;
    return count;
  }
}
