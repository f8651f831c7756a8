/*
 * Completes a static Python type and publishes it in a module, turning Python failures into engine
 * error reports.
 */
#include "Scripting/PyReadyType.h"

#include "Scripting/PythonError.h"

namespace Glimmerfen
{
  namespace PythonPrivate
  {
    void ReadyType(PyObject* module, const char* name, PyTypeObject* type)
    {
      // Static types deriving directly from object do not inherit tp_new, so without this scripts
      // could not create instances.
      if (!type->tp_new)
        type->tp_new = PyType_GenericNew;
      if (PyType_Ready(type) < 0)
      {
        PyErr_Clear();
        GF_ERROR("Glimmerfen::PythonPrivate::ReadyType", "Failed to ready python type {%s}", name);
        return;
      }
      // With a null module the type is readied but not published.
      if (!module)
        return;
      // PyModule_AddObjectRef keeps the caller's reference whatever the outcome (3.10 and later).
      if (PyModule_AddObjectRef(module, name, reinterpret_cast<PyObject*>(type)) < 0)
      {
        PyErr_Clear();
        GF_ERROR("Glimmerfen::PythonPrivate::ReadyType", "Failed to ready python type {%s}", name);
      }
    }
  }
}
