/*
 * Carries errors between Python and the engine. ReportPythonError takes the interpreter's pending
 * exception, works out its site and text and hands them to the engine's error report, while
 * SetPythonError and ReportTypeError go the other way and leave an exception pending behind a null
 * result. ObjectText and StrAttribute clear whatever their own lookups raise, so gathering the
 * text of one error does not leave a second one pending.
 */
#include "Scripting/PythonError.h"

#include <frameobject.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace Glimmerfen
{
  namespace Python
  {
    namespace
    {
      std::string VFormat(const char* format, va_list args)
      {
        char text[kMaxReportText + 1];
        // Formatting stops at the buffer: vsnprintf cuts longer text and still writes the
        // terminating zero, so the return below reads a complete string.
        std::vsnprintf(text, sizeof(text), format, args);
        return text;
      }

      std::string StrAttribute(PyObject* object, const char* name)
      {
        PyRef value(PyObject_GetAttrString(object, name));
        if (!value || !PyUnicode_Check(value.Get()))
        {
          PyErr_Clear();
          return "unknown";
        }
        const char* text = PyUnicode_AsUTF8(value.Get());
        if (!text)
        {
          PyErr_Clear();
          return "unknown";
        }
        return text;
      }
    }

    std::string ObjectText(PyObject* object)
    {
      if (!object)
        return std::string();
      PyRef text(PyObject_Str(object));
      const char* utf8 = text ? PyUnicode_AsUTF8(text.Get()) : nullptr;
      if (!utf8)
      {
        PyErr_Clear();
        return std::string();
      }
      return utf8;
    }

    void ReportPythonError()
    {
      PyObject* rawType = nullptr;
      PyObject* rawValue = nullptr;
      PyObject* rawTraceback = nullptr;
      PyErr_Fetch(&rawType, &rawValue, &rawTraceback);
      if (!rawType && !rawValue && !rawTraceback)
        return;
      // PyErr_Fetch may give a bare type with a message or null as its value; normalising makes
      // the value an instance, so that str() yields the exception's own text. The three references
      // are wrapped only afterwards because this call may replace them.
      PyErr_NormalizeException(&rawType, &rawValue, &rawTraceback);
      PyRef type(rawType), value(rawValue), traceback(rawTraceback);

      std::string file = "unknown";
      std::string function = "unknown";
      int line = -1;
      if (traceback && PyTraceBack_Check(traceback.Get()))
      {
        // Frames are opaque since 3.11: the code object and the line come through accessors.
        PyTracebackObject* outermost = reinterpret_cast<PyTracebackObject*>(traceback.Get());
        PyRef lineNumber(PyObject_GetAttrString(traceback.Get(), "tb_lineno"));
        if (lineNumber && PyLong_Check(lineNumber.Get()))
          line = static_cast<int>(PyLong_AsLong(lineNumber.Get()));
        // Covers a missing tb_lineno as well as a PyLong_AsLong overflow; either would otherwise
        // stay pending during the calls below.
        PyErr_Clear();
        if (outermost->tb_frame)
        {
          PyRef code(reinterpret_cast<PyObject*>(PyFrame_GetCode(outermost->tb_frame)));
          file = StrAttribute(code.Get(), "co_filename");
          function = StrAttribute(code.Get(), "co_name");
        }
      }

      std::string message = ObjectText(value.Get());
      // An exception without text, such as a bare raise ValueError(), is reported as "ValueError".
      if (message.empty() && type && PyType_Check(type.Get()))
        message = reinterpret_cast<PyTypeObject*>(type.Get())->tp_name;

      // The box's answer is not acted on here: no debug break and no after-error callback.
      ReportError(kError, function.c_str(), file.c_str(), line, "%s", message.c_str());
    }

    PyObject* SetPythonError(PyObject* type, const char* format, ...)
    {
      va_list args;
      va_start(args, format);
      std::string text = VFormat(format, args);
      va_end(args);
      PyErr_SetString(type, text.c_str());
      return nullptr;
    }

    PyObject* ReportTypeError(const char* function, const char* format, ...)
    {
      va_list args;
      va_start(args, format);
      std::string text = VFormat(format, args);
      va_end(args);
      PyErr_SetString(PyExc_TypeError, text.c_str());
      // The Python error is already set; a report raised as an exception must not replace it.
      try
      {
        GF_ERROR(function, "%s", text.c_str());
      }
      catch (const Error::ErrorLogger::EL_Exception&)
      {
      }
      return nullptr;
    }
  }
}
