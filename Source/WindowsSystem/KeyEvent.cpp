/*
 * Turns a key state into its event name, a string literal that callers never free.
 */
#include "WindowsSystem/KeyEvent.h"

namespace Glimmerfen
{
  const char* KeyStateEventName(int state)
  {
    switch (state)
    {
      case KeyUninitialized: return "Uninitialized";
      case KeyTriggered: return "HW_KeyTriggered";
      case KeyReleased: return "HW_KeyReleased";
      case KeyHeld: return "HW_KeyHeld";
      default: return nullptr;
    }
  }
}
