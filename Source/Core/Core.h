#pragma once
// The Core: the one engine object. It owns the super systems (by name and in update order), the
// spaces and the game clock, runs start-up, one frame per Run and shut-down, and carries the
// quit flag that ends the program's loop. Its dispatcher is the active space's, so whatever is
// sent or connected through the Core lands on the space active at that moment.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Core/FramePacing.h"
#include "Core/FrameRateHistory.h"
#include "Core/Object.h"
#include "Core/SuperSystemPublishing.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  class GameClock;
  class Space;
  class SuperSystem;

  class Core : public Object
  {
  public:
    // Publishes the new Core as the process-wide one (Core::Get).
    Core();
    // Releases the containers only: spaces, systems and clock are released by ShutDown.
    ~Core() override;

    // The process-wide Core; null before one is made and once it is destroyed.
    static Core* Get();

    // The active space's dispatcher while the active-space handle is valid, else the Core's own.
    EventDispatcher* GetDispatcher() override;

    // The published instance of T; reports "No sytem to return" and yields null when none is.
    template <typename T>
    static T* GetSuperSystem()
    {
      T* instance = PublishedSuperSystem<T>::s_instance;
      if (!instance)
        GF_ERROR("Glimmerfen::Core::GetSuperSystem", "No sytem to return");
      return instance;
    }

    // Enters the system under its m_name (an existing entry of that name stays) and appends it
    // to the update order. The Core owns it from here on.
    void AddSuperSystem(SuperSystem* system);
    // The system entered under the name; null, without a report, when there is none.
    SuperSystem* FindSuperSystem(HashString name) const;
    // The system entered under the name, else the first whose reflected type has that name; null
    // when there is none. Finds systems of higher layers without naming their C++ types.
    SuperSystem* FindSuperSystemOfType(HashString typeName) const;
    const std::vector<SuperSystem*>& GetSuperSystems() const { return m_updateOrder; }

    // Keeps the space; it becomes the active space when none is valid.
    void AddSpace(ObjectHandle space);
    // Makes the space active; a handle that is no space reports and changes nothing.
    void SetActiveSpace(ObjectHandle space);
    ObjectHandle GetActiveSpace() const { return m_activeSpace; }
    const std::vector<ObjectHandle>& GetSpaces() const { return m_spaces; }

    void EndGame() { m_quit = true; }
    bool GameOver() const { return m_quit; }
    bool GetShowSplashScreens() const { return m_showSplashScreens; }
    bool HandleIsValid(ObjectHandle handle) const { return handle.IsValid(); }
    // Lets scripts raise an engine error report.
    void PyErrorIf(bool condition, HashString text);
    // Reflected for scripts; loads nothing.
    void Load(HashString, unsigned) {}

    // Stores the clock under "GameClock" in the data bank; the Core destroys it at shut-down.
    void SetGameClock(GameClock* clock);
    // The clock of the data bank (its "GameClock" entry), or null after the bank's report.
    GameClock* GetGameClock() const;

    // Initialises the clock, builds the configuration object from the file inside "LevelSpace",
    // starts every super system with it, runs the start-up scripts, applies GlobalConfig and
    // sends "OnStartUp".
    void StartUp(const char* configurationFile);
    // One frame. Called again while a frame runs (by a script), it reports and returns.
    void Run();
    // Sends "OnShutDown", destroys the spaces, shuts down and destroys the super systems in
    // reverse order, then the clock, and last the Core itself (which must come from GF_NEW).
    void ShutDown();

    // Written by the window layer from the activation messages: while inactive, a frame runs only
    // the window's update.
    void SetApplicationActive(bool active) { m_applicationActive = active; }
    bool IsApplicationActive() const { return m_applicationActive; }
    // Frames run while the application was active.
    unsigned GetFrameCount() const { return m_frameCount; }
    const FrameRateHistory& GetFrameRateHistory() const { return m_recentSteps; }

    // How the frame cap waits; the sleeping wait unless another is installed (null restores it).
    void SetFrameWait(FrameWait* wait) { m_frameWait = wait ? wait : &GetSleepingFrameWait(); }

    static void RegisterMeta(MetaData& meta);

  private:
    void StartUpSystems(ObjectHandle configuration);
    void RunStartUpScripts();
    void ApplyGlobalConfig(ObjectHandle configuration);
    void RunScript(HashString name);
    void HandFrameRateOn(Space& activeSpace);
    Space* ResolveActiveSpace() const;
    void DestroyAllSpaces();
    void ShutDownSuperSystems();

    std::vector<ObjectHandle> m_spaces;
    ObjectHandle m_activeSpace;
    std::unordered_map<uint32_t, SuperSystem*> m_superSystemsByName;
    std::vector<SuperSystem*> m_updateOrder;
    FrameRateHistory m_recentSteps{10};
    unsigned m_frameCount = 0;
    bool m_quit = false;
    bool m_showSplashScreens = false;
    bool m_applicationActive = true;
    FrameWait* m_frameWait = &GetSleepingFrameWait();
    // How many of StartUp, Run and ShutDown are under way: scripts reach ShutDown by reflection
    // from inside them, where destroying the Core would pull it from under its own caller.
    unsigned m_phasesUnderWay = 0;
    // Run calls under way: one at most, since Run refuses to start inside another.
    unsigned m_framesUnderWay = 0;
  };
}
