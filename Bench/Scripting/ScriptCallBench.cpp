// What a script pays to take part in the engine: an event dispatched to a Python function
// connected with Connect, beside calling the same function directly; and a property read
// through a Handle, beside reading a plain attribute of a Python object.
#include <benchmark/benchmark.h>

#include "Core/CoreEvents.h"
#include "Core/EventDispatcher.h"
#include "ScriptBenchEngine.h"
#include "Scripting/PyRef.h"
#include "Scripting/ScriptObjectTypes.h"

namespace ScriptBench
{
  namespace
  {
    PyObject* MainDict() { return PyModule_GetDict(PyImport_AddModule("__main__")); }

    void RunSource(const char* source)
    {
      Python::PyRef result(PyRun_String(source, Py_file_input, MainDict(), MainDict()));
      if (!result)
        PyErr_Print();
    }

    long Calls() { return PyLong_AsLong(PyDict_GetItemString(MainDict(), "calls")); }

    // Defines the handler once (a connection made on it lives as long as the object) and
    // clears the call count for the run.
    void PrepareHandler()
    {
      static bool defined = false;
      if (!defined)
      {
        defined = true;
        RunSource("import Glimmerfen\n"
                  "def handler(event):\n"
                  "    global calls\n"
                  "    calls += 1\n");
      }
      RunSource("calls = 0\n");
    }

    void BM_DispatchToConnectedPythonFunction(benchmark::State& state)
    {
      PrepareHandler();
      GameObjectComposition* object = GetObject();
      static bool connected = false;
      if (!connected)
      {
        connected = true;
        Python::PyRef handle(Python::NewHandle(object->GetHandle().GetSlotHandle(), object->GetMeta()));
        PyDict_SetItemString(MainDict(), "bench", handle.Get());
        RunSource("Glimmerfen.Connect(bench, 'BenchEvent', handler)");
      }
      const HashString name("BenchEvent");
      UpdateEvent event(0.016f);
      EventDispatcher* dispatcher = object->GetDispatcher();
      for (auto _ : state)
        dispatcher->Dispatch(name, &event, 0.0f);
      if (Calls() != static_cast<long>(state.iterations()))
        state.SkipWithError("the connected handler was not called once per dispatch");
    }
    BENCHMARK(BM_DispatchToConnectedPythonFunction);

    // The peer: the same function called with one argument, the least any dispatch can do.
    void BM_CallPythonFunctionDirectly(benchmark::State& state)
    {
      PrepareHandler();
      PyObject* handler = PyDict_GetItemString(MainDict(), "handler");
      GameObjectComposition* object = GetObject();
      Python::PyRef argument(Python::NewHandle(object->GetHandle().GetSlotHandle(), object->GetMeta()));
      for (auto _ : state)
      {
        Python::PyRef result(PyObject_CallOneArg(handler, argument.Get()));
        benchmark::DoNotOptimize(result.Get());
      }
      if (Calls() != static_cast<long>(state.iterations()))
        state.SkipWithError("the function was not called once per iteration");
    }
    BENCHMARK(BM_CallPythonFunctionDirectly);

    void BM_ReadPropertyThroughHandle(benchmark::State& state)
    {
      GameObjectComposition* object = GetObject();
      Component* target = object->GetComponentByName(HashString("BenchTarget"));
      Python::PyRef handle(Python::NewHandle(target->GetHandle().GetSlotHandle(), target->GetMeta()));
      Python::PyRef name(PyUnicode_InternFromString("Speed"));
      for (auto _ : state)
      {
        Python::PyRef value(PyObject_GetAttr(handle.Get(), name.Get()));
        benchmark::DoNotOptimize(value.Get());
      }
    }
    BENCHMARK(BM_ReadPropertyThroughHandle);

    // The peer: an attribute of a plain Python object holding the same value.
    void BM_ReadPlainPythonAttribute(benchmark::State& state)
    {
      RunSource("class Plain:\n    pass\nplain = Plain()\nplain.Speed = 2.0\n");
      PyObject* plain = PyDict_GetItemString(MainDict(), "plain");
      Python::PyRef name(PyUnicode_InternFromString("Speed"));
      for (auto _ : state)
      {
        Python::PyRef value(PyObject_GetAttr(plain, name.Get()));
        benchmark::DoNotOptimize(value.Get());
      }
    }
    BENCHMARK(BM_ReadPlainPythonAttribute);
  }
}
