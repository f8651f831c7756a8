#pragma once
// Breaking into a debugger from a reporting site.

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
