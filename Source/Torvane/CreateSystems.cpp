// Creating the Core, the clock and the super systems, published and added in the engine's order.
#include "AudioSuperSystem/AudioSuperSystem.h"
#include "Core/Core.h"
#include "Core/DataBank.h"
#include "Core/Factory.h"
#include "Core/InterpolationSystem.h"
#include "Core/PlatformOptions.h"
#include "Core/ResourceManager.h"
#include "Core/LockstepFrames.h"
#include "Core/WinGameClock.h"
#include "GraphicsSystem/Device/GraphicsSuperSystem.h"
#include "GraphicsSystem/Resources/GraphicsResourceFactories.h"
#include "Input/InputSuperSystem.h"
#include "Meta/MetaData.h"
#include "Meta/MetaType.h"
#include "Meta/Variant.h"
#include "Platform/Pad/Pad.h"
#include "Platform/Window/Window.h"
#include "Scripting/ScriptDebugger.h"
#include "Scripting/ScriptingSuperSystem.h"
#include "Torvane/DebugDrawLink.h"
#include "Torvane/PadRumble.h"
#include "Torvane/WinMain.h"
#include "Utilities/Allocator.h"
#include "WindowsSystem/WindowSuperSystem.h"

namespace Glimmerfen
{
  namespace
  {
    // Converting a super system to a handle through its type publishes it.
    template <typename T>
    void Publish(T* system)
    {
      if (MetaData* meta = GetMeta<T>())
        meta->InstanceToHandle(system);
    }

    // A real window and real pads when someone can see the window; the headless layers
    // otherwise, and whenever SDL cannot start.
    void ChoosePlatformLayers()
    {
      if (GetPlatformOptions().headless || !Platform::Win32::DisplayAvailable())
        return;
      if (Platform::Win32::UseSdlWindows())
        Platform::XInput::UseSdlPads();
    }
  }

  void CreateSystems()
  {
    Core* core = GF_NEW(Core)();
    // Lives as long as the process: the Core's clock and frame cap read it until the end.
    static LockstepFrames lockstep;
    const bool inLockstep = GetPlatformOptions().lockstep;
    WinGameClock* clock = inLockstep ? GF_NEW(WinGameClock)(lockstep.Counter()) : GF_NEW(WinGameClock)();
    ResourceManager* resources = GF_NEW(ResourceManager)();
    ScriptingSuperSystem* scripting = GF_NEW(ScriptingSuperSystem)();
    // The script debugger answers "BreakPoint()" from here on (keys from the terminal).
    Python::InstallScriptDebugger();
    // Physics debug drawing goes to the space's debug renderer.
    InstallDebugDrawLink();
    Factory* factory = GF_NEW(Factory)();
    ChoosePlatformLayers();
    InstallPadRumble();
    WindowSuperSystem* window = GF_NEW(WindowSuperSystem)();
    GraphicsSuperSystem* graphics = GF_NEW(GraphicsSuperSystem)();
    InputSuperSystem* input = GF_NEW(InputSuperSystem)();
    AudioSuperSystem* audio = GF_NEW(AudioSuperSystem)();
    InterpolationSystem* interpolation = GF_NEW(InterpolationSystem)();

    core->SetGameClock(clock);
    if (inLockstep)
      core->SetFrameWait(&lockstep);
    core->GetDataBank()->SetDatum("ResourceManager", VariantRef::OfObject(resources));

    Publish(factory);
    Publish(scripting);
    Publish(resources);
    // Meshes, textures, skeletons and animations load from here on.
    RegisterGraphicsResourceFactories(*resources);
    Publish(graphics);
    Publish(window);
    Publish(input);
    Publish(audio);
    Publish(interpolation);

    // The update order; end of frame and shut-down run it backwards.
    core->AddSuperSystem(scripting);
    core->AddSuperSystem(factory);
    core->AddSuperSystem(window);
    core->AddSuperSystem(resources);
    core->AddSuperSystem(graphics);
    core->AddSuperSystem(input);
    core->AddSuperSystem(audio);
    core->AddSuperSystem(interpolation);
  }
}
