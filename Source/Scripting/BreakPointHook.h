#pragma once
// The seam for the script debugger: "BreakPoint()" in a script calls the installed handler, and
// the debugger's trace function is handed to the interpreter at the first break point, so that
// scripts run untraced (at full speed) until someone asks to stop in them.
#include "Scripting/PyRef.h"

namespace Glimmerfen
{
  namespace Python
  {
    struct ScriptDebuggerHooks
    {
      void (*onBreakPoint)() = nullptr;
      Py_tracefunc traceFunction = nullptr;
    };

    // Installed by the debugger at start-up; empty hooks make BreakPoint do nothing.
    void InstallScriptDebuggerHooks(const ScriptDebuggerHooks& hooks);
  }
}
