#pragma once
// Readies one of the engine's static Python types and adds it to a module.
#include "Scripting/PyRef.h"

namespace Glimmerfen
{
  namespace PythonPrivate
  {
    // Instance creation is the interpreter's standard one. A type that cannot be readied is
    // reported ("Failed to ready python type {%s}") and not added.
    void ReadyType(PyObject* module, const char* name, PyTypeObject* type);

    // A static type object with every slot empty, to be filled slot by slot by name.
    inline PyTypeObject BlankType()
    {
      PyTypeObject type{};
      type.ob_base.ob_base.ob_refcnt = 1;
      return type;
    }
  }
}
