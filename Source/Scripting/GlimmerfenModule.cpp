/*
 * Builds the script module from its function table and has the handle and event types readied on
 * it. The module pointer is kept so that ReadyFunctionType can add the function type in a separate
 * step; before a successful creation that call does nothing. A failed creation is reported and
 * returns null.
 */
#include "Scripting/GlimmerfenModule.h"

#include "Scripting/PyReadyType.h"
#include "Scripting/PythonError.h"
#include "Scripting/ScriptConnections.h"
#include "Scripting/ScriptObjectTypes.h"

namespace Glimmerfen
{
  namespace
  {
    PyObject* g_module = nullptr;

    PyMethodDef g_functions[] = {
      {"Connect", Python::ModuleConnect, METH_VARARGS, "Binds a instance member function to an engine event."},
      {"RegisterComponent", Python::ModuleRegisterComponent, METH_VARARGS, "Registers a script component with the core."},
      {"Core", Python::ModuleCore, METH_VARARGS, "Return the game core."},
      {"BreakPoint", Python::ModuleBreakPoint, METH_VARARGS, "Put a break point in python code."},
      {"ScriptEvent", Python::ModuleScriptEvent, METH_VARARGS, "Return a new script event for Python to use."},
      {"Interpolate", Python::ModuleInterpolate, METH_VARARGS,
       "Interpolate an engine value using the PropertyAnimator."},
      {nullptr, nullptr, 0, nullptr},
    };

    // The size of -1 tells Python that the module keeps its state in globals, so it does not
    // support sub-interpreters.
    PyModuleDef g_moduleDef = {
      PyModuleDef_HEAD_INIT, "Glimmerfen", "Holds the functionality of the Glimmerfen engine.", -1, g_functions,
      nullptr, nullptr, nullptr, nullptr,
    };
  }

  PyObject* CreateGlimmerfenModule()
  {
    PyObject* module = PyModule_Create2(&g_moduleDef, PYTHON_API_VERSION);
    if (!module)
    {
      PyErr_Clear();
      GF_ERROR("Glimmerfen::CreateGlimmerfenModule", "Failed to create Glimmerfen script module");
      return nullptr;
    }
    Python::ReadyHandleAndEventTypes(module);
    // No reference is taken for g_module, so the module must still be alive when ReadyFunctionType
    // runs.
    g_module = module;
    return module;
  }

  namespace Python
  {
    void ReadyFunctionType()
    {
      if (g_module)
        PythonPrivate::ReadyType(g_module, "Function", &ScriptFunctionType);
    }
  }
}
