/*
 * Sets up a scene for renderer tests, runs it frame by frame and reads the result back as pixels.
 * StartScene comes first: it fills the resource folder under m_root, starts the graphics and a
 * factory, and stores the handle of the created space in m_scene. Frame drives that space between
 * the graphics system's start and end calls, and PixelAt then looks into the last presented frame,
 * using the width that StartScene stored. Scene resolves the handle anew on each call, and
 * Renderer and Object build on it, so they return null when there is no space.
 */
#include "SceneTestSupport.h"

#include <filesystem>

#include "Core/CoreEvents.h"
#include "Core/Space.h"
#include "Core/SuperSystemPublishing.h"
#include "GraphicsSystem/Renderers/SceneRenderSystem.h"
#include "GraphicsSystem/Resources/GraphicsResourceFactories.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"

namespace GraphicsTest
{
  namespace fs = std::filesystem;

  void SceneFixture::StartScene(const std::string& levelXml, int width, int height, Gpu::BackEnd backEnd)
  {
    const fs::path game = fs::path(GfTest::FixturePath("")) / ".." / ".." / "Game" / "Run" / "Resources";
    for (const char* folder : {"Shaders", "Generated"})
      fs::copy(game / folder, m_root / folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Write("Levels/Scene.xml", levelXml);
    m_width = width;
    m_height = height;
    StartGraphics(width, height, backEnd, m_root.string() + "/");
    RegisterGraphicsResourceFactories(*m_resources);
    // PixelAt and TearDown read back from the swap chain, which is told here to keep what it
    // presents.
    if (backEnd == Gpu::BackEnd::OpenGl)
      m_graphics->GetDeviceManager()->m_swapChain->KeepPresentedFrames(true);
    m_sceneFactory = GF_NEW(Factory)();
    m_sceneFactory->SetResourceManager(m_resources);
    PublishedSuperSystem<Factory>::Publish(m_sceneFactory);
    m_core->AddSuperSystem(m_sceneFactory);
    ObjectHandle level = m_sceneFactory->CreateSpace("LevelSpace");
    m_scene = m_sceneFactory->CreateGameObject("Scene.xml", level);
  }

  void SceneFixture::Frame(float dt)
  {
    m_graphics->StartOfFrame();
    UpdateEvent update(dt);
    if (Space* scene = Scene())
    {
      // As the Core's frame does for the active space: components first, then the systems.
      scene->DispatchEvent("OnUpdate", &update, 0.0f);
      scene->Update(&update);
    }
    m_graphics->EndOfFrame();
  }

  Rgb SceneFixture::PixelAt(int x, int y) const
  {
    const std::vector<uint8_t>& frame = m_graphics->GetDeviceManager()->m_swapChain->LastPresentedFrame();
    // Four bytes a pixel, rows packed without padding: at width 96, pixel (2, 1) starts at (96 +
    // 2) * 4 = 392.
    const size_t at = (static_cast<size_t>(y) * m_width + x) * 4;
    // An empty or too short frame gives -1 in each channel, a value no real pixel can have.
    if (at + 3 >= frame.size())
      return Rgb{-1, -1, -1};
    return Rgb{frame[at], frame[at + 1], frame[at + 2]};
  }

  void SceneFixture::TearDown()
  {
    // A test can fail before StartScene has created these, hence the checks down the chain.
    if (HasFailure() && m_graphics && m_graphics->GetDeviceManager() && m_graphics->GetDeviceManager()->m_swapChain)
    {
      const auto* test = testing::UnitTest::GetInstance()->current_test_info();
      const std::vector<uint8_t>& frame = m_graphics->GetDeviceManager()->m_swapChain->LastPresentedFrame();
      if (!frame.empty())
        Gpu::WritePng(std::string(test->test_suite_name()) + "-" + test->name() + ".png", m_width, m_height, frame);
    }
    GraphicsFixture::TearDown();
  }

  Space* SceneFixture::Scene() const
  {
    Glimmerfen::Object* object = m_scene.IsValid() ? m_scene.Get() : nullptr;
    return object ? dynamic_cast<Space*>(object) : nullptr;
  }

  SceneRenderSystem* SceneFixture::Renderer() const
  {
    Space* scene = Scene();
    if (!scene)
      return nullptr;
    for (const auto& entry : scene->GetSystems())
      if (auto* renderer = dynamic_cast<SceneRenderSystem*>(entry.second))
        return renderer;
    return nullptr;
  }

  GameObjectComposition* SceneFixture::Object(const char* name) const
  {
    Space* scene = Scene();
    ObjectHandle handle = scene ? scene->GetChild("GameObjectComposition", name) : ObjectHandle();
    Glimmerfen::Object* object = handle.IsValid() ? handle.Get() : nullptr;
    return object ? object->AsGOC() : nullptr;
  }
}
