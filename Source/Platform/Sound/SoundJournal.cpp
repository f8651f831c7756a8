#include "Platform/Sound/SoundJournal.h"

#include <cstdarg>
#include <cstdio>

namespace Sound
{
  namespace
  {
    // A long session must not grow the journal without end: past the limit the older half goes.
    constexpr std::size_t kMaxLines = 20000;

    std::vector<std::string>& Lines()
    {
      static std::vector<std::string> lines;
      return lines;
    }
  }

  const std::vector<std::string>& Journal() { return Lines(); }

  void ClearJournal() { Lines().clear(); }

  void JournalLine(const char* format, ...)
  {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::vector<std::string>& lines = Lines();
    if (lines.size() >= kMaxLines)
      lines.erase(lines.begin(), lines.begin() + kMaxLines / 2);
    lines.emplace_back(text);
  }
}
