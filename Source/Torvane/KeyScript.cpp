#include "Torvane/KeyScript.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Platform/Window/Window.h"

namespace Glimmerfen
{
  namespace VK = Platform::Win32::VK;

  int VirtualKeyFromName(const std::string& name)
  {
    if (name.size() == 1)
    {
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
    for (const Named& named : kNamed)
      if (name == named.name)
        return named.virtualKey;
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' &&
        name.find_first_not_of("0123456789", 1) == std::string::npos)
    {
      const int number = std::atoi(name.c_str() + 1);
      if (number >= 1 && number <= 12)
        return VK::F1 + number - 1;
    }
    return 0;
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
      const int virtualKey = VirtualKeyFromName(key);
      if (virtualKey == 0)
      {
        error = where + "unknown key \"" + key + "\"";
        return false;
      }
      if (words >> extra)
      {
        error = where + "unexpected \"" + extra + "\" after the key";
        return false;
      }
      strokes.push_back({static_cast<unsigned>(std::strtoul(frameText.c_str(), nullptr, 10)), virtualKey,
                         action == "down"});
    }
    m_strokes = std::move(strokes);
    return true;
  }

  bool KeyScript::Load(const std::string& path, std::string& error)
  {
    m_strokes.clear();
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
