#pragma once
// SDL's keys in Windows' virtual-key codes. Letters and digits follow the key's meaning in the
// active layout; punctuation follows the key's position on a US keyboard, as the engine's key
// table names its keys by that keyboard.
namespace Platform
{
  namespace Win32
  {
    // The virtual-key code of an SDL key (its keycode and scancode); 0 when Windows has none.
    int VirtualKeyFromSdl(int sdlKeycode, int sdlScancode);
    // The same for a key named as SDL names keys ("A", "Left", "F10", "[", "Left Shift"); 0 for
    // a name SDL does not know. For tests and tools that speak in key names.
    int VirtualKeyFromSdlKeyName(const char* keyName);
    // True for the right-hand Shift, Ctrl and Alt.
    bool SdlKeyIsRightHand(int sdlScancode);
  }
}
