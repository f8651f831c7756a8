#pragma once
// Python exceptions and engine reports, both ways: a pending exception becomes an engine error
// report, and an engine check fails a Python call with a formatted exception. Every function
// Python calls runs its body through GuardedEntry, so that the engine's report exception never
// unwinds through an interpreter frame.
#include <exception>

#include "Scripting/PyRef.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace Python
  {
    // Reports the pending exception (if any) at level 1 with the function, file and line of the
    // outermost traceback entry, and clears it. Without a traceback the site is "unknown",
    // "unknown", -1. In exception mode the report throws to the guarded caller.
    void ReportPythonError();

    // Sets the exception of the given type with the formatted message (cut at 255 characters);
    // returns null so that a Python-facing function can return its result directly.
    PyObject* SetPythonError(PyObject* type, const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Reports at level 1 from `function` and raises TypeError, both with the same text.
    PyObject* ReportTypeError(const char* function, const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The text of a Python object (str()), or the empty text when it has none; never leaves an
    // exception pending.
    std::string ObjectText(PyObject* object);

    // Turns an engine report raised as an exception (or any other C++ exception) into a pending
    // Python RuntimeError and yields `failure`.
    template <typename Result, typename Body>
    Result GuardedEntry(Result failure, Body&& body) noexcept
    {
      try
      {
        return body();
      }
      catch (const Error::ErrorLogger::EL_Exception& report)
      {
        SetPythonError(PyExc_RuntimeError, "%s", report.GetMessage().c_str());
      }
      catch (const std::exception& failureInfo)
      {
        SetPythonError(PyExc_RuntimeError, "%s", failureInfo.what());
      }
      catch (...)
      {
        SetPythonError(PyExc_RuntimeError, "Unknown engine failure");
      }
      return failure;
    }
  }
}
