/*
 * Runs the debugger's handler when a script reaches a break point, first installing the trace
 * function if that is still to be done.
 */
#include "Scripting/BreakPointHook.h"

#include "Scripting/GlimmerfenModule.h"
#include "Scripting/PythonError.h"

namespace Glimmerfen
{
  namespace Python
  {
    namespace
    {
      ScriptDebuggerHooks g_hooks;
      bool g_traceInstalled = false;
    }

    void InstallScriptDebuggerHooks(const ScriptDebuggerHooks& hooks)
    {
      g_hooks = hooks;
      // Resetting the flag lets the next break point install the new trace function.
      g_traceInstalled = false;
    }

    PyObject* ModuleBreakPoint(PyObject*, PyObject*)
    {
      return GuardedEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        if (g_hooks.traceFunction && !g_traceInstalled)
        {
          PyEval_SetTrace(g_hooks.traceFunction, nullptr);
          g_traceInstalled = true;
        }
        if (g_hooks.onBreakPoint)
          g_hooks.onBreakPoint();
        Py_RETURN_NONE;
      });
    }
  }
}
