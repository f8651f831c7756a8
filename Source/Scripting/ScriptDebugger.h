#pragma once
// The text-mode script debugger. "Glimmerfen.BreakPoint()" turns it on; from the next line of a
// game script (a frame whose code file name contains "Resources") it prints the script call
// stack, the line and the locals to standard output and waits for a key: F10 steps over, F11
// steps into, F12 steps out of the current function, F5 runs on. The game thread is blocked
// meanwhile.
//
// The trace function is handed to the interpreter only at a break point and taken away again
// when the script runs on, so that scripts run untraced (at full speed) whenever nobody is
// stepping through them.
//
// Stack entries are told apart by file and function name only: stepping over a recursive call
// stops in the inner calls too, and an inner return ends the step.
#include <functional>
#include <vector>

#include "Scripting/DebuggerKeys.h"
#include "Scripting/PyRef.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  namespace Python
  {
    struct DebuggerEntry
    {
      HashString file;      // the bare file name of the frame's code
      HashString function;  // the code's name
      bool operator==(const DebuggerEntry& other) const
      {
        return file == other.file && function == other.function;
      }
    };

    struct DebuggerState
    {
      bool active = false;
      bool rebuildPending = false;
      bool stepOver = false;
      bool stepOut = false;
      DebuggerEntry remembered;  // the frame where the last F10 or F12 was pressed
      std::vector<DebuggerEntry> stack;  // outermost first
    };

    // What the debugger reads and writes, so that tests can script the keys, skip the waits
    // and keep the transcript.
    struct DebuggerSeams
    {
      DebugKeySource* keys = nullptr;  // borrowed
      std::function<void(unsigned milliseconds)> sleep;
      std::function<void(const char* text)> write;
    };

    // The game's debugger: the window's key state (once plugged in) and the terminal, the real
    // sleep and standard output. Without anything to press keys on, a stop runs on.
    void InstallScriptDebugger();
    // The debugger with the given seams; missing ones take the game's.
    void InstallScriptDebugger(const DebuggerSeams& seams);
    // Takes the break-point hook and the trace function away; the state starts over.
    void RemoveScriptDebugger();
    // Where the game's debugger reads the window's keys; null unplugs it.
    void SetDebuggerWindowKeyState(AsyncKeyStateFunction keyState);

    const DebuggerState& GetScriptDebuggerState();
    // True while the trace function is installed in the interpreter.
    bool IsScriptDebuggerTracing();

    // The interpreter's trace function: every call, line, return and exception event of every
    // Python frame while a break point is active. Never raises and never leaves an exception
    // pending.
    int trace_func(PyObject* object, PyFrameObject* frame, int what, PyObject* arg);
  }
}
