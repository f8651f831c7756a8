#pragma once
// A key's press, auto-repeat or release, sent by the window's key translation to the input
// system as "HW_KeyTriggered", "HW_KeyHeld" or "HW_KeyReleased".
#include "Core/BaseEvent.h"
#include "Meta/MetaType.h"
#include "WindowsSystem/KeyCode.h"

namespace Glimmerfen
{
  class MetaData;

  // The state of a key in the keyboard table, and of a key event.
  enum KeyState : int
  {
    KeyUninitialized = 0,  // never stored
    KeyTriggered = 1,      // pressed in this frame
    KeyReleased = 2,
    KeyHeld = 3,
  };

  // "Uninitialized", "HW_KeyTriggered", "HW_KeyReleased", "HW_KeyHeld"; null for other values.
  const char* KeyStateEventName(int state);

  class KeyEvent : public BaseEvent
  {
  public:
    KeyEvent() : BaseEvent(MetaType<KeyEvent>::Get()) {}
    static void RegisterMeta(MetaData& meta);

    int* table = nullptr;  // the keyboard table the event was applied to
    unsigned key = kNoKey;
    int state = KeyReleased;
    bool shiftPressed = false;
    bool altPressed = false;
    bool ctrlPressed = false;
    bool spacePressed = false;
  };
}
