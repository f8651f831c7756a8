/*
 * Stores the installed runner and the current script target in file-level variables, and starts an
 * object's init script through them. The runner is not owned.
 */
#include "Core/InitScriptRunner.h"

#include "Core/Object.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    InitScriptRunner* g_runner = nullptr;
    ObjectHandle g_target;
  }

  InitScriptRunner* InitScriptRunner::Get() { return g_runner; }

  void InitScriptRunner::Install(InitScriptRunner* runner) { g_runner = runner; }

  void InitScriptRunner::SetInitScriptTarget(ObjectHandle target) { g_target = target; }

  ObjectHandle InitScriptRunner::GetInitScriptTarget() { return g_target; }

  void RunObjectInitScript(Object& object)
  {
    const HashString script = object.GetInitScript();
    // An empty name and a name of one character both count as no script, and leave the current
    // target unchanged.
    if (script.GetLength() < 2)
      return;
    // Set before the runner is called, so that a script can ask for its target as soon as it
    // starts. It is not reset afterwards.
    InitScriptRunner::SetInitScriptTarget(object.GetHandle());
    InitScriptRunner* runner = InitScriptRunner::Get();
    if (!runner)
    {
      GF_ERROR("Glimmerfen::RunObjectInitScript", "No script system to run init script {%s} of {%s}.",
               script.GetCString(), object.GetName().GetCString() ? object.GetName().GetCString() : "");
      return;
    }
    runner->RunInitScript(object.GetHandle(), script);
  }
}
