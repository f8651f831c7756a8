/*
 * Runs a space system's start-up in order and registers Init, DeInit and Update under string
 * names, the first two through free functions that take the system as a pointer.
 */
#include "Core/SubSystem.h"

#include "Core/CoreEvents.h"
#include "Core/InitScriptRunner.h"
#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  void SubSystem::Init()
  {
    Object::Init();
    vInit();
    // Last, so the script sees whatever vInit has set up.
    RunObjectInitScript(*this);
  }

  namespace
  {
    void InitSubSystem(SubSystem* system) { system->Init(); }
    void DeInitSubSystem(SubSystem* system) { system->DeInit(); }
  }

  void SubSystem::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<SubSystem>(meta)
      .Base<Object>()
      .Method<&InitSubSystem>("Init")
      .Method<&DeInitSubSystem>("DeInit")
      .Method<&SubSystem::Update>("Update")
      .Register();
  }
}
