#pragma once
// The engine's key numbering: letters and the digits 1 to 9 as their upper-case ASCII codes, a
// few punctuation keys as the ASCII code of one of their characters, the other keys from 128 on.
// Every code is below kNoKey.
namespace Glimmerfen
{
  using KeyCode = unsigned;

  namespace Keys
  {
    constexpr KeyCode Space = 32;
    constexpr KeyCode Plus = 43;  // the = / + key
    constexpr KeyCode Comma = 44;
    constexpr KeyCode Minus = 45;
    constexpr KeyCode Period = 46;
    constexpr KeyCode Slash = 47;
    constexpr KeyCode Semicolon = 59;
    constexpr KeyCode LeftBracket = 91;
    constexpr KeyCode Backslash = 92;
    constexpr KeyCode RightBracket = 93;
    constexpr KeyCode Up = 128;
    constexpr KeyCode Down = 129;
    constexpr KeyCode Left = 130;
    constexpr KeyCode Right = 131;
    constexpr KeyCode F1 = 132;  // F1 to F12 are 132 to 143
    constexpr KeyCode F10 = 141;
    constexpr KeyCode Delete = 144;
    constexpr KeyCode Backspace = 145;
    constexpr KeyCode Home = 146;
    constexpr KeyCode End = 147;
    constexpr KeyCode Grave = 148;
    constexpr KeyCode Tab = 149;
    constexpr KeyCode Shift = 150;
    constexpr KeyCode Alt = 151;
    constexpr KeyCode Control = 152;
    constexpr KeyCode CapsLock = 153;
    constexpr KeyCode Enter = 154;
    constexpr KeyCode Escape = 155;
    constexpr KeyCode PageUp = 156;
    constexpr KeyCode PageDown = 157;
  }

  constexpr KeyCode kNoKey = 158;
  constexpr unsigned kKeyCodeCount = 158;

  // The key code of a Windows virtual-key code; kNoKey for keys without one (the digit 0, the
  // quote key, Insert, the number pad, the Windows keys, ...).
  KeyCode KeyCodeFromVirtualKey(int virtualKey);
}
