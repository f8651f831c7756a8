// What the script debugger costs a game script while nobody is stepping: a pure-Python loop of
// a million iterations with no debugger, with the debugger installed and no break point yet,
// and after a break point that ran on. Beside them, the same loop under a trace function that
// stays installed and returns at once, which is what the debugger avoids by taking its trace
// away.
#include <benchmark/benchmark.h>

#include <string>

#include "ScriptBenchEngine.h"
#include "Scripting/ScriptDebugger.h"
#include "Scripting/PyRef.h"

namespace ScriptBench
{
  namespace
  {
    // Game scripts are compiled with their path below "Resources", which the debugger watches.
    constexpr const char* kScriptPath = "Bench/Resources/DebuggerLoop.py";
    constexpr const char* kLoopSource =
      "import Glimmerfen\n"
      "def loop():\n"
      "    total = 0\n"
      "    for i in range(1000000):\n"
      "        total += i\n"
      "    return total\n"
      "def break_and_run_on():\n"
      "    Glimmerfen.BreakPoint()\n"
      "    return 1\n";
    constexpr long kLoopTotal = 499999500000L;

    PyObject* ScriptFunction(const char* name)
    {
      static Python::PyRef globals;
      if (!globals)
      {
        globals = Python::PyRef(PyDict_New());
        PyDict_SetItemString(globals.Get(), "__builtins__", PyEval_GetBuiltins());
        Python::PyRef code(Py_CompileString(kLoopSource, kScriptPath, Py_file_input));
        Python::PyRef ran(code ? PyEval_EvalCode(code.Get(), globals.Get(), globals.Get()) : nullptr);
        if (!ran)
          PyErr_Print();
      }
      return PyDict_GetItemString(globals.Get(), name);
    }

    void Call(benchmark::State& state, const char* name)
    {
      Python::PyRef result(PyObject_CallNoArgs(ScriptFunction(name)));
      if (!result)
      {
        PyErr_Print();
        state.SkipWithError("the script raised");
      }
      else if (PyLong_AsLong(result.Get()) != kLoopTotal && std::string(name) == "loop")
        state.SkipWithError("the loop summed wrongly");
    }

    void RunLoop(benchmark::State& state)
    {
      for (auto _ : state)
        Call(state, "loop");
    }

    // Quiet seams: the scripted keys answer F5 (run on) at once.
    Python::ScriptedDebugKeys g_keys({});
    void InstallQuietDebugger()
    {
      Python::DebuggerSeams seams;
      seams.keys = &g_keys;
      seams.sleep = [](unsigned) {};
      seams.write = [](const char*) {};
      Python::InstallScriptDebugger(seams);
    }

    void BM_LoopWithoutDebugger(benchmark::State& state)
    {
      Python::RemoveScriptDebugger();
      RunLoop(state);
    }

    void BM_LoopWithDebuggerInstalled(benchmark::State& state)
    {
      InstallQuietDebugger();
      RunLoop(state);
      if (Python::IsScriptDebuggerTracing())
        state.SkipWithError("the debugger traced without a break point");
      Python::RemoveScriptDebugger();
    }

    void BM_LoopAfterABreakPointRanOn(benchmark::State& state)
    {
      InstallQuietDebugger();
      const std::size_t queriesBefore = g_keys.Queries();
      Call(state, "break_and_run_on");
      if (g_keys.Queries() == queriesBefore)
        state.SkipWithError("the break point did not stop");
      else if (Python::IsScriptDebuggerTracing() || Python::GetScriptDebuggerState().active)
        state.SkipWithError("the debugger kept tracing after running on");
      RunLoop(state);
      Python::RemoveScriptDebugger();
    }

    // The peer: an inactive trace function left installed for the whole run.
    void BM_LoopUnderAnInactiveTrace(benchmark::State& state)
    {
      InstallQuietDebugger();
      PyEval_SetTrace(&Python::trace_func, nullptr);
      RunLoop(state);
      PyEval_SetTrace(nullptr, nullptr);
      Python::RemoveScriptDebugger();
    }

    BENCHMARK(BM_LoopWithoutDebugger)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_LoopWithDebuggerInstalled)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_LoopAfterABreakPointRanOn)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_LoopUnderAnInactiveTrace)->Unit(benchmark::kMillisecond);
  }
}
