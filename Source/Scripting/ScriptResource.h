#pragma once
// Python scripts as resources: compiled once when first asked for, and again when the file
// changes. Every script runs in the interpreter's one __main__ dictionary.
#include <cstddef>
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
    // Scripts larger than this are not read.
    static constexpr std::size_t kMaxScriptBytes = 8u << 20;

    // Reads and compiles the file; a syntax error is reported with the file and line, and the
    // resource then has no code. A missing file compiles as an empty module; so, after a report,
    // does one that is no regular file or is larger than kMaxScriptBytes.
    ResourceBase* Create(const HashString& path) override;
    // Compiles the changed file first: when it cannot be read or does not compile, the error is
    // reported once and the old resource stays, so the script keeps running its last good code.
    ResourceBase* Reload(ResourceBase* old, const HashString& path) override;
    void Destroy(ResourceBase* resource) override;

    static void RegisterMeta(MetaData& meta);

  private:
    // The code of the file; null after a report when it does not compile, or when a reload
    // finds nothing to read.
    static Python::PyRef Compile(const char* path, bool forReload);
    ScriptResource* MakeResource(const HashString& path, Python::PyRef code);

    std::unordered_map<uint32_t, ScriptResource*> m_resources;
  };
}
