#pragma once
// Every call into the sound layer and its result, in order, as one line each. Tests read it to
// see what the engine asked for and what the layer answered. It keeps the last 10000 to 20000
// lines.
#include <string>
#include <vector>

namespace Sound
{
  const std::vector<std::string>& Journal();
  void ClearJournal();
  // Appends a line (printf format).
  void JournalLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
}
