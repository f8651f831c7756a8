/*
 * Turns the command line into the process-wide platform options. The parser walks the arguments
 * once, fills a working copy and hands it over only when every argument was accepted. The options
 * object is created on the first request and then shared by all callers.
 */
#include "Core/PlatformOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Glimmerfen
{
  PlatformOptions& GetPlatformOptions()
  {
    static PlatformOptions options;
    return options;
  }

  namespace
  {
    // Writes count only on success. "60" gives 60 and "007" gives 7, while "0", "+5", "1.5" and an
    // empty text are refused.
    bool ParseFrameCount(const char* text, unsigned& count)
    {
      // strtoul accepts a sign and surrounding blanks; a frame count is plain digits.
      if (!text || !*text || std::strspn(text, "0123456789") != std::strlen(text))
        return false;
      // strtoull leaves errno alone when it succeeds, so an ERANGE left by an earlier call would
      // otherwise reject a good number.
      errno = 0;
      const unsigned long long value = std::strtoull(text, nullptr, 10);
      // The value is read in 64 bits so that 4294967296 is seen as too large instead of wrapping
      // to 0 in the 32-bit count.
      if (errno == ERANGE || value == 0 || value > 0xFFFFFFFFull)
        return false;
      count = static_cast<unsigned>(value);
      return true;
    }
  }

  bool ParsePlatformOptions(int argc, const char* const* argv, PlatformOptions& options, std::string& error)
  {
    // Starts from the caller's values, so options not named on the command line keep them; an
    // option given twice takes its last value.
    PlatformOptions parsed = options;
    for (int i = 0; i < argc; ++i)
    {
      const std::string argument = argv[i] ? argv[i] : "";
      // A null entry counts as no value, which keeps the argv[i + 1] reads below away from it.
      const bool hasValue = i + 1 < argc && argv[i + 1];
      if (argument == "--headless")
        parsed.headless = true;
      else if (argument == "--frames")
      {
        if (!hasValue || !ParseFrameCount(argv[i + 1], parsed.frameLimit))
        {
          error = "--frames needs a whole number of frames from 1 to 4294967295";
          if (hasValue)
            error += std::string(", not \"") + argv[i + 1] + "\"";
          return false;
        }
        // Steps over the number. With "--frames 60 --lockstep", i moves from 0 to 1 here and the
        // loop goes on at 2; without it "60" would be refused as an unknown option.
        ++i;
      }
      else if (argument == "--screenshot")
      {
        if (!hasValue || !*argv[i + 1])
        {
          error = "--screenshot needs a file name";
          return false;
        }
        // The next argument is taken as the file name whatever it looks like, even if it begins
        // with dashes.
        parsed.screenshotPath = argv[++i];
      }
      else if (argument == "--keys")
      {
        if (!hasValue || !*argv[i + 1])
        {
          error = "--keys needs a file name";
          return false;
        }
        parsed.keyScriptPath = argv[++i];
      }
      else if (argument == "--sound-journal")
      {
        if (!hasValue || !*argv[i + 1])
        {
          error = "--sound-journal needs a file name";
          return false;
        }
        parsed.soundJournalPath = argv[++i];
      }
      else if (argument == "--lockstep")
        parsed.lockstep = true;
      else
      {
        error = "unknown option \"" + argument + "\"";
        return false;
      }
    }
    // The only write to the caller's options, reached after the last argument has passed.
    options = parsed;
    return true;
  }

  const char* PlatformOptionsUsage()
  {
    return "  --headless         run without a window (offscreen rendering, silent audio)\n"
           "  --frames N         quit after N frames\n"
           "  --screenshot FILE  write the last presented frame to FILE as PNG\n"
           "  --keys FILE        press and release keys at the frames FILE names (FRAME down|up KEY)\n"
           "  --sound-journal FILE  write the calls the game made into the sound engine to FILE at the end\n"
           "  --lockstep         make every frame a 60th of a second of game time and never wait for it\n";
  }
}
