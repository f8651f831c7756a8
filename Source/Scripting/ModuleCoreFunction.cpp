// The module function "Core": the engine's Core as a handle.
#include "Core/Core.h"
#include "Scripting/GlimmerfenModule.h"
#include "Scripting/PythonError.h"
#include "Scripting/ScriptValues.h"

namespace Glimmerfen
{
  namespace Python
  {
    PyObject* ModuleCore(PyObject*, PyObject*)
    {
      return GuardedEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        Core* core = Core::Get();
        if (!core)
          Py_RETURN_NONE;
        PyObject* handle = VariantToPyObject(VariantRef(core, ::Glimmerfen::GetMeta<Core>()));
        // A null return with no exception set makes the interpreter raise SystemError, so that
        // case becomes None; a pending exception passes on as null.
        if (!handle && !PyErr_Occurred())
          Py_RETURN_NONE;
        return handle;
      });
    }
  }
}
