/*
 * Carries the engine from start-up through single frames to its own destruction, calling the super
 * systems in the order they were added and undoing them backwards. StartUp builds a configuration
 * object and passes it to the systems, then to the scripts' settings; Run takes one time step from
 * the clock and sends it first as an event, then through direct updates. The active space is
 * looked up again after each stage that runs foreign code, since handlers may replace or destroy
 * it. Two counters record which phases are under way, so that calls coming back in from scripts
 * are refused or put off.
 */
#include "Core/Core.h"

#include <algorithm>
#include <cstdio>

#include "Core/CoreEvents.h"
#include "Core/DataBank.h"
#include "Core/Factory.h"
#include "Core/GameClock.h"
#include "Core/GameObjectComposition.h"
#include "Core/GlobalConfig.h"
#include "Core/ReflectedCall.h"
#include "Core/ResourceManager.h"
#include "Core/Space.h"
#include "Core/SuperSystem.h"
#include "Meta/MetaData.h"
#include "Meta/MetaType.h"
#include "Meta/PropertyHolder.h"
#include "Meta/TypeBuilder.h"
#include "Meta/Variant.h"
#include "Utilities/Allocator.h"

namespace Glimmerfen
{
  namespace
  {
    // Set by the constructor and cleared by the destructor; the pointer does not own the Core.
    Core* g_core = nullptr;

    // Counts a phase for as long as a scope lasts, so the early returns in Run release the count
    // as well. Copying is deleted because a copy would decrement once more than was incremented.
    class PhaseUnderWay
    {
    public:
      explicit PhaseUnderWay(unsigned& count) : m_count(count) { ++m_count; }
      ~PhaseUnderWay() { --m_count; }
      PhaseUnderWay(const PhaseUnderWay&) = delete;
      PhaseUnderWay& operator=(const PhaseUnderWay&) = delete;

    private:
      unsigned& m_count;
    };

    const char* const kNoActiveSpaceLine = "Don't have an active space, so bailing out of this update.\n";

    // The frame rate is handed on every 5th frame.
    constexpr unsigned kFrameRateInterval = 5;

    // The Core's handle is its address, like a super system's.
    class CoreHandleConverter : public Meta::HandleConverter
    {
    public:
      uint64_t ToHandle(void* instance) override { return reinterpret_cast<uintptr_t>(instance); }
      void* FromHandle(uint64_t handle) override { return reinterpret_cast<void*>(static_cast<uintptr_t>(handle)); }
    };
  }

  Core::Core()
  {
    SetMeta(Glimmerfen::GetMeta<Core>());
    // The newest Core wins: making a second one redirects Core::Get to it.
    g_core = this;
  }

  Core::~Core()
  {
    // An older Core that dies after a newer one was made must not clear the newer one's pointer.
    if (g_core == this)
      g_core = nullptr;
  }

  Core* Core::Get()
  {
    return g_core;
  }

  EventDispatcher* Core::GetDispatcher()
  {
    // The choice is made afresh on each call. A handler connected before a space is active stays
    // on the Core's own dispatcher and does not hear events sent through the Core once a space has
    // taken over.
    if (m_activeSpace.IsValid())
      if (Object* space = m_activeSpace.Get())
        return space->GetDispatcher();
    return Object::GetDispatcher();
  }

  void Core::AddSuperSystem(SuperSystem* system)
  {
    if (!system)
    {
      GF_ERROR("Glimmerfen::Core::AddSuperSystem", "Can't add a null super system to the core.");
      return;
    }
    if (std::find(m_updateOrder.begin(), m_updateOrder.end(), system) != m_updateOrder.end())
    {
      // It would run twice a frame and be shut down and freed twice.
      GF_ERROR("Glimmerfen::Core::AddSuperSystem", "The super system {%s} is in the core already; it is not added again.",
               system->GetName().GetCString() ? system->GetName().GetCString() : "");
      return;
    }
    // emplace keeps an earlier entry of the same name, so a second system with that name is
    // updated each frame but is not found by name.
    m_superSystemsByName.emplace(system->GetName().GetHash(), system);
    m_updateOrder.push_back(system);
  }

  SuperSystem* Core::FindSuperSystem(HashString name) const
  {
    const auto entry = m_superSystemsByName.find(name.GetHash());
    return entry != m_superSystemsByName.end() ? entry->second : nullptr;
  }

  void Core::AddSpace(ObjectHandle space)
  {
    // This comes before the duplicate check, so adding a known space again can still make it
    // active when the current handle has gone stale.
    if (!m_activeSpace.IsValid())
      m_activeSpace = space;
    for (const ObjectHandle& known : m_spaces)
      if (known == space)
        return;
    m_spaces.push_back(space);
  }

  // Only the active handle changes here; m_spaces does not. Shut-down destroys the spaces in
  // m_spaces, so a space still has to go through AddSpace.
  void Core::SetActiveSpace(ObjectHandle space)
  {
    Object* object = space.IsValid() ? space.Get() : nullptr;
    if (!object || !object->GetMeta() || !object->GetMeta()->IsSpace())
    {
      GF_ERROR("Glimmerfen::Core::SetActiveSpace",
               "Can't convert this handle to a space, so the core can't make it the active space.");
      return;
    }
    m_activeSpace = space;
  }

  void Core::PyErrorIf(bool condition, HashString text)
  {
    // The text is passed as an argument, not as the format, so percent signs in a script's message
    // are printed as they are.
    if (condition)
      GF_ERROR("Glimmerfen::Core::PyErrorIf", "%s", text.GetCString() ? text.GetCString() : "");
  }

  void Core::SetGameClock(GameClock* clock)
  {
    GetDataBank()->SetDatum("GameClock", VariantRef::OfObject(clock));
  }

  GameClock* Core::GetGameClock() const
  {
    return GetDatum("GameClock").GetPointer<GameClock>();
  }

  // AddSpace takes any handle, so the active one is checked to be a space before it is used as one.
  Space* Core::ResolveActiveSpace() const
  {
    Object* object = m_activeSpace.IsValid() ? m_activeSpace.Get() : nullptr;
    const bool isSpace = object && object->GetMeta() && object->GetMeta()->IsSpace();
    return isSpace ? static_cast<Space*>(object) : nullptr;
  }

  void Core::StartUp(const char* configurationFile)
  {
    // Counted as a phase because the scripts run below could call ShutDown, which would otherwise
    // delete the Core in the middle of this method.
    const PhaseUnderWay phase(m_phasesUnderWay);
    GameClock* clock = GetGameClock();
    if (clock)
      clock->Initialize();

    // Without a Factory the handle stays empty, and the systems are still started with it.
    ObjectHandle configuration;
    if (Factory* factory = GetSuperSystem<Factory>())
      configuration = factory->CreateGameObject(configurationFile, factory->GetHandleByName("LevelSpace"));

    StartUpSystems(configuration);

    // Sent last, so handlers find the systems started, the scripts run and the global settings
    // applied.
    CoreInitializationEvent startUp(CoreInitializationEvent::kStartUp, configuration);
    DispatchEvent("OnStartUp", &startUp, 0.0f);
  }

  void Core::StartUpSystems(ObjectHandle configuration)
  {
    // Indexed because a system's StartUp may add another: push_back can invalidate iterators,
    // while the index stays good and the newcomer is started in the same pass.
    for (std::size_t i = 0; i < m_updateOrder.size(); ++i)
      m_updateOrder[i]->StartUp(configuration);
    RunStartUpScripts();
    ApplyGlobalConfig(configuration);
  }

  void Core::RunStartUpScripts()
  {
    ResourceManager* resources = GetSuperSystem<ResourceManager>();
    if (!resources)
      return;
    // The folder order matters: scripts in the first folder have run before those in the second,
    // which may rely on them.
    for (const char* folder : {"Script Dependencies", "Components"})
      for (const HashString& script : resources->GetFilesInFolder(folder, false))
        RunScript(script);
  }

  void Core::ApplyGlobalConfig(ObjectHandle configuration)
  {
    Object* object = configuration.IsValid() ? configuration.Get() : nullptr;
    GameObjectComposition* composition = object ? object->AsGOC() : nullptr;
    if (!composition)
      return;
    GlobalConfig* global = composition->FindComponent<GlobalConfig>();
    if (!global)
      return;
    // An empty name leaves the Factory's levels as they were.
    if (global->startLevel.HasText())
      if (Factory* factory = GetSuperSystem<Factory>())
      {
        factory->SetStartLevel(global->startLevel);
        factory->SetCurrentLevel(global->startLevel);
      }
    m_showSplashScreens = global->showSplashScreens;
    // Runs after the level and the splash flag are set, so the script sees the configured values
    // and can override them.
    if (global->startUpScript.HasText())
      RunScript(global->startUpScript);
  }

  // The script host sits above the core, so it is reached through its reflected "RunScript".
  void Core::RunScript(HashString name)
  {
    SuperSystem* scripting = FindSuperSystemOfType("ScriptingSuperSystem");
    if (!scripting)
    {
      GF_ERROR("Glimmerfen::Core::GetSuperSystem", "No sytem to return");
      return;
    }
    const VariantRef argument = VariantRef::Of(name);
    // A false result means the call could not be made, for instance when the system reflects no
    // such method.
    if (!CallReflectedMethod(*scripting, "RunScript", &argument, 1))
      GF_ERROR("Glimmerfen::Core::RunScript", "The scripting system can't run scripts, so %s did not run.",
               name.GetCString() ? name.GetCString() : "");
  }

  SuperSystem* Core::FindSuperSystemOfType(HashString typeName) const
  {
    // A name match wins over a type match; among systems of the same type, the one added first is
    // returned.
    if (SuperSystem* named = FindSuperSystem(typeName))
      return named;
    for (SuperSystem* system : m_updateOrder)
      if (system->GetMeta() && typeName == HashString(system->GetMeta()->GetName()))
        return system;
    return nullptr;
  }

  void Core::Run()
  {
    // A script reaching Run by reflection from inside a frame would start a frame within the
    // frame, and each of those another, without end.
    if (m_framesUnderWay > 0)
    {
      GF_ERROR("Glimmerfen::Core::Run", "A frame is already running; a frame can't be run from inside it.");
      return;
    }
    // The two counts have different readers: this one makes a nested Run return, the next makes
    // ShutDown wait for the end of the frame.
    const PhaseUnderWay frame(m_framesUnderWay);
    const PhaseUnderWay phase(m_phasesUnderWay);
    GameClock* clock = GetGameClock();
    if (!clock)
    {
      GF_ERROR("Glimmerfen::Core::Run", "The core has no game clock, so it can't run a frame.");
      // Setting the quit flag lets the program's loop end instead of repeating this report
      // forever.
      EndGame();
      return;
    }
    const double frameStart = clock->Now();
    const float step = clock->GetDeltaTime(frameStart);
    UpdateEvent update(step);

    if (!m_applicationActive)
    {
      // This path returns before the frame count and the step history are touched, so inactive
      // time does not show up in the frame rate.
      if (SuperSystem* window = FindSuperSystemOfType("WindowSuperSystem"))
        window->Update(&update);
      // Only the message pump runs; pacing it keeps an inactive game from spinning a core.
      HoldFrame(frameStart, [clock] { return clock->Now(); }, *m_frameWait);
      return;
    }

    ++m_frameCount;
    {
      GF_ERROR_CONTEXT("Start of frame update");
      // Indexed for the same reason as in StartUpSystems: a system added during the pass does not
      // upset the loop.
      for (std::size_t i = 0; i < m_updateOrder.size(); ++i)
        m_updateOrder[i]->StartOfFrame();
      FrameChangeEvent startOfFrame(FrameChangeEvent::kStartOfFrame);
      DispatchEvent("OnStartOfFrame", &startOfFrame, 0.0f);
    }
    {
      GF_ERROR_CONTEXT("Updating by message");
      // The two readings enclose the dispatch alone, so the reported time is that of the
      // "OnUpdate" handlers, without the systems' own updates.
      const double before = clock->Now();
      DispatchEvent("OnUpdate", &update, 0.0f);
      const double after = clock->Now();
      // Resolved only after the dispatch, because a handler may have switched or destroyed the
      // space. With none left, the rest of the frame is skipped.
      Space* space = ResolveActiveSpace();
      if (!space)
      {
        std::fputs(kNoActiveSpaceLine, stdout);
        return;
      }
      CoreUpdateMsgPerformanceEvent performance(static_cast<float>(after - before));
      space->DispatchEvent("CoreUpdateMsgPerformance", &performance, 0.0f);
    }

    m_recentSteps.Add(step);
    // The count was raised above, so the rate is handed on in frames 5, 10, 15 and so on.
    if (Space* space = ResolveActiveSpace(); space && m_frameCount % kFrameRateInterval == 0)
      HandFrameRateOn(*space);

    // The handlers of "OnUpdate" received this same event by pointer and may have changed dt, so
    // the step is restored before the systems read it.
    update.dt = step;
    {
      GF_ERROR_CONTEXT("Updating active space and subsystems");
      for (std::size_t i = 0; i < m_updateOrder.size(); ++i)
        m_updateOrder[i]->Update(&update);
      // The space is updated after the systems, and resolved again because any of them may have
      // changed it.
      if (Space* space = ResolveActiveSpace())
        space->Update(&update);
    }
    {
      GF_ERROR_CONTEXT("End of frame update");
      Space* space = ResolveActiveSpace();
      if (!space)
      {
        std::fputs(kNoActiveSpaceLine, stdout);
        return;
      }
      FrameChangeEvent endOfFrame(FrameChangeEvent::kEndOfFrame);
      space->DispatchEvent("OnEndOfFrame", &endOfFrame, 0.0f);
      // Reverse order: three systems are visited as 2, 1, 0. The inner test skips indices that no
      // longer exist if the list has become shorter during the pass.
      for (std::size_t i = m_updateOrder.size(); i-- > 0;)
        if (i < m_updateOrder.size())
          m_updateOrder[i]->EndOfFrame();
    }

    // The stamp is the frame's start, not its end, so the time spent working and waiting in this
    // frame is part of the next step.
    clock->SetTimeStamp(frameStart);
    HoldFrame(frameStart, [clock] { return clock->Now(); }, *m_frameWait);
  }

  // The bitmap renderer belongs to the graphics layer above; its reflected float "m_fps" is
  // written in place (reflection lets scripts read data members but not assign them).
  void Core::HandFrameRateOn(Space& activeSpace)
  {
    // Until the graphics layer registers the renderer as a sub-system type, no space can hold one.
    static const HashString kRendererType("BitmapRenderSystem");
    const MetaRegistry* registry = MetaRegistry::Get();
    const MetaData* rendererType = registry ? registry->Find(kRendererType.GetHash()) : nullptr;
    if (!rendererType || !rendererType->IsSubSystem())
      return;
    const ObjectHandle renderer = activeSpace.GetChild(kRendererType, "");
    Object* object = renderer.IsValid() ? renderer.Get() : nullptr;
    const MetaData* meta = object ? object->GetMeta() : nullptr;
    const Meta::MemberRecord* member = meta ? meta->GetMember("m_fps") : nullptr;
    // The write below goes through a raw address, so the member must be a data member whose type
    // is exactly float; the kind check also makes the downcast valid.
    if (!member || member->m_memberKind != Meta::MemberData || member->m_type != Glimmerfen::GetMeta<float>())
      return;
    const auto* data = static_cast<const Meta::DataMemberRecord*>(member);
    // A pointer member holds an address in that place, which writing a float would overwrite.
    if (data->m_isPointer)
      return;
    *static_cast<float*>(data->GetAddress(object)) = m_recentSteps.FramesPerSecond();
  }

  void Core::ShutDown()
  {
    // Inside a phase the request is turned into EndGame, so the caller's stack unwinds through a
    // live Core; the program has to call ShutDown again from outside.
    if (m_phasesUnderWay != 0)
    {
      GF_ERROR("Glimmerfen::Core::ShutDown",
               "The core can't shut down inside its own start-up, frame or shut-down; the game ends after this frame instead.");
      EndGame();
      return;
    }
    ++m_phasesUnderWay;  // never released: the Core is gone at the end
    CoreInitializationEvent shutDown(CoreInitializationEvent::kShutDown, ObjectHandle());
    // Sent while the spaces and systems still exist, so handlers can use them for their last work.
    DispatchEvent("OnShutDown", &shutDown, 0.0f);
    // Spaces go before the systems because destroying them needs the Factory, which is a super
    // system itself.
    DestroyAllSpaces();
    ShutDownSuperSystems();
    if (GameClock* clock = GetGameClock())
    {
      GF_DELETE(clock);
    }
    // Nothing may touch a member after this line, and the caller's pointer is dead once the method
    // returns.
    GF_DELETE(this);
  }

  void Core::DestroyAllSpaces()
  {
    Factory* factory = GetSuperSystem<Factory>();
    if (!factory)
      return;
    for (const ObjectHandle& space : m_spaces)
      if (space.IsValid())
        factory->MarkGocForDeletion(space);
    // No further frame will come to carry out the marked deletions, so the Factory's end-of-frame
    // step is called directly.
    factory->EndOfFrame();
    m_spaces.clear();
    m_activeSpace = ObjectHandle();
  }

  void Core::ShutDownSuperSystems()
  {
    while (!m_updateOrder.empty())
    {
      SuperSystem* system = m_updateOrder.back();
      // The system is still listed and published while it shuts down, and the systems added before
      // it are still running, so it can use them.
      system->ShutDown();
      m_updateOrder.pop_back();
      // Matched by pointer, not by name, since the entry under this system's name may belong to
      // another system that was added earlier.
      std::erase_if(m_superSystemsByName, [system](const auto& entry) { return entry.second == system; });
      // Withdrawn before the delete, so GetSuperSystem yields null afterwards and not a dangling
      // pointer.
      UnpublishSuperSystem(system);
      GF_DELETE(system);
    }
  }

  void Core::RegisterMeta(MetaData& meta)
  {
    // Scripts can call what is listed here at any moment, even from inside a frame, which is why
    // Run and ShutDown check the phase counters.
    Meta::TypeBuilder<Core>(meta)
      .Base<Object>()
      .HandleConverter<CoreHandleConverter>()
      .Method<&Core::Load>("Load")
      .Method<&Core::StartUp>("StartUp")
      .Method<&Core::ShutDown>("ShutDown")
      .Method<&Core::Run>("Run")
      .Method<&Core::AddSuperSystem>("AddSuperSystem")
      .Method<&Core::PyErrorIf>("PyErrorIf")
      .Method<&Core::EndGame>("EndGame")
      .Method<&Core::GameOver>("GameOver")
      .Method<&Core::SetActiveSpace>("SetActiveSpace")
      .Method<&Core::GetActiveSpace>("GetActiveSpace")
      .Method<&Core::HandleIsValid>("HandleIsValid")
      .Method<&Core::GetShowSplashScreens>("GetShowSplashScreens")
      .Register();
  }
}
