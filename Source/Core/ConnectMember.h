#pragma once
// ConnectMember: the one way native code connects a handler. The handler lands on the sender's
// GetDispatcher at the moment of the call and is tied to the receiver's life.
#include <type_traits>

#include "Core/EventDispatcher.h"
#include "Core/EventHandler.h"
#include "Core/Object.h"
#include "Utilities/Allocator.h"

namespace Glimmerfen
{
  // With an explicit owner, for receivers that are not objects themselves (a dispatcher's pump).
  template <typename R, typename E>
  void ConnectMember(Object* sender, HashString name, R* receiver, void (R::*function)(E*), const HandlerOwner& owner)
  {
    if (!sender || !receiver)
    {
      GF_ERROR("Glimmerfen::ConnectMember", "Cannot connect {%s} with a null sender or receiver.",
               name.GetCString() ? name.GetCString() : "");
      return;
    }
    EventDispatcher* dispatcher = sender->GetDispatcher();
    if (!dispatcher)
      return;  // a component without an owner; resolving the owner has reported
    using Handler = MemberEventHandler<R, E>;
    dispatcher->AddHandler(name, GF_NEW(Handler)(owner, receiver, function));
  }

  template <typename R, typename E>
  void ConnectMember(Object* sender, HashString name, R* receiver, void (R::*function)(E*))
  {
    static_assert(std::is_base_of_v<Object, R>, "the receiver owns the handler, so it must be an Object");
    ConnectMember(sender, name, receiver, function, HandlerOwner(receiver));
  }

  // The sender by handle: a stale sender reports and connects nothing.
  template <typename R, typename E>
  void ConnectMember(ObjectHandle sender, HashString name, R* receiver, void (R::*function)(E*))
  {
    if (Object* object = sender.operator->())
      ConnectMember(object, name, receiver, function);
  }

  template <typename R, typename E>
  void ConnectMember(ObjectHandle sender, HashString name, R* receiver, void (R::*function)(E*), const HandlerOwner& owner)
  {
    if (Object* object = sender.operator->())
      ConnectMember(object, name, receiver, function, owner);
  }
}
