// The window system's reflected types: its events and the system, which scripts reach only as
// the Core's "WindowSuperSystem" property.
#include "Core/SuperSystemGetter.h"
#include "Core/SuperSystemPublishing.h"
#include "Meta/TypeBuilder.h"
#include "WindowsSystem/KeyEvent.h"
#include "WindowsSystem/WindowEvents.h"
#include "WindowsSystem/WindowSuperSystem.h"

namespace Glimmerfen
{
  // The quoted names are what reflection looks these fields up by, so renaming a C++ field must
  // not change its string.
  void KeyEvent::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<KeyEvent>(meta)
      .Base<BaseEvent>()
      .Allocator()
      .Copier()
      .Member<&KeyEvent::key>("key")
      .Member<&KeyEvent::shiftPressed>("shiftPressed")
      .Member<&KeyEvent::altPressed>("altPressed")
      .Member<&KeyEvent::ctrlPressed>("ctrlPressed")
      .Member<&KeyEvent::spacePressed>("spacePressed")
      .Register();
  }

  void WindowEvent::RegisterMeta(MetaData& meta)
  {
    // No member is published here, so reflection adds nothing beyond what BaseEvent supplies.
    Meta::TypeBuilder<WindowEvent>(meta).Base<BaseEvent>().Allocator().Copier().Register();
  }

  void MouseEvent::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<MouseEvent>(meta).Base<BaseEvent>().Allocator().Copier().Register();
  }

  void WindowSuperSystem::RegisterMeta(MetaData& meta)
  {
    // Unlike the events, the system gets neither Allocator nor Copier; its handles go through the
    // super system converter instead.
    Meta::TypeBuilder<WindowSuperSystem>(meta)
      .Base<SuperSystem>()
      .HandleConverter<SuperSystemHandleConverter<WindowSuperSystem>>()
      .Register();
    // The Core property takes the meta's own name, so it follows the "WindowSuperSystem" entry in
    // WindowsTypes.
    AddSuperSystemGetter<WindowSuperSystem>(meta.GetName());
  }
}
