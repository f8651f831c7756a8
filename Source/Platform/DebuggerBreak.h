#pragma once
// Breaking into a native debugger (gdb) from a reporting site. The script debugger, which steps
// through game scripts, is Scripting/ScriptDebugger.h.

namespace Platform
{
  // True while a tracer (a debugger) is attached to the process.
  bool DebuggerAttached();

  // Stops in the attached debugger; without one it does nothing, since a trap with nobody to
  // catch it would kill the process.
  void BreakIntoDebugger();

  // Replaces what BreakIntoDebugger does (tests count the breaks); null restores the default.
  using BreakHandler = void (*)();
  void SetBreakHandler(BreakHandler handler);
}
