/*
 * Translates SDL keys by trying the keycode first, for Latin letters and digits, and the scancode
 * after that, for everything else. The name lookup resolves a name to that same pair and goes
 * through the same translation, so both entry points agree. Keys without a match give 0.
 */
#include "Platform/Window/SdlKeyMap.h"

#include <SDL.h>

#include "Platform/Window/Window.h"

namespace Platform
{
  namespace Win32
  {
    namespace
    {
      struct ScancodeKey
      {
        SDL_Scancode scancode;
        int virtualKey;
      };

      // Searched by scancode. Both Enter keys share one code, and so do the left and right Shift,
      // Ctrl and Alt, so the side has to be carried separately.
      constexpr ScancodeKey kByPosition[] = {
        {SDL_SCANCODE_BACKSPACE, VK::BACK},      {SDL_SCANCODE_TAB, VK::TAB},
        {SDL_SCANCODE_RETURN, VK::RETURN},       {SDL_SCANCODE_KP_ENTER, VK::RETURN},
        {SDL_SCANCODE_LSHIFT, VK::SHIFT},        {SDL_SCANCODE_RSHIFT, VK::SHIFT},
        {SDL_SCANCODE_LCTRL, VK::CONTROL},       {SDL_SCANCODE_RCTRL, VK::CONTROL},
        {SDL_SCANCODE_LALT, VK::MENU},           {SDL_SCANCODE_RALT, VK::MENU},
        {SDL_SCANCODE_CAPSLOCK, VK::CAPITAL},    {SDL_SCANCODE_ESCAPE, VK::ESCAPE},
        {SDL_SCANCODE_SPACE, VK::SPACE},         {SDL_SCANCODE_PAGEUP, VK::PRIOR},
        {SDL_SCANCODE_PAGEDOWN, VK::NEXT},       {SDL_SCANCODE_END, VK::END},
        {SDL_SCANCODE_HOME, VK::HOME},           {SDL_SCANCODE_LEFT, VK::LEFT},
        {SDL_SCANCODE_UP, VK::UP},               {SDL_SCANCODE_RIGHT, VK::RIGHT},
        {SDL_SCANCODE_DOWN, VK::DOWN},           {SDL_SCANCODE_INSERT, VK::INSERT},
        {SDL_SCANCODE_DELETE, VK::DELETE},       {SDL_SCANCODE_LGUI, VK::LWIN},
        {SDL_SCANCODE_RGUI, VK::RWIN},           {SDL_SCANCODE_NUMLOCKCLEAR, VK::NUMLOCK},
        {SDL_SCANCODE_KP_0, VK::NUMPAD0},        {SDL_SCANCODE_KP_1, VK::NUMPAD0 + 1},
        {SDL_SCANCODE_KP_2, VK::NUMPAD0 + 2},    {SDL_SCANCODE_KP_3, VK::NUMPAD0 + 3},
        {SDL_SCANCODE_KP_4, VK::NUMPAD0 + 4},    {SDL_SCANCODE_KP_5, VK::NUMPAD0 + 5},
        {SDL_SCANCODE_KP_6, VK::NUMPAD0 + 6},    {SDL_SCANCODE_KP_7, VK::NUMPAD0 + 7},
        {SDL_SCANCODE_KP_8, VK::NUMPAD0 + 8},    {SDL_SCANCODE_KP_9, VK::NUMPAD0 + 9},
        {SDL_SCANCODE_KP_MULTIPLY, 0x6A},        {SDL_SCANCODE_KP_PLUS, 0x6B},
        {SDL_SCANCODE_KP_MINUS, 0x6D},           {SDL_SCANCODE_KP_PERIOD, 0x6E},
        {SDL_SCANCODE_KP_DIVIDE, VK::DIVIDE},    {SDL_SCANCODE_SEMICOLON, VK::OEM_1},
        {SDL_SCANCODE_EQUALS, VK::OEM_PLUS},     {SDL_SCANCODE_COMMA, VK::OEM_COMMA},
        {SDL_SCANCODE_MINUS, VK::OEM_MINUS},     {SDL_SCANCODE_PERIOD, VK::OEM_PERIOD},
        {SDL_SCANCODE_SLASH, VK::OEM_2},         {SDL_SCANCODE_GRAVE, VK::OEM_3},
        {SDL_SCANCODE_LEFTBRACKET, VK::OEM_4},   {SDL_SCANCODE_BACKSLASH, VK::OEM_5},
        {SDL_SCANCODE_RIGHTBRACKET, VK::OEM_6},  {SDL_SCANCODE_APOSTROPHE, VK::OEM_7},
      };
    }

    // The order of the tests decides. On a French layout the key at the US Q position has keycode
    // 'a' and gives 'A', while the unshifted key at the US 1 position has keycode '&', fails both
    // keycode tests and gives '1' by its scancode.
    int VirtualKeyFromSdl(int sdlKeycode, int sdlScancode)
    {
      // SDL's letter keycodes are the lower-case ASCII codes, while the virtual-key codes are the
      // capitals: 'c' gives 'A' + 2, which is 'C'.
      if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z)
        return 'A' + (sdlKeycode - SDLK_a);
      if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9)
        return '0' + (sdlKeycode - SDLK_0);
      // A layout without Latin letters or with shifted digits still has the keys where they are.
      if (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_Z)
        return 'A' + (sdlScancode - SDL_SCANCODE_A);
      if (sdlScancode >= SDL_SCANCODE_1 && sdlScancode <= SDL_SCANCODE_9)
        return '1' + (sdlScancode - SDL_SCANCODE_1);
      // SDL places the scancode of 0 after that of 9, so it cannot be part of the run from 1.
      if (sdlScancode == SDL_SCANCODE_0)
        return '0';
      if (sdlScancode >= SDL_SCANCODE_F1 && sdlScancode <= SDL_SCANCODE_F12)
        return VK::F1 + (sdlScancode - SDL_SCANCODE_F1);
      for (const ScancodeKey& entry : kByPosition)
        if (entry.scancode == sdlScancode)
          return entry.virtualKey;
      return 0;
    }

    int VirtualKeyFromSdlKeyName(const char* keyName)
    {
      if (!keyName)
        return 0;
      const SDL_Keycode keycode = SDL_GetKeyFromName(keyName);
      SDL_Scancode scancode = SDL_GetScancodeFromName(keyName);
      // A name known only as a keycode still needs a scancode, since punctuation is found by
      // position; the active layout tells which key carries it.
      if (scancode == SDL_SCANCODE_UNKNOWN && keycode != SDLK_UNKNOWN)
        scancode = SDL_GetScancodeFromKey(keycode);
      // One known half is enough to go on.
      if (keycode == SDLK_UNKNOWN && scancode == SDL_SCANCODE_UNKNOWN)
        return 0;
      return VirtualKeyFromSdl(keycode, scancode);
    }

    // Recovers the side that the shared virtual-key codes lose; keypad Enter and the right Windows
    // key do not count here.
    bool SdlKeyIsRightHand(int sdlScancode)
    {
      return sdlScancode == SDL_SCANCODE_RSHIFT || sdlScancode == SDL_SCANCODE_RCTRL || sdlScancode == SDL_SCANCODE_RALT;
    }
  }
}
