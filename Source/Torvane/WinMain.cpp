/*
 * Brings the engine up, runs its frames and takes it down again in a fixed order. WinMain
 * publishes the allocator first, then registers types, creates the systems and starts the Core.
 * The loop feeds each frame's scripted strokes in before running that frame. Shut-down releases
 * the shared tables after the Core and the interpreter, and withdraws the allocator last.
 */
#include "Torvane/WinMain.h"

#include "Core/Core.h"
#include "Core/Factory.h"
#include "Core/GameErrorCallbacks.h"
#include "Core/Object.h"
#include "Core/PlatformOptions.h"
#include "Meta/MetaRegistration.h"
#include "Meta/Serializer.h"
#include "Platform/Pad/PadHeadless.h"
#include "Platform/Window/WindowFeed.h"
#include "Scripting/PythonInterpreter.h"
#include "Scripting/ScriptingSuperSystem.h"
#include "Torvane/KeyScript.h"
#include "Torvane/MetaList.h"
#include "Utilities/EngineAllocator.h"
#include "Utilities/ErrorReport.h"
#include "Utilities/HashString.h"
#include "WindowsSystem/WindowSuperSystem.h"

namespace Glimmerfen
{
  namespace
  {
    const KeyScript* g_keyScript = nullptr;

    void PressScriptedKeys(unsigned frame)
    {
      if (!g_keyScript)
        return;
      // Frames without strokes return here, before the window is looked up.
      const std::vector<KeyScriptStroke> strokes = g_keyScript->StrokesAt(frame);
      if (strokes.empty())
        return;
      // A pad's buttons as the headless pads read them: held from "down" to "up".
      static Platform::XInput::XINPUT_GAMEPAD pads[4] = {};
      WindowSuperSystem* window = Core::GetSuperSystem<WindowSuperSystem>();
      for (const KeyScriptStroke& stroke : strokes)
      {
        if (stroke.pad >= 0)
        {
          Platform::XInput::XINPUT_GAMEPAD& pad = pads[stroke.pad];
          const auto bit = static_cast<Platform::XInput::WORD>(stroke.button);
          // Buttons add up over frames: with A (0x1000) held, pressing Start (0x0010) gives
          // 0x1010, and releasing A then leaves 0x0010.
          pad.wButtons = static_cast<Platform::XInput::WORD>(stroke.down ? (pad.wButtons | bit) : (pad.wButtons & ~bit));
          Platform::XInput::Headless::SetPadState(static_cast<Platform::XInput::DWORD>(stroke.pad), pad);
        }
        else if (window)
          Platform::Win32::Feed::Key(window->GetWindowHandle(), {stroke.virtualKey, stroke.down});
      }
    }

    void RunGameLoop(Core& core)
    {
      const unsigned frameLimit = GetPlatformOptions().frameLimit;
      unsigned frames = 0;
      while (!core.GameOver())
      {
        PressScriptedKeys(frames);
        core.Run();
        ++frames;
        // A limit of 3 runs frames 0, 1 and 2 and then ends the game; 0 means no limit.
        if (frameLimit != 0 && frames >= frameLimit)
          core.EndGame();
      }
    }
  }

  void UseKeyScript(const KeyScript* keys) { g_keyScript = keys; }

  int WinMain(void*, void*, char*, int)
  {
    // Lives on this stack frame, so it must be published before the first engine object is made
    // and withdrawn before WinMain returns.
    EngineAllocator allocator;
    SetGlobalAllocator(&allocator);

    Core* core = nullptr;
    {
      GF_ERROR_CONTEXT("Initializing Game");
      // Types come before CreateSystems because publishing a system looks up its type's record.
      RegisterMetaTypes(GetMetaList());
      RegisterSerializerReaders();
      CreateSystems();
      core = Core::Get();
      if (Factory* factory = Core::GetSuperSystem<Factory>())
        core->SetActiveSpace(factory->CreateSpace("LevelSpace"));
      Core::GetSuperSystem<ScriptingSuperSystem>();
      core->StartUp("GameCoreConfig.xml");
    }

    // Installed only after start-up, and removed again once the Core has shut down, so these
    // callbacks cover the game loop and the Core's own shut-down.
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
