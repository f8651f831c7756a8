#pragma once
// Event dispatch by name. Handler lists are found by the 32-bit hash of the event name; an
// immediate dispatch runs them in connection order, a delayed one keeps a copy of the event
// until the "OnUpdate" of the owner's space has counted its delay down.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Core/ObjectHandle.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class BaseEvent;
  class EventHandler;
  class Object;
  class UpdateEvent;

  // The handlers of one name, in connection order; owns them.
  class HandlerList
  {
  public:
    HandlerList() = default;
    ~HandlerList();
    HandlerList(const HandlerList&) = delete;
    HandlerList& operator=(const HandlerList&) = delete;

    void Add(EventHandler* handler) { m_handlers.push_back(handler); }
    // Runs every handler whose owner lives, including handlers appended during the walk.
    // Handlers of dead owners are skipped and destroyed once the outermost walk of this list
    // ends, so that a nested dispatch never frees a handler an outer walk stands on. When
    // guardEach is set every handler runs in exception mode and a report it raises is dropped
    // without stopping the handlers after it.
    void Call(BaseEvent* event, bool guardEach);
    std::size_t Size() const { return m_handlers.size(); }

  private:
    void DropDeadHandlers();

    std::vector<EventHandler*> m_handlers;
    int m_walkDepth = 0;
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
    // The caller keeps the event it passes.
    virtual void Dispatch(HashString name, BaseEvent* event, float delay);
    // Immediate dispatch in which a report raised by one handler is caught and dropped, and the
    // handlers after it still run.
    void DispatchGuarded(HashString name, BaseEvent* event);

    // Takes ownership of the handler.
    void AddHandler(HashString name, EventHandler* handler);

    void SetOwner(Object* owner) { m_owner = owner; }
    Object* GetOwner() const { return m_owner; }

    // The "OnUpdate" handler: counts stored copies down and sends those that came due.
    void PumpDelayedEvents(UpdateEvent* event);

    // True while a dispatch on this dispatcher is under way (its object must not be freed).
    bool IsDispatching() const { return m_dispatchDepth > 0 || m_pumpDepth > 0; }
    std::size_t GetHandlerCount(HashString name) const;
    std::size_t GetDelayedCount() const;

  private:
    void internalDispatch(HashString name, BaseEvent* event, bool guardEach);
    void StoreEventForLater(HashString name, BaseEvent* event, float delay);
    void ReleaseStoredCopy(BaseEvent* copy);

    std::vector<BaseEvent*> m_delayed;
    Object* m_owner = nullptr;
    std::unordered_map<uint32_t, HandlerList*> m_handlers;
    int m_dispatchDepth = 0;
    int m_pumpDepth = 0;
    ObjectHandle m_pumpSpace;  // the space whose "OnUpdate" counts this dispatcher's delays down
  };
}
