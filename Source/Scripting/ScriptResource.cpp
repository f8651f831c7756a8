#include "Scripting/ScriptResource.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Meta/TypeBuilder.h"
#include "Scripting/PythonError.h"
#include "Utilities/Allocator.h"

namespace Glimmerfen
{
  namespace
  {
    constexpr const char* kCreate = "Glimmerfen::ScriptResourceFactory::Create";

    std::string ReadWholeFile(const char* path)
    {
      std::ifstream file(path, std::ios::binary);
      if (!file)
        return std::string();
      std::ostringstream text;
      text << file.rdbuf();
      return text.str();
    }

    // A compile error names the script and the line, so that whoever edits it finds the fault.
    void ReportCompileError(const char* path)
    {
      PyObject* rawType = nullptr;
      PyObject* rawValue = nullptr;
      PyObject* rawTraceback = nullptr;
      PyErr_Fetch(&rawType, &rawValue, &rawTraceback);
      PyErr_NormalizeException(&rawType, &rawValue, &rawTraceback);
      Python::PyRef type(rawType), value(rawValue), traceback(rawTraceback);
      int line = -1;
      std::string message = "the script does not compile";
      if (value)
      {
        Python::PyRef lineNumber(PyObject_GetAttrString(value.Get(), "lineno"));
        if (lineNumber && PyLong_Check(lineNumber.Get()))
          line = static_cast<int>(PyLong_AsLong(lineNumber.Get()));
        Python::PyRef text(PyObject_GetAttrString(value.Get(), "msg"));
        std::string detail = text ? Python::ObjectText(text.Get()) : Python::ObjectText(value.Get());
        if (!detail.empty())
          message = detail;
      }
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

  ResourceBase* ScriptResourceFactory::Create(const HashString& path)
  {
    ScriptResource* resource = GF_NEW(ScriptResource)();
    const char* pathText = path.GetCString() ? path.GetCString() : "";
    const std::string source = ReadWholeFile(pathText);

    resource->m_code = Python::PyRef(Py_CompileStringExFlags(source.c_str(), pathText, Py_file_input, nullptr, -1));
    if (!resource->m_code)
      ReportCompileError(pathText);

    PyObject* mainModule = PyImport_AddModule("__main__");
    if (!mainModule)
    {
      PyErr_Clear();
      std::printf("Error\n");
    }
    else
    {
      resource->m_globals = PyModule_GetDict(mainModule);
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

  void ScriptResourceFactory::Destroy(ResourceBase* resource)
  {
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
