// The lit sample scene's frame at 800 x 600 on EGL (llvmpipe on the developers' machines): the
// scene renderer's whole frame, presented and read back so the GPU work is finished inside the
// timing; beside it the same frame with shadows off, and a scene with no objects and no lights
// (the fixed cost of the targets and the full-screen passes). The split rows wait for the GPU
// after each pass (reading back a 1 x 1 target, since the GPU layer has no fence) and report the
// milliseconds per frame of each pass as counters; the waits make that frame a little slower.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <fstream>
#include <random>

#include "Core/Core.h"
#include "Core/CoreEvents.h"
#include "Core/CoreTypes.h"
#include "Core/Factory.h"
#include "Core/GameObjectComposition.h"
#include "Core/GraphicsConfig.h"
#include "Core/ResourceManager.h"
#include "Core/Space.h"
#include "Core/SuperSystemPublishing.h"
#include "Core/WinGameClock.h"
#include "Core/WindowConfig.h"
#include "GraphicsSystem/Device/DeviceContext.h"
#include "GraphicsSystem/Device/GraphicsDeviceManager.h"
#include "GraphicsSystem/Device/GraphicsSuperSystem.h"
#include "GraphicsSystem/GraphicsTypes.h"
#include "GraphicsSystem/Renderers/SceneRenderSystem.h"
#include "GraphicsSystem/Resources/GraphicsResourceFactories.h"
#include "Math/MathTypes.h"
#include "Meta/MetaRegistration.h"
#include "Meta/MetaTypes.h"
#include "Platform/Gpu/Gpu.h"
#include "Utilities/Allocator.h"
#include "Utilities/EngineAllocator.h"
#include "Utilities/HashString.h"

using namespace Glimmerfen;
namespace fs = std::filesystem;

namespace
{
  // The start level's drawn content without its physics and scripts.
  const char* const kLevel = R"(<Space m_name="Scene">
  <SceneRenderSystem/>
  <GameObjectComposition m_name="MainCamera"><Transform m_position="[0, -12, 5]" m_rotX="1.35"/><Camera/></GameObjectComposition>
  <GameObjectComposition m_name="Sun"><Light m_type="0" m_direction="[-0.4, 0.5, -0.77]" m_diffuse="[1, 0.95, 0.85]"/></GameObjectComposition>
  <GameObjectComposition m_name="Lantern"><Transform m_position="[3, 2, 1.5]"/><Light m_type="1" m_radius="6" m_diffuse="[1, 0.5, 0.2]"/></GameObjectComposition>
  <GameObjectComposition m_name="Spot"><Transform m_position="[-4, 3, 5]"/><Light m_type="2" m_radius="10" m_innerAngle="20" m_outerAngle="30" m_diffuse="[0.3, 0.5, 1]"/></GameObjectComposition>
  <GameObjectComposition m_name="Arm"><Transform m_position="[-2, 3, 0.2]" m_rotX="1.5707963"/><Skeleton m_skeletonFile="arm.skel" m_currAnimation="arm_wave.anim" m_loopAnimation="true"/><DrawComponent m_mesh="arm.mesh" m_skinned="true"/></GameObjectComposition>
  <GameObjectComposition m_name="Ground"><Transform m_position="[0, 0, -0.5]"/><DrawComponent m_mesh="plane.mesh" m_diffuseMaterial="checker.png" m_modelScale="[20, 20, 1]" m_modelTranslation="[0, 0, 0.5]"/></GameObjectComposition>
  <GameObjectComposition m_name="Player"><Transform m_position="[0, 0, 0.5]"/><DrawComponent m_mesh="sphere.mesh" m_modelScale="[0.5, 0.5, 0.5]"/></GameObjectComposition>
  <GameObjectComposition m_name="Crate"><Transform m_position="[2, 0, 0.5]" m_rotZ="0.4"/><DrawComponent m_mesh="cube.mesh"/></GameObjectComposition>
  <GameObjectComposition m_name="CrateOnTop"><Transform m_position="[2, 0, 1.4]"/><DrawComponent m_mesh="cube.mesh" m_modelScale="[0.8, 0.8, 0.8]"/></GameObjectComposition>
</Space>
)";
  const char* const kEmpty = R"(<Space m_name="Scene"><SceneRenderSystem/>
  <GameObjectComposition m_name="MainCamera"><Transform m_position="[0, -12, 5]" m_rotX="1.35"/><Camera/></GameObjectComposition>
</Space>
)";

  // A Core with the resources, the graphics system at 800 x 600 and a factory, on a copy of the
  // game's shaders and content beside the level.
  class SceneRun
  {
  public:
    SceneRun(const char* level, unsigned shadowQuality)
    {
      m_root = fs::temp_directory_path() / ("gf-scene-bench-" + std::to_string(std::random_device{}()));
      fs::create_directories(m_root);
      const fs::path game = fs::path(GF_GAME_RESOURCES);
      for (const char* folder : {"Shaders", "Generated"})
        fs::copy(game / folder, m_root / folder, fs::copy_options::recursive);
      std::ofstream(m_root / "Scene.xml") << level;
      m_core = GF_NEW(Core)();
      m_core->SetGameClock(GF_NEW(WinGameClock)());
      ResourceManager* resources = GF_NEW(ResourceManager)(m_root.string() + "/");
      resources->SetDirectoryWatch(nullptr);
      PublishedSuperSystem<ResourceManager>::Publish(resources);
      m_core->AddSuperSystem(resources);
      RegisterGraphicsResourceFactories(*resources);
      m_graphics = GF_NEW(GraphicsSuperSystem)();
      PublishedSuperSystem<GraphicsSuperSystem>::Publish(m_graphics);
      m_core->AddSuperSystem(m_graphics);
      m_config = GF_NEW(GameObjectComposition)();
      WindowConfig* window = GF_NEW(WindowConfig)();
      window->width = 800;
      window->height = 600;
      GraphicsConfig* graphics = GF_NEW(GraphicsConfig)();
      graphics->shadowQuality = shadowQuality;
      graphics->vSyncOn = false;
      m_config->AddChild(window);
      m_config->AddChild(graphics);
      m_graphics->StartUp(m_config->GetHandle());
      m_graphics->GetDeviceManager()->m_swapChain->KeepPresentedFrames(true);
      Factory* factory = GF_NEW(Factory)();
      factory->SetResourceManager(resources);
      PublishedSuperSystem<Factory>::Publish(factory);
      m_core->AddSuperSystem(factory);
      m_scene = factory->CreateGameObject("Scene.xml", factory->CreateSpace("LevelSpace"));
    }

    ~SceneRun()
    {
      ReleaseRenderTarget(m_fence);
      m_core->ShutDown();
      GF_DELETE(m_config);
      fs::remove_all(m_root);
    }

    void Frame()
    {
      m_graphics->StartOfFrame();
      UpdateEvent update(1.0f / 60.0f);
      if (Object* object = m_scene.IsValid() ? m_scene.Get() : nullptr)
      {
        object->DispatchEvent("OnUpdate", &update, 0.0f);
        static_cast<Space*>(object)->Update(&update);
      }
      m_graphics->EndOfFrame();
    }

    // Times every pass of the scene renderer, waiting for the GPU at the end of each.
    void SplitPasses(std::map<std::string, double>& milliseconds)
    {
      m_graphics->GetDeviceContext()->CreateRenderTarget(&m_fence, 0x80, 1, 1, 0, 0, 0, 0, 1);
      SceneRenderSystem* renderer = nullptr;
      for (const auto& entry : static_cast<Space*>(m_scene.Get())->GetSystems())
        if (auto* scene = dynamic_cast<SceneRenderSystem*>(entry.second))
          renderer = scene;
      if (!renderer)
        return;
      m_passStart = std::chrono::steady_clock::now();
      renderer->SetPassProbe([this, &milliseconds](const char* pass) {
        std::vector<uint8_t> pixel;
        m_graphics->GetDeviceManager()->m_device->ReadTexture(m_fence.texture, 0, pixel);
        const auto now = std::chrono::steady_clock::now();
        milliseconds[pass] += std::chrono::duration<double, std::milli>(now - m_passStart).count();
        m_passStart = now;
      });
    }

    void StartPassClock() { m_passStart = std::chrono::steady_clock::now(); }

  private:
    RenderTarget m_fence;
    std::chrono::steady_clock::time_point m_passStart;
    fs::path m_root;
    Core* m_core = nullptr;
    GraphicsSuperSystem* m_graphics = nullptr;
    GameObjectComposition* m_config = nullptr;
    ObjectHandle m_scene;
  };

  void RunFrames(benchmark::State& state, const char* level, unsigned shadowQuality)
  {
    SceneRun run(level, shadowQuality);
    for (int warm = 0; warm < 3; ++warm)
      run.Frame();  // the programs' first draws compile them
    for (auto _ : state)
      run.Frame();
  }

  void LitScenePassSplit(benchmark::State& state)
  {
    SceneRun run(kLevel, 1);
    for (int warm = 0; warm < 3; ++warm)
      run.Frame();
    std::map<std::string, double> milliseconds;
    run.SplitPasses(milliseconds);
    for (auto _ : state)
    {
      run.StartPassClock();
      run.Frame();
    }
    for (const auto& [pass, total] : milliseconds)
      state.counters[pass + "_ms"] = total / static_cast<double>(state.iterations());
  }

  void LitSceneShadowsOn(benchmark::State& state) { RunFrames(state, kLevel, 1); }
  void LitSceneShadowsOff(benchmark::State& state) { RunFrames(state, kLevel, 0); }
  void EmptyScene(benchmark::State& state) { RunFrames(state, kEmpty, 1); }
  BENCHMARK(LitSceneShadowsOn)->Unit(benchmark::kMillisecond);
  BENCHMARK(LitSceneShadowsOff)->Unit(benchmark::kMillisecond);
  BENCHMARK(EmptyScene)->Unit(benchmark::kMillisecond);
  BENCHMARK(LitScenePassSplit)->Unit(benchmark::kMillisecond);

  std::span<const MetaListEntry> Types()
  {
    static const std::vector<MetaListEntry> kTypes =
        JoinMetaTypeLists({MetaTypes(), MathTypes(), CoreTypes(), GraphicsTypes()}, {});
    return kTypes;
  }
}

// The main of the graphics benchmarks (the scene frames here and the particles beside them).
int main(int argc, char** argv)
{
  auto* allocator = new EngineAllocator();
  SetGlobalAllocator(allocator);
  RegisterMetaTypes(Types());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ReleaseMetaTypes();
  ReleaseHashStrings();
  delete allocator;
  return 0;
}
