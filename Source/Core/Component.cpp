/*
 * Runs a component's set-up and tear-down, announces both to its space, and finds related objects
 * through its parent. Init finishes the base set-up, vInit and the init script before it sends the
 * created event, so handlers meet a component that is set up. DeInit goes the other way: handlers
 * hear of the end before vDeInit runs.
 */
#include "Core/Component.h"

#include <cstdio>

#include "Core/CoreEvents.h"
#include "Core/EventDispatcher.h"
#include "Core/GameObjectComposition.h"
#include "Core/InitScriptRunner.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  namespace
  {
    // With a type record named "SoundEmitterComponent", "%sCreated" gives
    // "SoundEmitterComponentCreated". Without a record the type part is "Component", and text
    // beyond 1023 characters is cut off.
    HashString LifetimeEventName(const Object& component, const char* format)
    {
      const char* type = component.GetMeta() ? component.GetMeta()->GetName() : "Component";
      char name[1024];
      std::snprintf(name, sizeof(name), format, type);
      return HashString(name);
    }
  }

  void Component::Init()
  {
    // Only warns: the rest of Init still runs without a parent.
    if (!GetParent().IsValid())
      GF_WARNING("Glimmerfen::Component::Init", "Components must have an owner. Call SetOwner() before calling Init().");
    Object::Init();
    vInit();
    RunObjectInitScript(*this);
    const HashString name = LifetimeEventName(*this, "%sCreated");
    const ObjectHandle spaceHandle = GetSpace();
    // A component whose space does not resolve is still initialised, but nobody is told.
    if (Object* space = spaceHandle.operator->())
    {
      ComponentLifetimeEvent event(spaceHandle, this);
      space->DispatchEvent(name, &event, 0.0f);
    }
  }

  void Component::DeInit()
  {
    const HashString name = LifetimeEventName(*this, "%sDestroyed");
    if (Space* space = GetSpaceObject())
    {
      ComponentLifetimeEvent event(space->GetHandle(), this);
      // Each handler runs guarded: one that reports (a handler of a half torn-down object) must
      // not keep the systems after it from forgetting this component.
      if (EventDispatcher* dispatcher = space->GetDispatcher())
        dispatcher->DispatchGuarded(name, &event);
    }
    vDeInit();
  }

  // A component has no dispatcher of its own, so it shares its owner's; null without an owner.
  EventDispatcher* Component::GetDispatcher()
  {
    Object* owner = GetParent().operator->();
    return owner ? owner->GetDispatcher() : nullptr;
  }

  GameObjectComposition* Component::GetOwner() const
  {
    Object* owner = GetParentObject();
    // The cast gives null when the parent is some other kind of Object.
    return owner ? dynamic_cast<GameObjectComposition*>(owner) : nullptr;
  }

  Transform* Component::GetTransform()
  {
    Object* owner = GetParent().operator->();
    GameObjectComposition* object = owner ? owner->AsGOC() : nullptr;
    return object ? object->GetComponent<Transform>() : nullptr;
  }

  void Component::RegisterMeta(MetaData& meta) { Meta::TypeBuilder<Component>(meta).Base<Object>().Register(); }
}
