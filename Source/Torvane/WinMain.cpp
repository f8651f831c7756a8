#include "Torvane/WinMain.h"

#include "Core/Core.h"
#include "Core/Factory.h"
#include "Core/GameErrorCallbacks.h"
#include "Core/Object.h"
#include "Core/PlatformOptions.h"
#include "Meta/MetaRegistration.h"
#include "Meta/Serializer.h"
#include "Scripting/PythonInterpreter.h"
#include "Scripting/ScriptingSuperSystem.h"
#include "Torvane/MetaList.h"
#include "Utilities/EngineAllocator.h"
#include "Utilities/ErrorReport.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  namespace
  {
    void RunGameLoop(Core& core)
    {
      const unsigned frameLimit = GetPlatformOptions().frameLimit;
      unsigned frames = 0;
      while (!core.GameOver())
      {
        core.Run();
        if (frameLimit != 0 && ++frames >= frameLimit)
          core.EndGame();
      }
    }
  }

  int WinMain(void*, void*, char*, int)
  {
    EngineAllocator allocator;
    SetGlobalAllocator(&allocator);

    Core* core = nullptr;
    {
      GF_ERROR_CONTEXT("Initializing Game");
      RegisterMetaTypes(GetMetaList());
      RegisterSerializerReaders();
      CreateSystems();
      core = Core::Get();
      if (Factory* factory = Core::GetSuperSystem<Factory>())
        core->SetActiveSpace(factory->CreateSpace("LevelSpace"));
      Core::GetSuperSystem<ScriptingSuperSystem>();
      core->StartUp("GameCoreConfig.xml");
    }

    SetBeforeErrorBoxCallback(&PauseGameForErrorBox);
    SetAfterErrorCallback(&ResumeGameAfterError);
    {
      GF_ERROR_CONTEXT("Running game loop");
      RunGameLoop(*core);
    }

    {
      GF_ERROR_CONTEXT("Shutting down game");
      core->ShutDown();
      SetBeforeErrorBoxCallback(nullptr);
      SetAfterErrorCallback(nullptr);
      // The interpreter goes first: finalising it may still free script events and names, which
      // need the slot maps, the reflection records and the strings.
      Python::StopInterpreter();
      ReleaseSlotMaps();
      ReleaseSerializerReaders();
      ReleaseMetaTypes();
      ReleaseHashStrings();
    }
    SetGlobalAllocator(nullptr);
    return 0;
  }
}
