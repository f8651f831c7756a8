#pragma once
// Virtual SDL game controllers: pads that SDL itself reports, so that the SDL back-end can be
// driven on a machine without pads (tests, and trying the game's pad handling from a tool).
#include <cstdint>

namespace Platform
{
  namespace XInput
  {
    namespace SdlVirtualPads
    {
      // Plugs in a virtual controller with every standard button and axis; the number to name it
      // by below, or -1 when SDL cannot make one. Needs the SDL back-end (UseSdlPads).
      int Plug();
      void Unplug(int pad);
      // Buttons and axes by SDL's names ("a", "dpup", "leftx", "righttrigger"); false for an
      // unknown name or pad. Values are those of SDL's virtual joysticks: sticks -32768 to 32767
      // with y down, triggers from -32768 at rest to 32767 fully pressed. Set values after the
      // back-end has first read the pad, as a real pad's values move after it is plugged in.
      bool SetButton(int pad, const char* button, bool down);
      bool SetAxis(int pad, const char* axis, int16_t value);
      // SDL reads its devices, as the window layer's pump makes it do for real pads.
      void Update();
    }
  }
}
