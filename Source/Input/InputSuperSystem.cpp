/*
 * Owns the four pads and the keyboard, sends what they report as events and answers direct queries
 * about them. Each vUpdate polls the devices in order through the shared m_changes and dispatches
 * one device's changes before polling the next. The queries read the state those polls left, with
 * keyboard keys standing in for parts of pad 0. The device number is also the index into
 * m_devices, so the order in which the constructor fills that list matters.
 */
#include "Input/InputSuperSystem.h"

#include "Core/ConnectMember.h"
#include "Core/Core.h"
#include "Core/EventDispatcher.h"
#include "Input/Gamepad.h"
#include "Input/InputEvents.h"
#include "Input/KeyboardDevice.h"
#include "Platform/Window/Window.h"
#include "Utilities/Allocator.h"
#include "WindowsSystem/KeyEvent.h"
#include "WindowsSystem/WindowSuperSystem.h"

namespace Glimmerfen
{
  namespace
  {
    InputSuperSystem* g_instance = nullptr;

    // Maps a raw thumb value to -1 up to just under 1: -32768 gives -1, 16384 gives 0.5.
    constexpr float kStickScale = 1.0f / 32768.0f;

    constexpr unsigned kPadA = 0x1000;
    constexpr unsigned kPadB = 0x2000;
    constexpr unsigned kPadX = 0x4000;
    constexpr unsigned kPadY = 0x8000;

    // The key standing in for a face button of pad 0; 0 for other buttons.
    unsigned FaceButtonKey(unsigned button)
    {
      // Matches exact values, so a mask combining two buttons has no key.
      switch (button)
      {
        case kPadA: return 'J';
        case kPadB: return 'K';
        case kPadX: return 'U';
        case kPadY: return 'I';
        default: return 0;
      }
    }

    // Without a Core or dispatcher the event is dropped silently. The pointer refers to a local of
    // the caller, so it is valid only during this call.
    void Send(const char* name, BaseEvent& event)
    {
      if (Core* core = Core::Get())
        if (EventDispatcher* dispatcher = core->GetDispatcher())
          dispatcher->Dispatch(name, &event, 0.0f);
    }
  }

  InputSuperSystem::InputSuperSystem()
  {
    SetName("Input");
    SetMeta(Glimmerfen::GetMeta<InputSuperSystem>());
    g_instance = this;
    // Has to precede the loop: each pad takes the next user number, and starting at 0 makes that
    // number equal its index in m_devices. The keyboard follows as index 4.
    Gamepad::ResetUserCounter();
    for (unsigned pad = 0; pad < kPads; ++pad)
      m_devices.push_back(GF_NEW(Gamepad)());
    m_devices.push_back(GF_NEW(KeyboardDevice)());
  }

  InputSuperSystem::~InputSuperSystem()
  {
    for (InputDevice* device : m_devices)
      GF_DELETE(device);
    // A newer system may have taken over the pointer; destroying an older one must not clear it.
    if (g_instance == this)
      g_instance = nullptr;
  }

  InputSuperSystem* InputSuperSystem::GetInstance() { return g_instance; }

  // The unchecked cast relies on the constructor having put the keyboard at this index.
  KeyboardDevice* InputSuperSystem::GetKeyboard() const { return static_cast<KeyboardDevice*>(m_devices[kKeyboard]); }

  void InputSuperSystem::vStartUp(ObjectHandle)
  {
    Core::GetSuperSystem<WindowSuperSystem>();
    ConnectMember(this, "HW_KeyReleased", this, &InputSuperSystem::OnKeyEvent);
    ConnectMember(this, "HW_KeyTriggered", this, &InputSuperSystem::OnKeyEvent);
    for (InputDevice* device : m_devices)
      device->InitDevice();
  }

  void InputSuperSystem::OnKeyEvent(KeyEvent* event) { GetKeyboard()->OnKeyEvent(event); }

  void InputSuperSystem::vUpdate(UpdateEvent*)
  {
    for (InputDevice* device : m_devices)
    {
      // Emptied per device, or one pad's buttons would be sent again under the next number. Clear
      // leaves `connected` alone, which is read only when connectionChanged is set.
      m_changes.Clear();
      device->Poll(m_changes);
      // Handlers run before later devices are polled: one reacting to pad 0 that queries pad 1
      // still sees pad 1's previous poll.
      DispatchDeviceChanges(m_changes, device->GetDeviceType(), device->GetDeviceNum());
    }
  }

  // A connection change goes out first, so listeners learn of a new pad before its buttons and
  // sticks.
  void InputSuperSystem::DispatchDeviceChanges(const InputDeviceChanges& changes, unsigned deviceType,
                                               unsigned deviceNum)
  {
    if (changes.connectionChanged)
    {
      HardwareInputConnectionEvent event;
      event.deviceType = deviceType;
      event.deviceConnected = changes.connected;
      event.deviceNum = deviceNum;
      Send("HardwareInputConnectionEvent", event);
    }
    for (const InputDeviceChanges::Button& change : changes.buttons)
    {
      HardwareInputEvent event;
      event.deviceType = deviceType;
      event.button = change.button;
      event.buttonState = change.state;
      event.deviceNum = deviceNum;
      Send("HardwareInputEvent", event);
    }
    for (const InputDeviceChanges::Stick& change : changes.sticks)
    {
      HardwareInputEvent event;
      event.deviceType = deviceType;
      event.button = change.stick;
      event.buttonState = HardwareInputEvent::kStickPosition;
      event.deviceNum = deviceNum;
      // Pad directions travel in raw units here, unlike the scaled results of GetStickX and
      // GetStickY.
      event.dirX = change.direction.x;
      event.dirY = change.direction.y;
      Send("HardwareInputEvent", event);
    }
  }

  bool InputSuperSystem::CheckDevice(const char* function, unsigned device)
  {
    if (device < kDevices)
      return true;
    GF_WARNING(function, "There is no input device %u (pads are 0 to 3, the keyboard 4).", device);
    return false;
  }

  bool InputSuperSystem::KeyDown(unsigned key) const { return GetKeyboard()->IsButtonDown(key); }

  bool InputSuperSystem::ButtonIsPressed(unsigned device, unsigned button)
  {
    if (device == 0)
      if (const unsigned key = FaceButtonKey(button); key && KeyDown(key))
        return true;
    if (!CheckDevice("Glimmerfen::InputSuperSystem::ButtonIsPressed", device))
      return false;
    if (device == kKeyboard)
      return KeyDown(button);
    const auto* pad = static_cast<const Gamepad*>(m_devices[device]);
    // For a single bit this is true only between the poll that first saw it and the next. With
    // current 0x3000 and previous 0x1000, 0x2000 is pressed and 0x1000 is not.
    return (button & pad->GetCurrent()) != 0 && (button & ~pad->GetPrevious()) != 0;
  }

  bool InputSuperSystem::ButtonIsHeld(unsigned device, unsigned button)
  {
    if (device == 0 && button == kPadA && KeyDown('J'))
      return true;
    if (!CheckDevice("Glimmerfen::InputSuperSystem::ButtonIsHeld", device))
      return false;
    if (device == kKeyboard)
      return KeyDown(button);
    // Looks at the current mask alone, so it stays true over successive polls.
    return (button & static_cast<const Gamepad*>(m_devices[device])->GetCurrent()) != 0;
  }

  float InputSuperSystem::GetTrigger(unsigned device, unsigned trigger)
  {
    // E stands for the right trigger and Q for any other code, matching the fallback to the left
    // trigger below. A key counts as a full pull.
    if (device == 0 && KeyDown(trigger == Gamepad::TriggerRight ? 'E' : 'Q'))
      return 1.0f;
    if (!CheckDevice("Glimmerfen::InputSuperSystem::GetTrigger", device))
      return 0.0f;
    // The keyboard has no triggers.
    if (device == kKeyboard)
      return 0.0f;
    const auto& pad = static_cast<const Gamepad*>(m_devices[device])->GetPadState().Gamepad;
    const unsigned value = trigger == Gamepad::TriggerRight ? pad.bRightTrigger : pad.bLeftTrigger;
    // The trigger is one byte, so 51 gives 0.2 and 255 gives 1.
    return static_cast<float>(value) / 255.0f;
  }

  // The units depend on the device: pads give raw thumb values, zero inside the dead zone, while
  // the keyboard gives -1, 0 or 1 per axis. With opposite keys down, D and W win because they are
  // tested last.
  Vector3 InputSuperSystem::GetStick(unsigned device, unsigned stick)
  {
    if (!CheckDevice("Glimmerfen::InputSuperSystem::GetStick", device))
      return Vector3(0.0f, 0.0f, 0.0f);
    if (device == kKeyboard)
    {
      Vector3 direction(0.0f, 0.0f, 0.0f);
      if (KeyDown('A'))
        direction.x = -1.0f;
      if (KeyDown('D'))
        direction.x = 1.0f;
      if (KeyDown('S'))
        direction.y = -1.0f;
      if (KeyDown('W'))
        direction.y = 1.0f;
      return direction;
    }
    return static_cast<const Gamepad*>(m_devices[device])->GetStick(stick);
  }

  float InputSuperSystem::GetStickX(unsigned device, unsigned stick)
  {
    if (device == 0)
    {
      if (KeyDown('A'))
        return -1.0f;
      if (KeyDown('D'))
        return 1.0f;
    }
    // Keyboard directions are already -1 to 1, so scaling them would shrink them to almost
    // nothing.
    if (device == kKeyboard)
      return GetStick(device, stick).x;
    // GetStick checks the number as well, but checking first makes the warning name this function
    // and keeps it to one.
    if (!CheckDevice("Glimmerfen::InputSuperSystem::GetStickX", device))
      return 0.0f;
    return GetStick(device, stick).x * kStickScale;
  }

  float InputSuperSystem::GetStickY(unsigned device, unsigned stick)
  {
    if (device == 0)
    {
      if (KeyDown('S'))
        return -1.0f;
      if (KeyDown('W'))
        return 1.0f;
    }
    if (device == kKeyboard)
      return GetStick(device, stick).y;
    if (!CheckDevice("Glimmerfen::InputSuperSystem::GetStickY", device))
      return 0.0f;
    return GetStick(device, stick).y * kStickScale;
  }

  // Both pad sticks and keyboard directions are built with z = 0, so the result is 0.
  float InputSuperSystem::GetStickZ(unsigned device, unsigned stick)
  {
    if (!CheckDevice("Glimmerfen::InputSuperSystem::GetStickZ", device))
      return 0.0f;
    return GetStick(device, stick).z * kStickScale;
  }

  // Pads forget only their current button mask; sticks and triggers keep their values until the
  // next poll. That poll then sees a button still held as newly pressed and reports it again.
  void InputSuperSystem::Clear()
  {
    for (InputDevice* device : m_devices)
      device->ResetState();
  }

  bool InputSuperSystem::MouseClicked()
  {
    namespace Win32 = Platform::Win32;
    // The high bit of GetKeyState means the button is down, so this holds for as long as either
    // one is kept down. It asks Windows directly and involves none of the devices.
    return (Win32::GetKeyState(Win32::VK::LBUTTON) & 0x8000) != 0 || (Win32::GetKeyState(Win32::VK::RBUTTON) & 0x8000) != 0;
  }
}
