#pragma once
// The engine module "Glimmerfen": the functions scripts call and the Handle, Event and Function
// types.
#include "Scripting/PyRef.h"

namespace Glimmerfen
{
  // The built-in module's init function, handed to the interpreter before it starts.
  PyObject* CreateGlimmerfenModule();

  namespace Python
  {
    // Readies "Function" into the engine module; runs once the module is imported.
    void ReadyFunctionType();

    PyObject* ModuleRegisterComponent(PyObject* self, PyObject* args);
    PyObject* ModuleCore(PyObject* self, PyObject* args);
    PyObject* ModuleBreakPoint(PyObject* self, PyObject* args);
    PyObject* ModuleInterpolate(PyObject* self, PyObject* args);
  }
}
