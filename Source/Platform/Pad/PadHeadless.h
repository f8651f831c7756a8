#pragma once
// The headless pads: a test plugs pads in, sets what their controls read and reads back the
// vibration the engine asked for.
#include "Platform/Pad/Pad.h"

namespace Platform
{
  namespace XInput
  {
    namespace Headless
    {
      // Plugs the pad in (at rest) or pulls it out; users 4 and above are ignored.
      void SetPadConnected(DWORD userIndex, bool connected);
      // What the pad's controls read from now on (plugs it in).
      void SetPadState(DWORD userIndex, const XINPUT_GAMEPAD& pad);
      // The last vibration set on the pad (zero at first and after it was pulled out).
      XINPUT_VIBRATION GetPadVibration(DWORD userIndex);
    }
  }
}
