#pragma once
// Init scripts: an object's m_init_script runs when the object is initialised. The script layer
// sits above the core, so it installs a runner at start-up; the target the script asks for is
// kept here, where the Factory forwards "SetInitScriptTarget" and "GetInitScriptTarget".
#include "Core/ObjectHandle.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class Object;

  class InitScriptRunner
  {
  public:
    virtual ~InitScriptRunner() = default;
    virtual void RunInitScript(ObjectHandle target, HashString script) = 0;

    // The installed runner; null until the script layer (or a test) installs one.
    static InitScriptRunner* Get();
    static void Install(InitScriptRunner* runner);

    static void SetInitScriptTarget(ObjectHandle target);
    static ObjectHandle GetInitScriptTarget();
  };

  // Runs the object's init script when its name has at least 2 characters: the object becomes
  // the init-script target, then the runner runs the script of that name.
  void RunObjectInitScript(Object& object);
}
