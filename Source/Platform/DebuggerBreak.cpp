/*
 * Finds a tracer through Linux's /proc status file and raises SIGTRAP only if there is one, unless
 * an installed handler takes over.
 */
#include "Platform/DebuggerBreak.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Platform
{
  namespace
  {
    BreakHandler g_breakHandler = nullptr;
  }

  bool DebuggerAttached()
  {
    // Read afresh on each call, so a debugger attached later is noticed.
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
      return false;
    char line[256];
    long tracer = 0;
    while (std::fgets(line, sizeof(line), status))
    {
      if (std::strncmp(line, "TracerPid:", 10) == 0)
      {
        // Skips the 10-character label; strtol passes over the whitespace.
        tracer = std::strtol(line + 10, nullptr, 10);
        break;
      }
    }
    std::fclose(status);
    return tracer != 0;
  }

  void BreakIntoDebugger()
  {
    if (g_breakHandler)
      g_breakHandler();
    else if (DebuggerAttached())
      std::raise(SIGTRAP);
  }

  void SetBreakHandler(BreakHandler handler) { g_breakHandler = handler; }
}
