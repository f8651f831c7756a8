/*
 * Turns a text script of key and pad-button changes into strokes that the game loop asks for frame
 * by frame. Load reads a whole file and hands its text to Parse, which checks each line and looks
 * the key up first as a keyboard name, then as a pad button. Both empty the script before they
 * start, so a failed call leaves no strokes from an earlier one. StrokesAt then only reads the
 * stored strokes.
 */
#include "Torvane/KeyScript.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Platform/Pad/Pad.h"
#include "Platform/Window/Window.h"

namespace Glimmerfen
{
  namespace VK = Platform::Win32::VK;

  int VirtualKeyFromName(const std::string& name)
  {
    if (name.size() == 1)
    {
      // toupper is undefined for negative values, so the character goes through unsigned char
      // first. Case does not matter here: "w" and "W" both give 87.
      const unsigned char c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(name[0])));
      // Letters and digits are their own upper-case ASCII codes, as in Windows.
      if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return c;
      return 0;
    }
    struct Named
    {
      const char* name;
      int virtualKey;
    };
    static const Named kNamed[] = {
      {"Space", VK::SPACE}, {"Enter", VK::RETURN}, {"Escape", VK::ESCAPE}, {"Tab", VK::TAB},
      {"Up", VK::UP},       {"Down", VK::DOWN},    {"Left", VK::LEFT},     {"Right", VK::RIGHT},
    };
    // Unlike single letters, these names must match exactly, so "space" is unknown.
    for (const Named& named : kNamed)
      if (name == named.name)
        return named.virtualKey;
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' &&
        name.find_first_not_of("0123456789", 1) == std::string::npos)
    {
      // The checks above leave one or two digits after the F. "F12" gives F1 + 11, "F05" counts as
      // F5, and "F0" or "F13" falls through to 0.
      const int number = std::atoi(name.c_str() + 1);
      if (number >= 1 && number <= 12)
        return VK::F1 + number - 1;
    }
    return 0;
  }

  bool PadButtonFromName(const std::string& name, int& pad, unsigned& button)
  {
    namespace X = Platform::XInput;
    // The shortest valid name, "Pad0.A", has six characters; testing the length first keeps the
    // indexing below in range.
    if (name.size() < 6 || name.compare(0, 3, "Pad") != 0 || name[3] < '0' || name[3] > '3' || name[4] != '.')
      return false;
    struct Named
    {
      const char* name;
      unsigned bit;
    };
    static const Named kButtons[] = {
      {"A", X::XINPUT_GAMEPAD_A},         {"B", X::XINPUT_GAMEPAD_B},
      {"X", X::XINPUT_GAMEPAD_X},         {"Y", X::XINPUT_GAMEPAD_Y},
      {"Start", X::XINPUT_GAMEPAD_START}, {"Back", X::XINPUT_GAMEPAD_BACK},
      {"Up", X::XINPUT_GAMEPAD_DPAD_UP},  {"Down", X::XINPUT_GAMEPAD_DPAD_DOWN},
      {"Left", X::XINPUT_GAMEPAD_DPAD_LEFT}, {"Right", X::XINPUT_GAMEPAD_DPAD_RIGHT},
    };
    const std::string buttonName = name.substr(5);
    for (const Named& named : kButtons)
      if (buttonName == named.name)
      {
        // The outputs are written only on a match, so a failed lookup leaves the caller's pad at
        // -1.
        pad = name[3] - '0';
        button = named.bit;
        return true;
      }
    return false;
  }

  bool KeyScript::Parse(const std::string& text, std::string& error)
  {
    m_strokes.clear();
    std::istringstream lines(text);
    std::string line;
    unsigned lineNumber = 0;
    std::vector<KeyScriptStroke> strokes;
    while (std::getline(lines, line))
    {
      ++lineNumber;
      std::istringstream words(line);
      std::string frameText, action, key, extra;
      if (!(words >> frameText) || frameText[0] == '#')
        continue;
      const std::string where = "line " + std::to_string(lineNumber) + ": ";
      words >> action >> key;
      // Nine digits at most keep the value at or below 999999999, which fits a 32-bit unsigned. A
      // sign is refused too, as it is no digit.
      if (frameText.find_first_not_of("0123456789") != std::string::npos || frameText.size() > 9)
      {
        error = where + "the frame must be a whole number below 1000000000, not \"" + frameText + "\"";
        return false;
      }
      if (action != "down" && action != "up")
      {
        error = where + "expected \"down\" or \"up\" after the frame, not \"" + action + "\"";
        return false;
      }
      KeyScriptStroke stroke;
      stroke.virtualKey = VirtualKeyFromName(key);
      if (stroke.virtualKey == 0 && !PadButtonFromName(key, stroke.pad, stroke.button))
      {
        error = where + "unknown key \"" + key + "\"";
        return false;
      }
      // A trailing remark is also refused: "10 down A # jump" fails at "#".
      if (words >> extra)
      {
        error = where + "unexpected \"" + extra + "\" after the key";
        return false;
      }
      stroke.frame = static_cast<unsigned>(std::strtoul(frameText.c_str(), nullptr, 10));
      stroke.down = action == "down";
      strokes.push_back(stroke);
    }
    // Strokes are stored only once every line has passed, so an error halfway leaves the script
    // empty.
    m_strokes = std::move(strokes);
    return true;
  }

  bool KeyScript::Load(const std::string& path, std::string& error)
  {
    m_strokes.clear();
    // Binary mode keeps any carriage returns, which is harmless because Parse splits words at
    // white space.
    std::ifstream file(path, std::ios::binary);
    std::string text;
    if (file)
      text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // A directory opens but does not read; an empty file is an empty script.
    if (!file.is_open() || file.bad())
    {
      error = "cannot read the key script \"" + path + "\"";
      return false;
    }
    if (!Parse(text, error))
    {
      error = path + ", " + error;
      return false;
    }
    return true;
  }

  std::vector<KeyScriptStroke> KeyScript::StrokesAt(unsigned frame) const
  {
    std::vector<KeyScriptStroke> due;
    for (const KeyScriptStroke& stroke : m_strokes)
      if (stroke.frame == frame)
        due.push_back(stroke);
    return due;
  }
}
