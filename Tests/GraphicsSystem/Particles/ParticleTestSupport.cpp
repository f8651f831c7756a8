#include "Particles/ParticleTestSupport.h"

#include <fstream>

#include "Core/CoreEvents.h"
#include "Core/CoreTypes.h"
#include "Core/GraphicsConfig.h"
#include "Core/Space.h"
#include "Core/WindowConfig.h"
#include "GraphicsSystem/Components/Camera.h"
#include "GraphicsSystem/Device/DeviceContext.h"
#include "GraphicsSystem/Device/GraphicsDeviceManager.h"
#include "GraphicsSystem/Device/GraphicsSuperSystem.h"
#include "GraphicsSystem/Device/RenderTargetManager.h"
#include "GraphicsSystem/Device/ShaderHandle.h"
#include "GraphicsSystem/GraphicsTypes.h"
#include "GraphicsSystem/Resources/GraphicsResourceFactories.h"
#include "GraphicsTestSupport.h"
#include "Math/MathTypes.h"
#include "Meta/MetaRegistration.h"
#include "Meta/MetaTypes.h"
#include "Meta/TypeBuilder.h"
#include "Platform/Gpu/GpuDeviceBase.h"
#include "Platform/Os.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"

namespace GraphicsTest
{
  Camera* SceneStandIn::s_camera = nullptr;
  float SceneStandIn::s_sceneColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};

  SceneStandIn::SceneStandIn() : GraphicsSubSystem(HashString("SceneRenderSystem"))
  {
    SetMeta(Glimmerfen::GetMeta<SceneStandIn>());
    m_priority = 5;
  }

  void SceneStandIn::Draw()
  {
    DeviceContext* context = DeviceContext::Get();
    RenderTarget* backBuffer = RenderTargetManager::GetTarget(HashString("backbuffer"));
    if (context && backBuffer && backBuffer->view)
      context->GetImmediateContext()->ClearRenderTargetView(backBuffer->view, s_sceneColour);
  }

  void SceneStandIn::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<SceneStandIn>(meta).Base<SubSystem>().SubSystem().Allocator().Register();
  }

  namespace
  {
    std::span<const MetaListEntry> Types()
    {
      // Static because the returned span only points into the vector; the list is joined once and
      // outlives each caller.
      static const std::vector<MetaListEntry> kTypes =
          JoinMetaTypeLists({MetaTypes(), MathTypes(), CoreTypes(), GraphicsTypes()},
                            {MetaEntry<SceneStandIn>("SceneRenderSystem")});
      return kTypes;
    }

    // Ties the instance to its meta data, where the type has any, before the core receives it, and
    // hands back the typed pointer so that creation and registration fit in one expression.
    template <typename T>
    T* Publish(Core* core, T* system)
    {
      if (MetaData* meta = GetMeta<T>())
        meta->InstanceToHandle(system);
      core->AddSuperSystem(system);
      return system;
    }
  }

  void ParticleWorld::SetUp()
  {
    RegisterMetaTypes(Types());
    SceneStandIn::s_camera = nullptr;
    SceneStandIn::s_sceneColour[0] = SceneStandIn::s_sceneColour[1] = SceneStandIn::s_sceneColour[2] = 0.0f;
    m_root = std::filesystem::temp_directory_path() /
             ("gf-particles-" + std::to_string(Platform::MonotonicNanoseconds()));
    std::filesystem::create_directories(m_root);
  }

  void ParticleWorld::Write(const std::string& name, const std::string& text)
  {
    // The temporary stream closes at the end of the statement, so the text is on disk when Write
    // returns. An existing file is replaced, but a missing subfolder is not created.
    std::ofstream(m_root / name, std::ios::binary) << text;
  }

  void ParticleWorld::Start(Graphics graphics, int width, int height)
  {
    m_core = GF_NEW(Core)();
    m_resources = Publish(m_core, GF_NEW(ResourceManager)(m_root.string() + "/"));
    auto watch = std::make_unique<ScriptedWatch>();
    m_watch = watch.get();
    m_resources->SetDirectoryWatch(std::move(watch));
    // A fixed quarter second per step keeps reloads independent of the real clock.
    m_resources->SetTimeStepSource([] { return 0.25f; });
    m_factory = Publish(m_core, GF_NEW(Factory)());
    m_factory->SetResourceManager(m_resources);
    if (graphics != Graphics::None)
    {
      // The back-end is chosen before the graphics system is created and started.
      Gpu::SetBackEnd(graphics == Graphics::OpenGl ? Gpu::BackEnd::OpenGl : Gpu::BackEnd::Recording);
      m_graphics = Publish(m_core, GF_NEW(GraphicsSuperSystem)());
      m_config = GF_NEW(GameObjectComposition)();
      WindowConfig* window = GF_NEW(WindowConfig)();
      window->width = width;
      window->height = height;
      m_config->AddChild(window);
      m_config->AddChild(GF_NEW(GraphicsConfig)());
      m_graphics->StartUp(m_config->GetHandle());
    }
    RegisterGraphicsResourceFactories(*m_resources);
  }

  ObjectHandle ParticleWorld::Load(const std::string& name)
  {
    const ObjectHandle level = m_factory->CreateSpace(HashString("Holder"));
    // If the object can't be created, the holder space becomes the active one, while the returned
    // handle stays invalid and Frame updates no space.
    m_space = m_factory->CreateGameObject(name.c_str(), level);
    m_core->SetActiveSpace(m_space.IsValid() ? m_space : level);
    return m_space;
  }

  GameObjectComposition* ParticleWorld::Object(const char* name)
  {
    Glimmerfen::Object* object = m_factory->GetHandleByName(HashString(name)).Get();
    return object ? object->AsGOC() : nullptr;
  }

  void ParticleWorld::UseCamera(const char* name)
  {
    Camera* camera = name ? ComponentOf<Camera>(name) : nullptr;
    if (camera)
    {
      camera->UpdateView();
      camera->UpdateFrustum(nullptr);
    }
    SceneStandIn::s_camera = camera;
  }

  void ParticleWorld::Frame(float dt)
  {
    if (m_graphics)
      m_graphics->StartOfFrame();
    UpdateEvent event(dt);
    if (Space* space = dynamic_cast<Space*>(m_space.Get()))
      space->Update(&event);
    if (m_graphics)
      m_graphics->EndOfFrame();
  }

  std::array<int, 4> ParticleWorld::Pixel(int x, int y)
  {
    std::array<int, 4> rgba{-1, -1, -1, -1};
    GraphicsDeviceManager* manager = m_graphics ? m_graphics->GetDeviceManager() : nullptr;
    if (!manager || !manager->m_swapChain)
      return rgba;
    Gpu::ID3D11Texture2D* texture = nullptr;
    manager->m_swapChain->GetBuffer(0, &texture);
    std::vector<uint8_t> bytes;
    if (texture)
    {
      const size_t width = texture->Desc().Width;
      // The size check covers the pixel's last byte. With a width of 64, pixel (3, 2) starts at
      // byte (2 * 64 + 3) * 4 = 524 and needs 528 bytes. On failure the result keeps its -1
      // values, which no real channel can have.
      if (manager->m_device->ReadTexture(texture, 0, bytes) && bytes.size() >= (size_t(y) * width + x + 1) * 4)
        for (int c = 0; c < 4; ++c)
          rgba[c] = bytes[(size_t(y) * width + x) * 4 + c];
      texture->Release();
    }
    return rgba;
  }

  void ParticleWorld::Reload(const std::string& name)
  {
    m_watch->m_changed.push_back((m_root / name).string());
    for (int frame = 0; frame < 3; ++frame)
    {
      m_resources->Update(nullptr);
      m_resources->EndOfFrame();
    }
  }

  void ParticleWorld::TearDown()
  {
    // Cleared first, since the camera belongs to the world that is about to shut down.
    SceneStandIn::s_camera = nullptr;
    if (m_core)
      m_core->ShutDown();
    if (m_config)
      GF_DELETE(m_config);
    ReleaseMetaTypes();
    Gpu::SetBackEnd(Gpu::BackEnd::OpenGl);
    // Passing an error code keeps a failed removal from throwing out of the teardown.
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }
}
