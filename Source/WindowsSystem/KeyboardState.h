#pragma once
// The window system's table of keys: every key code is released, triggered (pressed in this
// frame) or held. Key messages become key events here, sent to the input system.
#include "Platform/Window/Window.h"
#include "WindowsSystem/KeyEvent.h"

namespace Glimmerfen
{
  class KeyboardState
  {
  public:
    KeyboardState();
    ~KeyboardState();
    KeyboardState(const KeyboardState&) = delete;
    KeyboardState& operator=(const KeyboardState&) = delete;

    // Every key released.
    void Reset();
    // Keys triggered in the last frame become held; called before each frame's messages.
    void PromoteTriggered();
    // A released event releases the key; any other event makes a released key triggered and a
    // triggered one held.
    static void ApplyKeyEvent(int* table, KeyEvent& event);
    // The Shift, Alt, Ctrl and Space flags, as of the message being handled.
    static void ReadModifierKeys(KeyEvent& event);
    // WM_KEYDOWN (held when bit 30 says the key was down, else triggered) and WM_KEYUP
    // (released) become key events; every other message is left alone. Returns 1.
    int TranslateKeyMessage(Platform::Win32::UINT message, Platform::Win32::WPARAM wParam,
                            Platform::Win32::LPARAM lParam);
    // Builds, applies and sends one key event to the input system; a key of kNoKey or more is
    // ignored.
    void SendKeyEvent(unsigned key, int state);

    // The key's state; KeyReleased for codes outside the table.
    int GetKeyState(unsigned key) const;

  private:
    int* m_table;
  };
}
