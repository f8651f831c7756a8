// Creating the Core, the clock and the super systems. The window, input and audio
// systems of the Windows build have no Linux implementation yet; the others are created, published
// and added in the engine's order.
#include "Core/Core.h"
#include "Core/DataBank.h"
#include "Core/Factory.h"
#include "Core/InterpolationSystem.h"
#include "Core/ResourceManager.h"
#include "Core/WinGameClock.h"
#include "GraphicsSystem/Device/GraphicsSuperSystem.h"
#include "GraphicsSystem/Resources/GraphicsResourceFactories.h"
#include "Meta/MetaData.h"
#include "Meta/MetaType.h"
#include "Meta/Variant.h"
#include "Scripting/Debugger.h"
#include "Scripting/ScriptingSuperSystem.h"
#include "Torvane/WinMain.h"
#include "Utilities/Allocator.h"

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
  }

  void CreateSystems()
  {
    Core* core = GF_NEW(Core)();
    WinGameClock* clock = GF_NEW(WinGameClock)();
    ResourceManager* resources = GF_NEW(ResourceManager)();
    ScriptingSuperSystem* scripting = GF_NEW(ScriptingSuperSystem)();
    // The script debugger answers "BreakPoint()" from here on (keys from the terminal).
    Python::InstallScriptDebugger();
    Factory* factory = GF_NEW(Factory)();
    GraphicsSuperSystem* graphics = GF_NEW(GraphicsSuperSystem)();
    InterpolationSystem* interpolation = GF_NEW(InterpolationSystem)();

    core->SetGameClock(clock);
    core->GetDataBank()->SetDatum("ResourceManager", VariantRef::OfObject(resources));

    Publish(factory);
    Publish(scripting);
    Publish(resources);
    // Meshes, textures, skeletons and animations load from here on.
    RegisterGraphicsResourceFactories(*resources);
    Publish(graphics);
    Publish(interpolation);

    // The update order; end of frame and shut-down run it backwards.
    core->AddSuperSystem(scripting);
    core->AddSuperSystem(factory);
    core->AddSuperSystem(resources);
    core->AddSuperSystem(graphics);
    core->AddSuperSystem(interpolation);
  }
}
