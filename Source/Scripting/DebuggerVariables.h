#pragma once
// The variable lines of the debugger's stop report: "    %20s:%s\n" with a name and the text of
// a value. Numbers, strings and vectors read through their reflected types; everything else
// through the object's own str(), so that printing a local never builds an engine object.
#include <functional>
#include <string>

#include "Scripting/PyRef.h"

namespace Glimmerfen
{
  class MetaData;

  namespace Python
  {
    using DebuggerWriter = std::function<void(const std::string& text)>;

    // Nothing for an absent (null) value; a tuple first prints each item as "Unnamed". Leaves
    // no exception pending.
    void PrintVariableLine(const DebuggerWriter& write, const char* name, PyObject* value);

    // The reflected type a value's text is made through, named like its Python type ("str"
    // reads "HashString"): only numbers, strings and vectors, which are plain values, so that a
    // script class named like an engine type ("Space", "Camera") never makes the debugger build
    // that engine object. Null for everything else.
    MetaData* DebuggerValueType(PyObject* value);

    // The fast locals of the frame: plain locals by name, then cell and free variables as
    // "Unnamed".
    void PrintFrameVariables(const DebuggerWriter& write, PyFrameObject* frame);
  }
}
