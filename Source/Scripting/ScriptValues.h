#pragma once
// Every value passing between the engine and a script crosses here: reflected values become new
// Python objects by the MetaKind of their type, and Python objects become Variants by their
// exact Python type.
#include <cstdint>
#include <utility>

#include "Meta/Variant.h"
#include "Scripting/PyRef.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  struct MetaFunction;
  class ScriptEvent;

  namespace Python
  {
    // A new reference, or null after a report.
    PyObject* VariantToPyObject(const VariantRef& value);
    // True when the object was converted into `out`. An int outside 32 bits leaves an
    // OverflowError pending and converts nothing.
    bool PyObjectToVariant(PyObject* object, Variant& out);

    // The text of an exact str as UTF-8; anything else reports "Expected a string" and yields
    // the empty text.
    HashString UnicodeToString(PyObject* object);
    // A new reference to a str holding the text (UTF-8; undecodable bytes are replaced).
    PyObject* StringToUnicode(const char* text, int length);

    // A new Glimmerfen.Handle for the value: an ObjectHandle value is the handle itself, any
    // other value is turned into a handle by its type's handle converter.
    PyObject* PyHandle_FromHandle(const VariantRef& value);
    // The handle and type a Glimmerfen.Handle holds; anything else reports "Expected a handle".
    std::pair<uint64_t, MetaData*> PyHandle_ToHandle(PyObject* object);

    // Stores a Glimmerfen.Event in the ScriptEvent; anything else reports "Expected an event".
    void Event_ToEvent(PyObject* object, ScriptEvent& event);

    // The MetaFunction body that calls a Python callable: argument 0's data is the callable,
    // the others are converted and passed positionally; a Python error is reported.
    Variant& PyCall(Variant& out, void* context, const VariantRef* args, int count);
    // The "PyCall" function every script connection invokes.
    const MetaFunction& PyCallFunction();
  }
}
