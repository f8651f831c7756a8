/*
 * Writes the sound journal to a file, replacing earlier content.
 */
#include "Torvane/SoundJournalFile.h"

#include <fstream>

#include "Platform/Sound/SoundJournal.h"

namespace Glimmerfen
{
  bool WriteSoundJournal(const std::string& path, std::string& error)
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
    {
      error = "the sound journal could not be written to \"" + path + "\"";
      return false;
    }
    for (const std::string& line : Sound::Journal())
      file << line << '\n';
    // Output is buffered, so a full disk may show only here; flushing first lets the test below
    // catch it.
    file.flush();
    if (!file)
    {
      error = "the sound journal could not be written in full to \"" + path + "\"";
      return false;
    }
    return true;
  }
}
