/*
 * Hosts Python for the engine: construction starts the interpreter and installs the hooks for init
 * scripts and script attributes, and start-up registers the script resource factory. Every run,
 * whether at start-up, from an init script or by name, goes through RunScript, which gets code and
 * globals from the resource manager and evaluates them in __main__. Cyclic garbage is collected at
 * fixed frame intervals and once more at shutdown.
 */
#include "Scripting/ScriptingSuperSystem.h"

#include <string>

#include "Core/Core.h"
#include "Core/ResourceManager.h"
#include "Core/SuperSystemGetter.h"
#include "Core/SuperSystemPublishing.h"
#include "Core/Factory.h"
#include "Meta/TypeBuilder.h"
#include "Scripting/BasicPyConverters.h"
#include "Scripting/PythonError.h"
#include "Scripting/ScriptAttributeWriter.h"
#include "Scripting/MathPyConverters.h"
#include "Scripting/PythonInterpreter.h"
#include "Scripting/ScriptResource.h"

namespace Glimmerfen
{
  namespace
  {
    // Counted from program start and never reset, as the collection schedule is.
    uint32_t g_frameCounter = 0;
    unsigned g_collections = 0;
    constexpr uint32_t kFramesPerCollection = 100;

    ResourceManager* FindResourceManager() { return Core::GetSuperSystem<ResourceManager>(); }
  }

  ScriptingSuperSystem::ScriptingSuperSystem()
  {
    m_name = HashString("ScriptingSuperSystem");
    SetMeta(::Glimmerfen::GetMeta<ScriptingSuperSystem>());
    Python::StartInterpreter();
    InitScriptRunner::Install(this);
    SetScriptAttributeWriter(&Python::WriteScriptAttributes);
  }

  ScriptingSuperSystem::~ScriptingSuperSystem()
  {
    // The hooks are removed only when they still belong to this object, so destroying an older
    // instance does not disable a newer one.
    if (InitScriptRunner::Get() == this)
    {
      InitScriptRunner::Install(nullptr);
      SetScriptAttributeWriter(nullptr);
    }
  }

  void ScriptingSuperSystem::vStartUp(ObjectHandle)
  {
    ResourceManager* resources = FindResourceManager();
    if (!resources)
      return;
    // The factory has to be registered before SetScriptPath, which asks the manager for a script
    // resource.
    resources->RegisterResourceFactory(HashString("ScriptResource"), GF_NEW(ScriptResourceFactory)());
    SetScriptPath();
  }

  void ScriptingSuperSystem::SetScriptPath()
  {
    ResourceManager* resources = FindResourceManager();
    if (!resources)
      return;
    ResourceBase* resource = resources->GetResource(HashString("ScriptResource"), HashString("test_sActionList.py"));
    if (!resource || !resource->GetPath().GetCString())
      return;
    std::string folder = resource->GetPath().GetCString();
    for (char& c : folder)
      if (c == '\\')
        c = '/';
    const std::string fileName = "test_sActionList.py";
    // Cutting the file name off leaves the trailing slash: "Data\Scripts\test_sActionList.py"
    // becomes "Data/Scripts/".
    if (folder.size() >= fileName.size())
      folder.resize(folder.size() - fileName.size());
    // The folder goes in as a string object: it is never spliced into Python source.
    PyObject* searchPath = PySys_GetObject("path");
    Python::PyRef entry(PyUnicode_DecodeFSDefault(folder.c_str()));
    // Position 0 makes this folder win over the other search paths. The list takes its own
    // reference, so the local one can be released.
    if (!searchPath || !entry || PyList_Insert(searchPath, 0, entry.Get()) < 0)
      Python::ReportPythonError();
  }

  std::pair<PyObject*, PyObject*> ScriptingSuperSystem::GetScriptResource(HashString name)
  {
    ResourceManager* resources = FindResourceManager();
    if (!resources)
      return {nullptr, nullptr};
    // The cast gives null both for no resource and for one of another type. The pointers returned
    // are borrowed; the resource keeps owning its code.
    auto* script = dynamic_cast<ScriptResource*>(resources->GetResource(HashString("ScriptResource"), name));
    if (!script)
      return {nullptr, nullptr};
    return {script->GetGlobals(), script->GetCode()};
  }

  void ScriptingSuperSystem::RunScript(HashString name)
  {
    GF_ERROR_CONTEXT("Running script %s.", name.GetCString() ? name.GetCString() : "");
    auto [globals, code] = GetScriptResource(name);
    // Code is null after a failed compile, which was reported then, so nothing more is said here.
    if (!globals || !code)
      return;
    // Passing the globals as locals too makes top-level names land in __main__, where later
    // scripts find them.
    Python::PyRef result(PyEval_EvalCode(code, globals, globals));
    if (!result)
      Python::ReportPythonError();
  }

  void ScriptingSuperSystem::RunStartUpScripts(HashString startUpScript)
  {
    if (ResourceManager* resources = FindResourceManager())
    {
      // The order matters because scripts share one namespace: components can use what the
      // dependencies defined. A script that fails is reported and the next one still runs.
      for (const char* folder : {"Script Dependencies", "Components"})
        for (const HashString& script : resources->GetFilesInFolder(HashString(folder), false))
          RunScript(script);
    }
    if (startUpScript.HasText())
      RunScript(startUpScript);
  }

  void ScriptingSuperSystem::RunInitScript(ObjectHandle, HashString script) { RunScript(script); }

  void ScriptingSuperSystem::vEndOfFrame()
  {
    ++g_frameCounter;
    // The counter is raised first, so the first collection falls at the end of frame 100 and the
    // next at frame 200.
    if (g_frameCounter % kFramesPerCollection != 0)
      return;
    PyGC_Collect();
    ++g_collections;
  }

  unsigned ScriptingSuperSystem::GetCollectionCount() { return g_collections; }

  void ScriptingSuperSystem::vShutDown()
  {
    // The interpreter's free lists are cleared by a full collection since 3.9.
    if (Py_IsInitialized())
      PyGC_Collect();
  }

  void ScriptingSuperSystem::RegisterMeta(MetaData& meta)
  {
    // Registering RunScript as a method makes it callable by name through reflection.
    Meta::TypeBuilder<ScriptingSuperSystem>(meta)
        .Base<SuperSystem>()
        .HandleConverter<SuperSystemHandleConverter<ScriptingSuperSystem>>()
        .Method<&ScriptingSuperSystem::RunScript>("RunScript")
        .Register();
    AddSuperSystemGetter<ScriptingSuperSystem>(meta.GetName());
    // The value types cross to Python wherever scripting is registered, before any system runs.
    Python::AttachBasicConverters();
    Python::AttachMathConverters();
  }
}
