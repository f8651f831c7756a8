/*
 * Turns a stopped frame's variables into report lines. PrintFrameVariables takes the name tuples
 * from the code object, looks each name up in the frame's locals and passes the values found to
 * PrintVariable. That tries ReflectedText, which converts through a temporary engine value, and
 * falls back to the object's str(). Python errors are cleared along the way, so that printing
 * leaves none pending in the script being debugged.
 */
#include "Scripting/DebuggerVariables.h"

#include <cstdio>
#include <cstring>

#include "Meta/MetaData.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace Python
  {
    namespace
    {
      constexpr Py_ssize_t kLongestText = 100;
      constexpr const char* kTooLong = "Too long to print";
      constexpr const char* kNoText = "<no text>";
      // Tuples inside tuples deeper than this print as their own text only, so that a
      // pathological value cannot run the game thread out of stack.
      constexpr int kDeepestTuple = 32;

      std::string VariableLine(const char* name, const std::string& text)
      {
        // The first call only measures. The second is given size() + 1 because snprintf also
        // writes a NUL, which lands on the string's own terminator. Name "x" with text "5" makes
        // 27 characters: 4 spaces, 20 for the name, the colon, the text and the newline.
        const int length = std::snprintf(nullptr, 0, "    %20s:%s\n", name, text.c_str());
        std::string line(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
        std::snprintf(line.data(), line.size() + 1, "    %20s:%s\n", name, text.c_str());
        return line;
      }

      bool ReflectedText(PyObject* value, std::string& text)
      {
        MetaData* meta = DebuggerValueType(value);
        if (!meta)
          return false;
        // Declared outside the try block so that the instance is still deleted when a conversion
        // throws halfway.
        void* instance = nullptr;
        bool converted = false;
        try
        {
          ExceptionModeGuard guard;
          instance = meta->New();
          if (instance)
          {
            meta->FromPyObject(value, instance);
            // A converter may refuse with a pending exception (an int outside 32 bits).
            if (!PyErr_Occurred())
            {
              HashString result = meta->ToString(instance);
              text = result.GetCString() ? result.GetCString() : "";
              converted = true;
            }
          }
        }
        catch (const Error::ErrorLogger::EL_Exception&)
        {
          converted = false;
        }
        // A refused conversion must not leave its exception behind, since the caller goes on to
        // call str() on the same value.
        PyErr_Clear();
        if (instance)
        {
          try
          {
            ExceptionModeGuard guard;
            meta->Delete(instance);
          }
          catch (const Error::ErrorLogger::EL_Exception&)
          {
          }
        }
        return converted;
      }

      std::string ObjectOwnText(PyObject* value)
      {
        PyRef text(PyObject_Str(value));
        if (!text)
        {
          PyErr_Clear();
          return kNoText;
        }
        // The limit counts code points, not UTF-8 bytes: 100 characters print in full, 101 give
        // the fixed text instead.
        if (PyUnicode_GET_LENGTH(text.Get()) > kLongestText)
          return kTooLong;
        Py_ssize_t size = 0;
        const char* utf8 = PyUnicode_AsUTF8AndSize(text.Get(), &size);
        if (!utf8)
        {
          PyErr_Clear();
          return kNoText;
        }
        return std::string(utf8, static_cast<std::size_t>(size));
      }

      void PrintVariable(const DebuggerWriter& write, const char* name, PyObject* value, int depth)
      {
        if (!value)
          return;
        // Items come before the tuple's own line: t = (1, 2) prints "Unnamed" with 1, "Unnamed"
        // with 2, then t with (1, 2).
        if (PyTuple_Check(value) && depth < kDeepestTuple)
        {
          // Items are borrowed from the tuple, which the caller keeps alive.
          for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(value); ++i)
            PrintVariable(write, "Unnamed", PyTuple_GET_ITEM(value, i), depth + 1);
        }
        std::string text;
        if (!ReflectedText(value, text))
          text = ObjectOwnText(value);
        write(VariableLine(name, text));
      }

      // The value bound to the name in the frame's locals mapping; null when it has none.
      PyRef LookUp(PyObject* locals, PyObject* name)
      {
        PyRef value;
        // PyDict_GetItemWithError returns a borrowed reference and PyObject_GetItem a new one, so
        // only the first goes through Borrow. Swapping them would upset the reference count.
        if (PyDict_Check(locals))
          value = PyRef::Borrow(PyDict_GetItemWithError(locals, name));
        else
          value = PyRef(PyObject_GetItem(locals, name));
        PyErr_Clear();
        return value;
      }

      void PrintNames(const DebuggerWriter& write, PyObject* locals, PyObject* names, bool named)
      {
        if (!names || !PyTuple_Check(names))
          return;
        for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(names); ++i)
        {
          PyObject* name = PyTuple_GET_ITEM(names, i);
          PyRef value = LookUp(locals, name);
          // A local not yet assigned at the stop has no value in the mapping and gets no line.
          if (!value)
            continue;
          const char* text = named ? PyUnicode_AsUTF8(name) : "Unnamed";
          if (!text)
          {
            PyErr_Clear();
            text = "Unnamed";
          }
          PrintVariable(write, text, value.Get(), 0);
        }
      }
    }

    MetaData* DebuggerValueType(PyObject* value)
    {
      MetaRegistry* registry = MetaRegistry::Get();
      if (!registry)
        return nullptr;
      const char* typeName = Py_TYPE(value)->tp_name;
      // tp_name may carry a module path, as in "package.Type"; only the part after the last dot is
      // looked up.
      if (const char* dot = std::strrchr(typeName, '.'))
        typeName = dot + 1;
      if (std::strcmp(typeName, "str") == 0)
        typeName = "HashString";
      else if (std::strcmp(typeName, "PyVec3") == 0)
        typeName = "Vector3";
      MetaData* meta = registry->Find(Utils::StringHash(typeName));
      if (!meta)
        return nullptr;
      switch (meta->GetKind())
      {
        case KindIntegral:
        case KindFloating:
        case KindString:
        case KindVector3:
          break;
        default:
          return nullptr;
      }
      // ReflectedText needs all three: the allocator for New and Delete, the Python converter to
      // fill the instance and the string converter to read it.
      if (!meta->HasAllocator() || !meta->HasPyObjectConverter() || !meta->HasStringConverter())
        return nullptr;
      return meta;
    }

    void PrintVariableLine(const DebuggerWriter& write, const char* name, PyObject* value)
    {
      PrintVariable(write, name, value, 0);
      PyErr_Clear();
    }

    void PrintFrameVariables(const DebuggerWriter& write, PyFrameObject* frame)
    {
      // Both calls return new references, which the PyRef objects release on every way out.
      PyRef code(reinterpret_cast<PyObject*>(PyFrame_GetCode(frame)));
      PyRef locals(PyFrame_GetLocals(frame));
      if (!code || !locals)
      {
        PyErr_Clear();
        return;
      }
      PyCodeObject* codeObject = reinterpret_cast<PyCodeObject*>(code.Get());
      PyRef plain(PyCode_GetVarnames(codeObject));
      PyRef cells(PyCode_GetCellvars(codeObject));
      PyRef frees(PyCode_GetFreevars(codeObject));
      PyErr_Clear();
      PrintNames(write, locals.Get(), plain.Get(), true);
      PrintNames(write, locals.Get(), cells.Get(), false);
      PrintNames(write, locals.Get(), frees.Get(), false);
      PyErr_Clear();
    }
  }
}
