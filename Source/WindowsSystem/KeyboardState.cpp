/*
 * Tracks the state of each engine key and reports key changes to the input system. A key message
 * is translated to a key code, then SendKeyEvent reads the modifiers, updates the table and
 * dispatches the event. The table changes before the dispatch, so listeners already see the new
 * state there.
 */
#include "WindowsSystem/KeyboardState.h"

#include "Core/Core.h"
#include "Core/EventDispatcher.h"
#include "Core/SuperSystem.h"
#include "Utilities/Allocator.h"

namespace Glimmerfen
{
  namespace
  {
    namespace Win32 = Platform::Win32;

    // The top bit of the 16-bit result means down; the lowest bit is the toggle state and must not
    // count.
    bool Down(int virtualKey) { return (Win32::GetKeyState(virtualKey) & 0x8000) != 0; }

    // The input system sits above the window system; key events go to its own dispatcher.
    SuperSystem* InputSystem()
    {
      Core* core = Core::Get();
      SuperSystem* input = core ? core->FindSuperSystemOfType("InputSuperSystem") : nullptr;
      if (!input)
        GF_ERROR("Glimmerfen::Core::GetSuperSystem", "No sytem to return");
      return input;
    }
  }

  KeyboardState::KeyboardState() : m_table(GF_NEW_ARRAY(int, kKeyCodeCount)) { Reset(); }

  KeyboardState::~KeyboardState() { GF_FREE_ARRAY(m_table); }

  // Entries must start as KeyReleased: ApplyKeyEvent has no transition out of KeyUninitialized, so
  // a key left at 0 would ignore presses.
  void KeyboardState::Reset()
  {
    for (unsigned key = 0; key < kKeyCodeCount; ++key)
      m_table[key] = KeyReleased;
  }

  void KeyboardState::PromoteTriggered()
  {
    for (unsigned key = 0; key < kKeyCodeCount; ++key)
      if (m_table[key] == KeyTriggered)
        m_table[key] = KeyHeld;
  }

  // The next state of a pressed key comes from its table entry, not from event.state. Two presses
  // without a promotion between them take it from released to triggered to held, and further ones
  // leave it held.
  void KeyboardState::ApplyKeyEvent(int* table, KeyEvent& event)
  {
    if (!table || event.key >= kKeyCodeCount)
      return;
    int& entry = table[event.key];
    if (event.state == KeyReleased)
      entry = KeyReleased;
    else if (entry == KeyTriggered)
      entry = KeyHeld;
    else if (entry == KeyReleased)
      entry = KeyTriggered;
  }

  void KeyboardState::ReadModifierKeys(KeyEvent& event)
  {
    namespace VK = Win32::VK;
    event.shiftPressed = Down(VK::LSHIFT) || Down(VK::RSHIFT);
    event.altPressed = Down(VK::LMENU) || Down(VK::RMENU);
    event.ctrlPressed = Down(VK::LCONTROL) || Down(VK::RCONTROL);
    event.spacePressed = Down(VK::SPACE);
  }

  int KeyboardState::TranslateKeyMessage(Win32::UINT message, Win32::WPARAM wParam, Win32::LPARAM lParam)
  {
    if (message != Win32::WM_KEYDOWN && message != Win32::WM_KEYUP)
      return 1;
    const KeyCode key = KeyCodeFromVirtualKey(static_cast<int>(wParam));
    if (key == kNoKey)
      return 1;
    int state = KeyReleased;
    if (message == Win32::WM_KEYDOWN)
      state = (lParam & Win32::KF_REPEAT_BIT) ? KeyHeld : KeyTriggered;
    SendKeyEvent(key, state);
    return 1;
  }

  void KeyboardState::SendKeyEvent(unsigned key, int state)
  {
    if (key >= kKeyCodeCount)
      return;
    KeyEvent event;
    event.table = m_table;
    event.key = key;
    event.state = state;
    ReadModifierKeys(event);
    ApplyKeyEvent(m_table, event);
    // Without an input system the event is not sent, but the table has already been updated.
    SuperSystem* input = InputSystem();
    if (!input)
      return;
    if (EventDispatcher* dispatcher = input->GetDispatcher())
      dispatcher->Dispatch(KeyStateEventName(state), &event, 0.0f);
  }

  int KeyboardState::GetKeyState(unsigned key) const { return key < kKeyCodeCount ? m_table[key] : KeyReleased; }
}
