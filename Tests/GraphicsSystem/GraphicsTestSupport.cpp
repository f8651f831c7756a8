#include "GraphicsTestSupport.h"

#include <random>

#include "Core/CoreTypes.h"
#include "Core/ResourceBase.h"
#include "Core/Space.h"
#include "Core/SuperSystemPublishing.h"
#include "Core/WinGameClock.h"
#include "GraphicsSystem/Device/ShaderHandle.h"
#include "GraphicsSystem/GraphicsTypes.h"
#include "GraphicsSystem/Resources/GraphicsResourceFactories.h"
#include "Input/InputTypes.h"
#include "Math/MathTypes.h"
#include "Meta/MetaRegistration.h"
#include "Meta/MetaTypes.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"
#include "WindowsSystem/WindowsTypes.h"

namespace GraphicsTest
{
  namespace
  {
    std::span<const MetaListEntry> Types()
    {
      static const std::vector<MetaListEntry> kTypes = JoinMetaTypeLists({MetaTypes(), MathTypes(), CoreTypes(), WindowsTypes(), InputTypes(), GraphicsTypes()});
      return kTypes;
    }

    int s_fixtureCount = 0;
  }

  void GraphicsFixture::SetUp()
  {
    RegisterMetaTypes(Types());
    DrawLog().clear();
    Gpu::RecordingJournal().clear();
    Gpu::RecordedDraws().clear();
    m_root = std::filesystem::temp_directory_path() /
             ("gf-graphics-" + std::to_string(std::random_device{}()) + "-" + std::to_string(++s_fixtureCount));
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root);
  }

  void GraphicsFixture::Start()
  {
    m_resources = GF_NEW(ResourceManager)(m_root.string() + "/");
    auto watch = std::make_unique<ScriptedWatch>();
    m_watch = watch.get();
    m_resources->SetDirectoryWatch(std::move(watch));
    m_resources->SetTimeStepSource([] { return 0.25f; });
    PublishedSuperSystem<ResourceManager>::Publish(m_resources);
    RegisterGraphicsResourceFactories(*m_resources);
    m_factory = GF_NEW(Factory)();
    m_factory->SetResourceManager(m_resources);
    m_level = m_factory->CreateSpace("LevelSpace");
  }

  void GraphicsFixture::StartGraphics(int width, int height, Gpu::BackEnd backEnd, const std::string& root)
  {
    Gpu::SetBackEnd(backEnd);
    m_core = GF_NEW(Core)();
    m_core->SetGameClock(GF_NEW(WinGameClock)(
        WinGameClock::Counter{[this] { return m_time; }, [] { return int64_t{1000000000}; }}));
    m_resources = GF_NEW(ResourceManager)(root.empty() ? GfTest::FixturePath("Graphics/Resources/") : root);
    PublishedSuperSystem<ResourceManager>::Publish(m_resources);
    m_core->AddSuperSystem(m_resources);
    m_resources->SetDirectoryWatch(nullptr);
    m_graphics = GF_NEW(GraphicsSuperSystem)();
    PublishedSuperSystem<GraphicsSuperSystem>::Publish(m_graphics);
    m_core->AddSuperSystem(m_graphics);
    m_config = GF_NEW(GameObjectComposition)();
    m_window = GF_NEW(WindowConfig)();
    m_window->width = width;
    m_window->height = height;
    m_graphicsConfig = GF_NEW(GraphicsConfig)();
    m_config->AddChild(m_window);
    m_config->AddChild(m_graphicsConfig);
    m_graphics->StartUp(m_config->GetHandle());
  }

  void GraphicsFixture::TearDown()
  {
    ShutDownCore();
    if (m_config)
      GF_DELETE(m_config);
    m_config = nullptr;
    if (m_factory)
    {
      m_factory->MarkSpaceForDeletion(m_level);
      m_factory->DestroyMarkedObjects();
      GF_DELETE(m_factory);
    }
    if (m_resources)
    {
      UnpublishSuperSystem(m_resources);
      GF_DELETE(m_resources);
    }
    ReleaseMetaTypes();
    std::filesystem::remove_all(m_root);
    Gpu::SetBackEnd(Gpu::BackEnd::OpenGl);
  }

  void GraphicsFixture::ShutDownCore()
  {
    if (m_core)
    {
      for (const GfTest::Report& report : GfTest::TakeReports())
        if (report.level == 1)
          ADD_FAILURE() << "untaken report: " << report.text;
      // Without a Factory the Core's shut-down reports that it has none to destroy spaces with.
      m_core->ShutDown();
      for (const GfTest::Report& report : GfTest::TakeReports())
        if (report.message != "No sytem to return")
          ADD_FAILURE() << "unexpected report at shut-down: " << report.text;
      // The Core destroyed the systems it was given.
      m_resources = nullptr;
      m_graphics = nullptr;
    }
    m_core = nullptr;
  }

  void GraphicsFixture::Write(const std::string& name, const std::vector<uint8_t>& bytes)
  {
    ASSERT_TRUE(Content::SaveFile(PathOf(name), bytes)) << name;
  }

  void GraphicsFixture::Write(const std::string& name, const std::string& text)
  {
    ASSERT_TRUE(Content::SaveFile(PathOf(name), text)) << name;
  }

  void GraphicsFixture::ChangeAndReload(const std::string& name)
  {
    m_watch->m_changed.push_back(PathOf(name));
    for (int frame = 0; frame < 3; ++frame)
    {
      m_resources->Update(nullptr);
      m_resources->EndOfFrame();
    }
  }

  ResourceBase* GraphicsFixture::Get(const char* type, const char* name)
  {
    return m_resources->GetResource(HashString(type), HashString(name));
  }

}
