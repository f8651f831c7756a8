// The Linux entry: takes the platform options from the command line and hands over to the
// engine's entry, which reads no command line of its own.
#include <cstdio>
#include <string>

#include "Core/PlatformOptions.h"
#include "GraphicsSystem/Device/RenderingProbe.h"
#include "Torvane/KeyScript.h"
#include "Torvane/SoundJournalFile.h"
#include "Torvane/WinMain.h"

namespace
{
  constexpr int kShowDefault = 10;  // the show-window code a plain start passes
}

int main(int argc, char** argv)
{
  std::string error;
  if (!Glimmerfen::ParsePlatformOptions(argc - 1, argv + 1, Glimmerfen::GetPlatformOptions(), error))
  {
    std::fprintf(stderr, "Torvane: %s\nUsage: Torvane [options]\n%s", error.c_str(),
                 Glimmerfen::PlatformOptionsUsage());
    return 2;
  }
  std::string reason;
  if (!Glimmerfen::CanRender(Glimmerfen::GetPlatformOptions().headless, reason))
  {
    std::fprintf(stderr, "Torvane: this machine cannot render (%s).\n", reason.c_str());
    return 3;
  }
  static Glimmerfen::KeyScript keys;
  const std::string& keyScriptPath = Glimmerfen::GetPlatformOptions().keyScriptPath;
  if (!keyScriptPath.empty())
  {
    if (!keys.Load(keyScriptPath, error))
    {
      std::fprintf(stderr, "Torvane: %s\n", error.c_str());
      return 2;
    }
    Glimmerfen::UseKeyScript(&keys);
  }
  std::string commandLine;
  for (int i = 1; i < argc; ++i)
  {
    if (i > 1)
      commandLine += ' ';
    commandLine += argv[i];
  }
  const int exitCode = Glimmerfen::WinMain(nullptr, nullptr, commandLine.data(), kShowDefault);
  const std::string& journalPath = Glimmerfen::GetPlatformOptions().soundJournalPath;
  if (!journalPath.empty() && !Glimmerfen::WriteSoundJournal(journalPath, error))
  {
    std::fprintf(stderr, "Torvane: %s\n", error.c_str());
    return exitCode == 0 ? 1 : exitCode;
  }
  return exitCode;
}
