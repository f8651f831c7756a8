// The game's whole frame at 800 x 600, headless on EGL (llvmpipe on the developers' machines):
// the engine Torvane runs, built by the game's own CreateSystems on a copy of the sample game,
// frames run by Core::Run as the game loop runs them. The arena as the player first sees it (the
// scripts, physics, the AI group, the scene, particles and the overlay) beside an empty level with
// the same systems and no objects, the fixed cost of a frame. Each presented frame is read back,
// so the GPU's work is done inside the timing, and the frame cap is left out: the game's clock
// skips the time the cap would have slept, so the game still sees its steps of a 60th of a second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>

#include "Core/Core.h"
#include "Core/Factory.h"
#include "Core/FramePacing.h"
#include "Core/GameClock.h"
#include "Core/Object.h"
#include "Core/PlatformOptions.h"
#include "Core/WinGameClock.h"
#include "GraphicsSystem/Device/GraphicsDeviceManager.h"
#include "GraphicsSystem/Device/GraphicsSuperSystem.h"
#include "Meta/MetaRegistration.h"
#include "Meta/Serializer.h"
#include "Platform/Gpu/Gpu.h"
#include "Platform/Os.h"
#include "Scripting/PythonInterpreter.h"
#include "Torvane/MetaList.h"
#include "Torvane/WinMain.h"
#include "Utilities/Allocator.h"
#include "Utilities/EngineAllocator.h"
#include "Utilities/HashString.h"

using namespace Glimmerfen;
namespace fs = std::filesystem;

namespace
{
  // The arena's systems, with nothing in them.
  const char* const kEmptyLevel = R"(<?xml version="1.0" encoding="UTF-8"?>
<Space m_name="Empty">
  <PhysicsSubSystem/>
  <AISubSystem/>
  <DebugRenderSystem/>
  <SceneRenderSystem/>
  <BitmapRenderSystem/>
  <ParticleRenderSystem/>
</Space>
)";

  // The performance counter plus the time the frame cap skipped instead of sleeping it.
  int64_t g_skipped = 0;

  class SkipFrameWait final : public FrameWait
  {
  public:
    void Wait(double remainingSeconds) override
    {
      g_skipped += static_cast<int64_t>(std::ceil(remainingSeconds * static_cast<double>(Platform::QueryPerformanceFrequency())));
    }
  };

  std::string ReadFile(const fs::path& path)
  {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // The sample game copied to a folder of its own, its configuration set to an 800 x 600 frame
  // without vertical sync and with no start-up flow, so that the benchmark picks the level.
  class GameCopy
  {
  public:
    GameCopy()
    {
      m_root = fs::temp_directory_path() / ("gf-arena-bench-" + std::to_string(std::random_device{}()));
      const fs::path game(GF_GAME_DIR);
      fs::create_directories(m_root);
      fs::copy(game / "Run", m_root / "Run", fs::copy_options::recursive);
      fs::copy(game / "SoundBanks", m_root / "SoundBanks", fs::copy_options::recursive);
      const fs::path resources = m_root / "Run" / "Resources";
      std::string config = ReadFile(resources / "GameCoreConfig.xml");
      config = std::regex_replace(config, std::regex(R"(width="[0-9]+")"), R"(width="800")");
      config = std::regex_replace(config, std::regex(R"(height="[0-9]+")"), R"(height="600")");
      config = std::regex_replace(config, std::regex(R"(vSyncOn="[a-z]+")"), R"(vSyncOn="false")");
      config = std::regex_replace(config, std::regex(R"(startUpScript="[^"]*")"), R"(startUpScript="")");
      std::ofstream(resources / "GameCoreConfig.xml", std::ios::binary) << config;
      std::ofstream(resources / "Levels" / "BenchEmpty.xml", std::ios::binary) << kEmptyLevel;
    }
    ~GameCopy() { fs::remove_all(m_root); }

    fs::path WorkingDirectory() const { return m_root / "Run"; }

  private:
    fs::path m_root;
  };

  struct Engine
  {
    EngineAllocator allocator;
    SkipFrameWait skipWait;
    Core* core = nullptr;
    ObjectHandle levelSpace;
  };
  Engine* g_engine = nullptr;

  // What WinMain builds, headless.
  void StartEngine()
  {
    g_engine = new Engine();
    SetGlobalAllocator(&g_engine->allocator);
    GetPlatformOptions().headless = true;
    RegisterMetaTypes(GetMetaList());
    RegisterSerializerReaders();
    CreateSystems();
    g_engine->core = Core::Get();
    GameClock* counterClock = g_engine->core->GetGameClock();
    g_engine->core->SetGameClock(GF_NEW(WinGameClock)(WinGameClock::Counter{
        [] { return Platform::QueryPerformanceCounter() + g_skipped; }, [] { return Platform::QueryPerformanceFrequency(); }}));
    GF_DELETE(counterClock);
    Factory* factory = Core::GetSuperSystem<Factory>();
    g_engine->levelSpace = factory->CreateSpace("LevelSpace");
    g_engine->core->SetActiveSpace(g_engine->levelSpace);
    g_engine->core->StartUp("GameCoreConfig.xml");
    g_engine->core->SetFrameWait(&g_engine->skipWait);
    if (GraphicsSuperSystem* graphics = Core::GetSuperSystem<GraphicsSuperSystem>())
      if (GraphicsDeviceManager* device = graphics->GetDeviceManager(); device && device->m_swapChain)
        device->m_swapChain->KeepPresentedFrames(true);
  }

  // What WinMain tears down, in its order.
  void StopEngine()
  {
    g_engine->core->ShutDown();
    Python::StopInterpreter();
    ReleaseSlotMaps();
    ReleaseSerializerReaders();
    ReleaseMetaTypes();
    ReleaseHashStrings();
    SetGlobalAllocator(nullptr);
    delete g_engine;
    g_engine = nullptr;
  }

  void RunLevel(benchmark::State& state, const char* level)
  {
    Core& core = *g_engine->core;
    Factory* factory = Core::GetSuperSystem<Factory>();
    const ObjectHandle space = factory->CreateGameObject(level, g_engine->levelSpace);
    if (!space.IsValid() || core.GameOver())
    {
      state.SkipWithError((std::string("the level ") + level + " did not load").c_str());
      return;
    }
    core.SetActiveSpace(space);
    for (int warm = 0; warm < 10; ++warm)
      core.Run();  // the first draws compile the programs and load the content
    for (auto _ : state)
      core.Run();
    if (core.GameOver())
      state.SkipWithError("the game ended during the frames");
    // Destroyed at the end of its last frame, once graphics has drawn what it queued, as the
    // game retires its levels; the next row builds its own.
    factory->MarkSpaceForDeletion(space);
    core.Run();
    core.SetActiveSpace(g_engine->levelSpace);
  }

  void ArenaFrame(benchmark::State& state) { RunLevel(state, "Arena.xml"); }
  void EmptyLevelFrame(benchmark::State& state) { RunLevel(state, "BenchEmpty.xml"); }
  BENCHMARK(ArenaFrame)->Unit(benchmark::kMillisecond);
  BENCHMARK(EmptyLevelFrame)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  const fs::path start = fs::current_path();
  int result = 0;
  {
    GameCopy game;
    fs::current_path(game.WorkingDirectory());
    StartEngine();
    if (g_engine->core->GameOver())
    {
      std::fprintf(stderr, "BenchTorvane: the engine did not start\n");
      result = 1;
    }
    else
      benchmark::RunSpecifiedBenchmarks();
    StopEngine();
    fs::current_path(start);
  }
  benchmark::Shutdown();
  return result;
}
