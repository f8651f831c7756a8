#pragma once
// The Python instance a script component holds (borrowed), or null; for the value crossing,
// which knows script components only by their data pointer.
#include "Scripting/PyRef.h"

namespace Glimmerfen
{
  namespace Python
  {
    PyObject* ScriptComponentInstance(void* component);
  }
}
