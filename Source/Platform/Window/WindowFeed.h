#pragma once
// How a back-end (or a test, on the headless back-end) reports what the devices did. Each call
// posts the messages Windows would post, so they reach the window procedure through the queue.
#include "Platform/Window/Window.h"

namespace Platform
{
  namespace Win32
  {
    namespace Feed
    {
      struct KeyStroke
      {
        int virtualKey;          // the generic code: VK::SHIFT, VK::CONTROL, VK::MENU for modifiers
        bool down;               // pressed (or repeated) rather than released
        bool repeat = false;     // an auto-repeat of a key already down
        bool altDown = false;    // Alt held at the time
        bool ctrlDown = false;   // Ctrl held at the time
        bool rightHand = false;  // the right-hand Shift, Ctrl or Alt
        unsigned scanCode = 0;
      };
      // WM_KEYDOWN/WM_KEYUP, or WM_SYSKEYDOWN/WM_SYSKEYUP when Alt is held without Ctrl, for F10
      // and for Alt itself, with the lParam bits of Windows. The asynchronous key state follows
      // at once; GetKeyState follows when the message is taken from the queue.
      void Key(HWND window, const KeyStroke& stroke);
      // A size change the user made (dragging, maximising, minimising, restoring). Dropped when
      // it repeats the last size the window procedure was told.
      void Size(HWND window, int clientWidth, int clientHeight, WPARAM kind);
      // WM_ACTIVATEAPP to every window, only when the application's active state changes.
      void Activation(bool active);
      // The user asks the window to close: WM_CLOSE.
      void CloseRequest(HWND window);
      // The session asks the program to end: WM_QUIT.
      void Quit();
      void MouseButton(HWND window, int virtualKey, bool down);
      void MouseMove(HWND window);
    }
  }
}
