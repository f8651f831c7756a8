/*
 * Turns key events into a list of changes per poll. OnKeyEvent writes m_current as events arrive;
 * vPoll compares it with m_previous, the state at the last poll, and then brings that copy up to
 * date. The button queries read m_current, so they can show a key as down before a poll has
 * reported it.
 */
#include "Input/KeyboardDevice.h"

#include "Core/ConnectMember.h"
#include "Input/InputSuperSystem.h"
#include "Meta/MetaType.h"
#include "WindowsSystem/KeyEvent.h"

namespace Glimmerfen
{
  KeyboardDevice::KeyboardDevice() : InputDevice(kTypeHardware)
  {
    SetMeta(Glimmerfen::GetMeta<KeyboardDevice>());
    ResetState();
  }

  void KeyboardDevice::vInitDevice()
  {
    InputSuperSystem* input = InputSuperSystem::GetInstance();
    if (!input)
      return;
    ConnectMember(input, "HW_KeyTriggered", this, &KeyboardDevice::OnKeyEvent);
    ConnectMember(input, "HW_KeyReleased", this, &KeyboardDevice::OnKeyEvent);
  }

  void KeyboardDevice::OnKeyEvent(KeyEvent* event)
  {
    // A script can send a key event of its own, with any key.
    if (!event || event->state == KeyHeld || event->key >= kKeyBits)
      return;
    // Key 70, for example, is bit 6 of word 2.
    const uint32_t bit = 1u << (event->key % 32);
    if (event->state == KeyReleased)
      m_current[event->key / 32] |= bit;
    else
      m_current[event->key / 32] &= ~bit;
  }

  void KeyboardDevice::vPoll(InputDeviceChanges& changes)
  {
    for (unsigned word = 0; word < kWords; ++word)
    {
      // A key pressed and released between two polls leaves the words equal, so neither change is
      // reported.
      const uint32_t changed = m_current[word] ^ m_previous[word];
      const uint32_t released = changed & m_current[word];
      const uint32_t pressed = changed & ~m_current[word];
      for (unsigned bit = 0; bit < 32; ++bit)
        if (released & (1u << bit))
          changes.buttons.push_back({word * 32 + bit, 0});
      // Releases precede presses only within one word: a press in word 0 still comes before a
      // release in word 1.
      for (unsigned bit = 0; bit < 32; ++bit)
        if (pressed & (1u << bit))
          changes.buttons.push_back({word * 32 + bit, 1});
      m_previous[word] = m_current[word];
    }
  }

  // Codes beyond the table read as up.
  bool KeyboardDevice::vIsButtonUp(unsigned button)
  {
    return button >= kKeyBits || (m_current[button / 32] & (1u << (button % 32))) != 0;
  }

  bool KeyboardDevice::vIsButtonDown(unsigned button) { return !vIsButtonUp(button); }

  void KeyboardDevice::vResetState()
  {
    // Setting both copies alike keeps the next poll from reporting the reset itself as key
    // changes.
    for (unsigned word = 0; word < kWords; ++word)
      m_current[word] = m_previous[word] = 0xFFFFFFFFu;
  }
}
