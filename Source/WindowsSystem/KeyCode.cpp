/*
 * Translates Windows virtual-key codes into engine key codes. Letters and digits keep their value,
 * function keys are shifted by a fixed offset, and the rest are looked up in a table, with kNoKey
 * when nothing matches.
 */
#include "WindowsSystem/KeyCode.h"

#include "Platform/Window/Window.h"

namespace Glimmerfen
{
  namespace
  {
    namespace VK = Platform::Win32::VK;

    struct KeyEntry
    {
      int virtualKey;
      KeyCode key;
    };

    // Key messages report Shift, Ctrl and Alt with side-neutral codes, so the table has no left or
    // right entries.
    constexpr KeyEntry kTable[] = {
      {VK::SPACE, Keys::Space},         {VK::OEM_PLUS, Keys::Plus},       {VK::OEM_COMMA, Keys::Comma},
      {VK::OEM_MINUS, Keys::Minus},     {VK::OEM_PERIOD, Keys::Period},   {VK::OEM_2, Keys::Slash},
      {VK::OEM_1, Keys::Semicolon},     {VK::OEM_4, Keys::LeftBracket},   {VK::OEM_5, Keys::Backslash},
      {VK::OEM_6, Keys::RightBracket},  {VK::UP, Keys::Up},               {VK::DOWN, Keys::Down},
      {VK::LEFT, Keys::Left},           {VK::RIGHT, Keys::Right},         {VK::DELETE, Keys::Delete},
      {VK::BACK, Keys::Backspace},      {VK::HOME, Keys::Home},           {VK::END, Keys::End},
      {VK::OEM_3, Keys::Grave},         {VK::TAB, Keys::Tab},             {VK::SHIFT, Keys::Shift},
      {VK::MENU, Keys::Alt},            {VK::CONTROL, Keys::Control},     {VK::CAPITAL, Keys::CapsLock},
      {VK::RETURN, Keys::Enter},        {VK::ESCAPE, Keys::Escape},       {VK::PRIOR, Keys::PageUp},
      {VK::NEXT, Keys::PageDown},
    };
  }

  KeyCode KeyCodeFromVirtualKey(int virtualKey)
  {
    // Windows numbers letter keys by their upper-case ASCII code whatever Shift does, so W is 87
    // on both sides.
    if (virtualKey >= 'A' && virtualKey <= 'Z')
      return static_cast<KeyCode>(virtualKey);
    if (virtualKey >= '1' && virtualKey <= '9')
      return static_cast<KeyCode>(virtualKey);
    // Both numberings run without gaps from F1, so F5 becomes 132 + 4 = 136.
    if (virtualKey >= VK::F1 && virtualKey <= VK::F12)
      return Keys::F1 + static_cast<KeyCode>(virtualKey - VK::F1);
    for (const KeyEntry& entry : kTable)
      if (entry.virtualKey == virtualKey)
        return entry.key;
    return kNoKey;
  }
}
