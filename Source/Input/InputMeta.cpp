// The input system's reflected types: the devices, the events and the system with the queries
// scripts call.
#include "Core/SuperSystemGetter.h"
#include "Core/SuperSystemPublishing.h"
#include "Input/Gamepad.h"
#include "Input/InputEvents.h"
#include "Input/InputSuperSystem.h"
#include "Input/KeyboardDevice.h"
#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  // InputDevice has pure virtual methods and cannot be created itself, so this entry has no
  // Allocator and serves as the base the pad and keyboard entries name.
  void InputDevice::RegisterMeta(MetaData& meta) { Meta::TypeBuilder<InputDevice>(meta).Base<Object>().Register(); }

  void Gamepad::RegisterMeta(MetaData& meta) { Meta::TypeBuilder<Gamepad>(meta).Base<InputDevice>().Register(); }

  void KeyboardDevice::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<KeyboardDevice>(meta).Base<InputDevice>().Register();
  }

  // pads and keyboard share one deviceType, so a reader needs deviceNum to interpret buttonState:
  // 1 is a release from pads 0 to 3 but a press from the keyboard, 4. The strings are separate
  // from the C++ member names, so renaming a member leaves the reflected name as it was.
  void HardwareInputEvent::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<HardwareInputEvent>(meta)
      .Base<BaseEvent>()
      .Allocator()
      .Copier()
      .Member<&HardwareInputEvent::button>("button")
      .Member<&HardwareInputEvent::deviceType>("deviceType")
      .Member<&HardwareInputEvent::buttonState>("buttonState")
      .Member<&HardwareInputEvent::deviceNum>("deviceNum")
      .Member<&HardwareInputEvent::dirX>("dirX")
      .Member<&HardwareInputEvent::dirY>("dirY")
      .Register();
  }

  // deviceConnected carries the new state, so one event type serves both plugging in and pulling
  // out.
  void HardwareInputConnectionEvent::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<HardwareInputConnectionEvent>(meta)
      .Base<BaseEvent>()
      .Allocator()
      .Copier()
      .Member<&HardwareInputConnectionEvent::deviceType>("deviceType")
      .Member<&HardwareInputConnectionEvent::deviceConnected>("deviceConnected")
      .Member<&HardwareInputConnectionEvent::deviceNum>("deviceNum")
      .Register();
  }

  // The device queries take device numbers, so callers going through the reflected methods need no
  // Gamepad or KeyboardDevice pointer.
  void InputSuperSystem::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<InputSuperSystem>(meta)
      .Base<SuperSystem>()
      .HandleConverter<SuperSystemHandleConverter<InputSuperSystem>>()
      .Method<&InputSuperSystem::ButtonIsPressed>("ButtonIsPressed")
      .Method<&InputSuperSystem::ButtonIsHeld>("ButtonIsHeld")
      .Method<&InputSuperSystem::GetTrigger>("GetTrigger")
      .Method<&InputSuperSystem::GetStick>("GetStick")
      .Method<&InputSuperSystem::GetStickX>("GetStickX")
      .Method<&InputSuperSystem::GetStickY>("GetStickY")
      .Method<&InputSuperSystem::GetStickZ>("GetStickZ")
      .Method<&InputSuperSystem::Clear>("Clear")
      .Method<&InputSuperSystem::MouseClicked>("MouseClicked")
      .Register();
    // The getter uses the meta's own name instead of a second literal, so the two cannot drift
    // apart.
    AddSuperSystemGetter<InputSuperSystem>(meta.GetName());
  }
}
