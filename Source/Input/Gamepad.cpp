/*
 * Reads one XInput user per object and turns its raw state into button edges, stick reports and
 * connection changes. Each vPoll keeps the last button mask in m_previous and reads a new one, so
 * presses and releases come from comparing the two. GetStick answers from the state of the latest
 * poll, in raw units.
 */
#include "Input/Gamepad.h"

#include "Math/Vector3.h"
#include "Meta/MetaType.h"

namespace Glimmerfen
{
  namespace XInput = Platform::XInput;

  namespace
  {
    unsigned g_nextUser = 0;

    Vector3 Thumb(XInput::SHORT x, XInput::SHORT y)
    {
      return Vector3(static_cast<float>(x), static_cast<float>(y), 0.0f);
    }

    // Measures the length, not each axis: (5000, 5000) is about 7071 long and counts as deflected.
    bool Deflected(const Vector3& stick) { return Vector3Utils::Magnitude(stick) > Gamepad::kStickDeadZone; }
  }

  Gamepad::Gamepad() : InputDevice(kTypeHardware), m_userIndex(g_nextUser++)
  {
    SetMeta(Glimmerfen::GetMeta<Gamepad>());
  }

  void Gamepad::ResetUserCounter() { g_nextUser = 0; }

  void Gamepad::vInitDevice() { XInput::XInputEnable(XInput::BOOL(1)); }

  bool Gamepad::vIsConnected()
  {
    XInput::XINPUT_STATE state{};
    return XInput::XInputGetState(m_userIndex, &state) == XInput::ERROR_SUCCESS;
  }

  void Gamepad::vPoll(InputDeviceChanges& changes)
  {
    const bool connected = IsConnected();
    // m_connected starts false, so a pad already plugged in is announced by the first poll.
    if (connected != m_connected)
    {
      changes.connectionChanged = true;
      changes.connected = connected;
      m_connected = connected;
    }
    if (!connected)
      return;

    m_previous = m_current;
    m_padState = XInput::XINPUT_STATE{};
    XInput::XInputGetState(m_userIndex, &m_padState);
    const XInput::XINPUT_GAMEPAD& pad = m_padState.Gamepad;
    m_current = pad.wButtons;
    if (pad.bLeftTrigger > 0)
      m_current |= TriggerLeft;
    if (pad.bRightTrigger > 0)
      m_current |= TriggerRight;

    if (IsConnected())
    {
      const Vector3 left = Thumb(pad.sThumbLX, pad.sThumbLY);
      // Sticks are reported on every poll while deflected, not just on movement; returning to rest
      // sends nothing.
      if (Deflected(left))
        changes.sticks.push_back({StickLeft, left});
      const Vector3 right = Thumb(pad.sThumbRX, pad.sThumbRY);
      if (Deflected(right))
        changes.sticks.push_back({StickRight, right});
    }

    // The 18 bits reach up to TriggerRight, bit 17. Going from 0x1000 to 0x3000 reports only
    // 0x2000 as pressed, with state 0.
    for (unsigned bit = 0; bit < kButtonBits; ++bit)
      if ((m_current & ~m_previous) & (1u << bit))
        changes.buttons.push_back({1u << bit, 0});
    for (unsigned bit = 0; bit < kButtonBits; ++bit)
      if ((m_previous & ~m_current) & (1u << bit))
        changes.buttons.push_back({1u << bit, 1});
  }

  Vector3 Gamepad::GetStick(unsigned stick) const
  {
    const XInput::XINPUT_GAMEPAD& pad = m_padState.Gamepad;
    const Vector3 value = stick == StickLeft ? Thumb(pad.sThumbLX, pad.sThumbLY) : Thumb(pad.sThumbRX, pad.sThumbRY);
    return Deflected(value) ? value : Vector3(0.0f, 0.0f, 0.0f);
  }
}
