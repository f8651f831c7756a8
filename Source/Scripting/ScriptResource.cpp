/*
 * Turns Python files into code objects and keeps them as engine resources. Create and Reload both
 * go through Compile, which reads and compiles the file, and then MakeResource, which pairs the
 * code with the dictionary of __main__ and records the result under its path hash. They part ways
 * on failure: a first load still yields a resource, possibly without code, while a reload hands
 * back the old one. The interpreter must be running before either is called.
 */
#include "Scripting/ScriptResource.h"

#include <cstdio>
#include <string>

#include "Meta/TypeBuilder.h"
#include "Platform/RegularFile.h"
#include "Scripting/PythonError.h"
#include "Utilities/Allocator.h"

namespace Glimmerfen
{
  namespace
  {
    constexpr const char* kCreate = "Glimmerfen::ScriptResourceFactory::Create";

    // A compile error names the script and the line, so that whoever edits it finds the fault.
    void ReportCompileError(const char* path)
    {
      PyObject* rawType = nullptr;
      PyObject* rawValue = nullptr;
      PyObject* rawTraceback = nullptr;
      // Fetching clears the error indicator and hands over three references, which the PyRefs
      // below release. Normalizing makes the value a real exception instance, so that its
      // attributes can be read.
      PyErr_Fetch(&rawType, &rawValue, &rawTraceback);
      PyErr_NormalizeException(&rawType, &rawValue, &rawTraceback);
      Python::PyRef type(rawType), value(rawValue), traceback(rawTraceback);
      int line = -1;
      std::string message = "the script does not compile";
      if (value)
      {
        // Not every exception carries a line number. Without an integer here the line stays -1,
        // and without "msg" the text of the exception itself is used.
        Python::PyRef lineNumber(PyObject_GetAttrString(value.Get(), "lineno"));
        if (lineNumber && PyLong_Check(lineNumber.Get()))
          line = static_cast<int>(PyLong_AsLong(lineNumber.Get()));
        Python::PyRef text(PyObject_GetAttrString(value.Get(), "msg"));
        std::string detail = text ? Python::ObjectText(text.Get()) : Python::ObjectText(value.Get());
        if (!detail.empty())
          message = detail;
      }
      // A failed attribute lookup above leaves an AttributeError pending, which would otherwise
      // surface in the next Python call.
      PyErr_Clear();
      ReportError(kError, kCreate, path, line, "Script %s does not compile (line %d): %s", path, line, message.c_str());
    }
  }

  ScriptResource::ScriptResource() : ResourceBase(HashString("ScriptResource"))
  {
    SetPath(HashString("PATH_NOT_SET"));
    SetName(HashString("NAME_NOT_SET"));
  }

  ScriptResource::~ScriptResource()
  {
    // Resources released after the interpreter is gone only forget their code.
    if (!Py_IsInitialized())
      m_code.Release();
  }

  Python::PyRef ScriptResourceFactory::Compile(const char* path, bool forReload)
  {
    std::string source;
    // The limit is 8 << 20, that is 8388608 bytes. On a first load a missing file passes the test
    // below without a report.
    const Platform::FileRead read = Platform::ReadRegularFile(path, kMaxScriptBytes, source);
    if (read == Platform::FileRead::NotRegular || read == Platform::FileRead::TooLarge ||
        read == Platform::FileRead::Failed || (forReload && read == Platform::FileRead::Missing))
    {
      if (read == Platform::FileRead::TooLarge)
        ReportError(kError, kCreate, path, -1, "Script %s is not read: it is larger than %zu bytes.", path,
                    kMaxScriptBytes);
      else
        ReportError(kError, kCreate, path, -1, "Script %s is not read: %s.", path, Platform::DescribeFileRead(read));
      // A first load still gets an empty module, as a missing script does; a reload keeps the
      // code that ran until now.
      if (forReload)
        return Python::PyRef();
      source.clear();
    }

    Python::PyRef code;
    // Py_file_input compiles the text as a whole module, and -1 keeps the interpreter's own
    // optimization level.
    if (source.find('\0') == std::string::npos)
      code = Python::PyRef(Py_CompileStringExFlags(source.c_str(), path, Py_file_input, nullptr, -1));
    else
    {
      // The C-string compiler would stop at the NUL and run the part before it; the compiler
      // that takes the bytes whole raises the error CPython gives for such a file.
      Python::PyRef bytes(PyBytes_FromStringAndSize(source.data(), static_cast<Py_ssize_t>(source.size())));
      // Both the builtins dictionary and the function looked up in it are borrowed references, so
      // neither is released here.
      PyObject* builtins = PyEval_GetBuiltins();
      PyObject* compile = builtins ? PyDict_GetItemString(builtins, "compile") : nullptr;
      // The last two arguments are flags = 0 and dont_inherit = 1, so no __future__ setting of
      // running code leaks into the script.
      if (bytes && compile)
        code = Python::PyRef(PyObject_CallFunction(compile, "Ossii", bytes.Get(), path, "exec", 0, 1));
    }
    if (!code)
      ReportCompileError(path);
    return code;
  }

  ScriptResource* ScriptResourceFactory::MakeResource(const HashString& path, Python::PyRef code)
  {
    ScriptResource* resource = GF_NEW(ScriptResource)();
    const char* pathText = path.GetCString() ? path.GetCString() : "";
    resource->m_code = std::move(code);

    // The module reference and its dictionary are both borrowed: sys.modules keeps __main__ alive,
    // so m_globals is a plain pointer and is never released.
    PyObject* mainModule = PyImport_AddModule("__main__");
    if (!mainModule)
    {
      PyErr_Clear();
      std::printf("Error\n");
    }
    else
    {
      resource->m_globals = PyModule_GetDict(mainModule);
      // All scripts share this dictionary, so the first resource made sets __file__ and later ones
      // leave it as it is.
      if (!PyDict_GetItemString(resource->m_globals, "__file__"))
      {
        Python::PyRef file(PyUnicode_DecodeFSDefault(pathText));
        if (!file || PyDict_SetItemString(resource->m_globals, "__file__", file.Get()) < 0 ||
            PyDict_SetItemString(resource->m_globals, "__cached__", Py_None) < 0)
          Python::ReportPythonError();
      }
    }
    m_resources[path.GetHash()] = resource;
    return resource;
  }

  ResourceBase* ScriptResourceFactory::Create(const HashString& path)
  {
    return MakeResource(path, Compile(path.GetCString() ? path.GetCString() : "", false));
  }

  ResourceBase* ScriptResourceFactory::Reload(ResourceBase* old, const HashString& path)
  {
    Python::PyRef code = Compile(path.GetCString() ? path.GetCString() : "", true);
    if (!code)
      return old;  // reported once above; the last good code goes on running
    // Only reached with good code in hand. The old pointer must not be used from here on; callers
    // go on with the one returned.
    Destroy(old);
    return MakeResource(path, std::move(code));
  }

  void ScriptResourceFactory::Destroy(ResourceBase* resource)
  {
    // The map is keyed by path hash but only the pointer is known here, so the entry is found by
    // its value. Leaving the loop right after the erase matters, as the iterator is then invalid.
    for (auto entry = m_resources.begin(); entry != m_resources.end(); ++entry)
      if (entry->second == resource)
      {
        m_resources.erase(entry);
        break;
      }
    ResourceFactoryBase::Destroy(resource);
  }

  void ScriptResourceFactory::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<ScriptResourceFactory>(meta).Base<ResourceFactoryBase>().Allocator().Register();
  }
}
