#pragma once
// Handler records. A handler is tied to the life of an owner object, held by handle; once the
// owner is gone the handler is dropped without being called.
#include "Core/ObjectHandle.h"

namespace Glimmerfen
{
  class BaseEvent;

  struct HandlerOwner
  {
    Object* object = nullptr;
    ObjectHandle handle;
    bool useHandle = false;

    // Unbound: never dropped (script connections made outside any script component).
    HandlerOwner() = default;
    // Bound to the object's life.
    explicit HandlerOwner(const Object* owner);
    HandlerOwner(Object* owner, ObjectHandle ownerHandle, bool bound) : object(owner), handle(ownerHandle), useHandle(bound) {}

    bool IsAlive() const { return !useHandle || handle.IsValid(); }
  };

  class EventHandler
  {
  public:
    explicit EventHandler(const HandlerOwner& owner) : m_owner(owner) {}
    virtual void Invoke(BaseEvent* event) = 0;
    virtual ~EventHandler() = default;
    EventHandler(const EventHandler&) = delete;
    EventHandler& operator=(const EventHandler&) = delete;

    const HandlerOwner& GetOwner() const { return m_owner; }
    bool IsAlive() const { return m_owner.IsAlive(); }

  private:
    HandlerOwner m_owner;
  };

  // Calls a member function of the receiver with the event, seen as the type the function takes.
  template <typename R, typename E>
  class MemberEventHandler : public EventHandler
  {
  public:
    using Function = void (R::*)(E*);

    MemberEventHandler(const HandlerOwner& owner, R* receiver, Function function)
      : EventHandler(owner), m_function(function), m_receiver(receiver)
    {
    }

    void Invoke(BaseEvent* event) override { (m_receiver->*m_function)(static_cast<E*>(event)); }

  private:
    Function m_function;
    R* m_receiver;
  };
}
