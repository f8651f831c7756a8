#pragma once
// Options the Linux entry takes from its command line before it hands over to the engine's
// entry, which reads no command line itself. The window, graphics and audio layers consult it.
#include <string>

namespace Glimmerfen
{
  struct PlatformOptions
  {
    bool headless = false;        // no window: offscreen rendering, silent audio, headless pads
    unsigned frameLimit = 0;      // quit after this many frames; 0 runs until the game ends
    std::string screenshotPath;   // where to write the last presented frame as PNG; empty for none
    std::string keyScriptPath;    // keys to press at given frames, as a player would; empty for none
    std::string soundJournalPath; // where to write the sound layer's journal at the end; empty for none
    bool lockstep = false;        // every frame one frame length of game time, without waiting
  };

  // The process's options, filled by the entry before the engine starts.
  PlatformOptions& GetPlatformOptions();

  // Reads "--headless", "--frames N" (N from 1 to 4294967295), "--screenshot FILE", "--keys FILE", "--sound-journal FILE" and "--lockstep" from the
  // arguments after the program name. On a malformed or unknown argument it leaves `options`
  // as it was, puts the reason in `error` and returns false.
  bool ParsePlatformOptions(int argc, const char* const* argv, PlatformOptions& options, std::string& error);

  // One line per option, for the entry's usage text.
  const char* PlatformOptionsUsage();
}
