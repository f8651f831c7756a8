#pragma once
// The sound layer's journal written out at the end of a run, so that a session played from the
// command line can be checked for what the game asked the sound engine to do and when.
#include <string>

namespace Glimmerfen
{
  // Writes the journal's lines, oldest first, one a line. On failure puts the reason in `error`
  // and returns false.
  bool WriteSoundJournal(const std::string& path, std::string& error);
}
