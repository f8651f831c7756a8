#pragma once
// The script host: starts the embedded interpreter with the engine's modules, registers script
// resources, runs scripts in the shared __main__ namespace and collects Python's cyclic garbage
// every 100th frame.
#include <cstdint>
#include <utility>

#include "Core/InitScriptRunner.h"
#include "Core/SuperSystem.h"
#include "Scripting/PyRef.h"

namespace Glimmerfen
{
  class ScriptResource;

  class ScriptingSuperSystem : public SuperSystem, private InitScriptRunner
  {
  public:
    // Starts the interpreter (once per process) and installs the init-script runner.
    ScriptingSuperSystem();
    ~ScriptingSuperSystem() override;

    // Runs the script resource of that bare file name in __main__; a Python error is reported
    // and the call returns normally.
    void RunScript(HashString name);
    // The start-up scripts in the engine's order: every script of "Script Dependencies", then
    // of "Components" (without subfolders, in listing order), then `startUpScript` when set.
    void RunStartUpScripts(HashString startUpScript);

    // The globals and code of the named script resource; nulls when there is none.
    std::pair<PyObject*, PyObject*> GetScriptResource(HashString name);

    // Puts the folder of "test_sActionList.py" at the head of the module search path.
    void SetScriptPath();

    // Collections run by the end of frame since program start (a seam for tests).
    static unsigned GetCollectionCount();

    static void RegisterMeta(MetaData& meta);

  protected:
    void vStartUp(ObjectHandle configuration) override;
    void vShutDown() override;
    void vStartOfFrame() override {}
    void vUpdate(UpdateEvent*) override {}
    void vEndOfFrame() override;

  private:
    void RunInitScript(ObjectHandle target, HashString script) override;
  };
}
