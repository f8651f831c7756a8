#pragma once
// Python scripts as resources: compiled once when first asked for, and again when the file
// changes. Every script runs in the interpreter's one __main__ dictionary.
#include <cstdint>
#include <unordered_map>

#include "Core/ResourceBase.h"
#include "Core/ResourceFactoryBase.h"
#include "Scripting/PyRef.h"

namespace Glimmerfen
{
  class MetaData;

  class ScriptResource : public ResourceBase
  {
  public:
    ScriptResource();
    ~ScriptResource() override;

    // The __main__ dictionary (borrowed); null when there was no __main__.
    PyObject* GetGlobals() const { return m_globals; }
    // The compiled module; null when compilation failed.
    PyObject* GetCode() const { return m_code.Get(); }

  private:
    friend class ScriptResourceFactory;
    PyObject* m_globals = nullptr;
    Python::PyRef m_code;
  };

  class ScriptResourceFactory : public ResourceFactoryBase
  {
  public:
    ~ScriptResourceFactory() override = default;
    // Reads and compiles the file; a syntax error is reported with the file and line, and the
    // resource then has no code. A file that cannot be read compiles as an empty module.
    ResourceBase* Create(const HashString& path) override;
    void Destroy(ResourceBase* resource) override;

    static void RegisterMeta(MetaData& meta);

  private:
    std::unordered_map<uint32_t, ScriptResource*> m_resources;
  };
}
