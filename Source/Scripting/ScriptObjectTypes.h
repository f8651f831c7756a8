#pragma once
// The three script types of the "Glimmerfen" module that stand for engine things: Handle (a
// weak reference to an engine object or event, read through reflection), Function (a method
// bound to such an object) and Event (a script-made event whose attributes are its own), each
// defined in its own file.
#include <cstdint>

#include "Meta/MetaInterfaces.h"
#include "Scripting/PyRef.h"

namespace Glimmerfen
{
  class MetaData;
  struct MetaFunction;

  namespace Python
  {
    struct PyHandleObject
    {
      PyObject_HEAD
      uint64_t handle;  // the 64-bit handle of the type's handle converter
      MetaData* meta;   // the type the handle is read through; null for a Handle made by a script
    };

    struct ScriptFunctionObject
    {
      PyObject_HEAD
      uint64_t handle;
      MetaData* meta;  // null for a free function
      const MetaFunction* function;
    };

    struct PyEventObject
    {
      PyObject_HEAD
      PyObject* dict;
    };

    extern PyTypeObject PyHandleType;
    extern PyTypeObject ScriptFunctionType;
    extern PyTypeObject PyEventType;

    inline bool IsHandle(PyObject* o) { return o && Py_TYPE(o) == &PyHandleType; }
    inline bool IsScriptFunction(PyObject* o) { return o && Py_TYPE(o) == &ScriptFunctionType; }
    inline bool IsEvent(PyObject* o) { return o && Py_TYPE(o) == &PyEventType; }

    PyObject* NewHandle(uint64_t handle, MetaData* meta);
    PyObject* NewFunction(uint64_t handle, MetaData* meta, const MetaFunction* function);
    // A new Event with an empty attribute dictionary.
    PyObject* NewEvent();

    // The instance a handle designates, typed with `meta`; null when it is gone. Never reports
    // and never throws: a stale handle is an expected state for scripts.
    void* ResolveQuietly(uint64_t handle, MetaData* meta);

    // True for an attribute name scripts may use (an exact str); otherwise prints and raises the
    // type error that Handles and Events both give.
    bool CheckAttributeName(PyObject* name);

    // Attribute access of Handles.
    PyObject* GetAttribute(PyObject* handle, PyObject* name);
    int SetAttribute(PyObject* handle, PyObject* name, PyObject* value);
    // Calling a Function.
    PyObject* InvokeFunction(PyObject* function, PyObject* args, PyObject* kwargs);

    // Readies "Handle" and "Event" into the module, and "Function" when the module is imported.
    void ReadyHandleAndEventTypes(PyObject* module);
  }
}
