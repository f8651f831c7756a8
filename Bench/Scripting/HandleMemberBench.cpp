// Reading and writing one C++ member from Python: through a "Handle" over reflection, beside
// pybind11 exposing the same member of the same object, the usual hand-made binding. Both sides
// go through PyObject_GetAttr / PyObject_SetAttr with an interned name, as script code does. Reads
// take a float data member and a getter/setter pair; writes take the pair, since a Handle refuses
// assignment to data members.
#include <benchmark/benchmark.h>

#include <pybind11/pybind11.h>

#include "ScriptBenchEngine.h"
#include "Scripting/PyRef.h"
#include "Scripting/ScriptObjectTypes.h"

namespace ScriptBench
{
  namespace
  {
    namespace py = pybind11;

    BenchTarget* Target() { return static_cast<BenchTarget*>(GetObject()->GetComponentByName(HashString("BenchTarget"))); }

    // The engine object as a Handle.
    Python::PyRef EngineSide()
    {
      BenchTarget* target = Target();
      return Python::PyRef(Python::NewHandle(target->GetHandle().GetSlotHandle(), target->GetMeta()));
    }

    // The same object through pybind11: a class with the member and the property, holding the
    // object by reference (the engine owns it).
    Python::PyRef PeerSide()
    {
      // Made once; the interpreter owns the module (a static pybind11 object would be released
      // after the benchmarks' main has finalised the interpreter).
      static const bool registered = [] {
        py::module_ m = py::reinterpret_borrow<py::module_>(PyImport_AddModule("bench_pybind11"));
        py::class_<BenchTarget, std::unique_ptr<BenchTarget, py::nodelete>>(m, "BenchTarget")
          .def_readwrite("m_speed", &BenchTarget::m_speed)
          .def_property("Speed", &BenchTarget::GetSpeed, &BenchTarget::SetSpeed);
        return true;
      }();
      (void)registered;
      py::object object = py::cast(Target(), py::return_value_policy::reference);
      return Python::PyRef(object.release().ptr());
    }

    const char* const kNames[] = {"m_speed", "Speed"};

    void Read(benchmark::State& state, Python::PyRef (*side)())
    {
      Python::PyRef object = side();
      Python::PyRef name(PyUnicode_InternFromString(kNames[state.range(0)]));
      Target()->m_speed = 2.0f;
      for (auto _ : state)
      {
        Python::PyRef value(PyObject_GetAttr(object.Get(), name.Get()));
        benchmark::DoNotOptimize(value.Get());
      }
      Python::PyRef value(PyObject_GetAttr(object.Get(), name.Get()));
      if (!value || PyFloat_AsDouble(value.Get()) != 2.0)
        state.SkipWithError("the read did not give the member's value");
      state.SetLabel(kNames[state.range(0)]);
    }

    void Write(benchmark::State& state, Python::PyRef (*side)())
    {
      Python::PyRef object = side();
      Python::PyRef name(PyUnicode_InternFromString(kNames[state.range(0)]));
      Python::PyRef value(PyFloat_FromDouble(3.5));
      Target()->m_speed = 0.0f;
      int failed = 0;
      for (auto _ : state)
        failed += PyObject_SetAttr(object.Get(), name.Get(), value.Get()) != 0 ? 1 : 0;
      if (failed || Target()->m_speed != 3.5f)
        state.SkipWithError("the write did not reach the member");
      PyErr_Clear();
      state.SetLabel(kNames[state.range(0)]);
    }

    void BM_HandleRead(benchmark::State& state) { Read(state, &EngineSide); }
    void BM_Pybind11Read(benchmark::State& state) { Read(state, &PeerSide); }
    void BM_HandleWrite(benchmark::State& state) { Write(state, &EngineSide); }
    void BM_Pybind11Write(benchmark::State& state) { Write(state, &PeerSide); }
    BENCHMARK(BM_HandleRead)->Arg(0)->Arg(1);
    BENCHMARK(BM_Pybind11Read)->Arg(0)->Arg(1);
    BENCHMARK(BM_HandleWrite)->Arg(1);
    BENCHMARK(BM_Pybind11Write)->Arg(1);
  }
}
