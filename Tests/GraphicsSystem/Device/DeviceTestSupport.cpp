/*
 * Brings a graphics core up for one test, takes it down afterwards and keeps the logs that tests
 * assert on. SetUp registers the meta types and empties the shared journals; StartGraphics, which
 * a test calls itself, builds the core, its systems and the config they start from. TearDown shuts
 * the core down first, then frees the config and releases the types. Probe systems write their
 * names to the same draw log that the tests read.
 */
#include "Device/DeviceTestSupport.h"

#include "Core/CoreTypes.h"
#include "Core/WinGameClock.h"
#include "GraphicsSystem/Device/ShaderHandle.h"
#include "GraphicsSystem/GraphicsTypes.h"
#include "Math/MathTypes.h"
#include "Meta/MetaRegistration.h"
#include "Meta/MetaTypes.h"
#include "Platform/Gpu/GpuGl.h"
#include "Input/InputTypes.h"
#include "WindowsSystem/WindowsTypes.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"

namespace GraphicsTest
{
  std::vector<std::string>& DrawLog()
  {
    static std::vector<std::string> log;
    return log;
  }

  ProbeRenderSystem::ProbeRenderSystem(const char* name, int priority) : GraphicsSubSystem(HashString(name))
  {
    m_priority = priority;
  }

  void ProbeRenderSystem::Draw() { DrawLog().push_back(GetName().GetCString()); }

  namespace
  {
    std::span<const MetaListEntry> Types()
    {
      // Built on the first call and kept for the whole run, so the returned span stays valid.
      static const std::vector<MetaListEntry> kTypes =
          JoinMetaTypeLists({MetaTypes(), MathTypes(), CoreTypes(), WindowsTypes(), InputTypes(), GraphicsTypes()});
      return kTypes;
    }

    template <typename T>
    T* Publish(Core* core, T* system)
    {
      if (MetaData* meta = GetMeta<T>())
        meta->InstanceToHandle(system);
      core->AddSuperSystem(system);
      return system;
    }
  }

  void DeviceFixture::SetUp()
  {
    RegisterMetaTypes(Types());
    DrawLog().clear();
    Gpu::RecordingJournal().clear();
    Gpu::RecordedDraws().clear();
  }

  void DeviceFixture::StartGraphics(int width, int height, Gpu::BackEnd backEnd, const std::string& root)
  {
    Gpu::SetBackEnd(backEnd);
    Gpu::SetGlDebugContexts(true);
    Gpu::GlDebugErrors().clear();
    m_core = GF_NEW(Core)();
    // The clock reads the fixture's m_time, so its counter stands still until m_time changes.
    m_core->SetGameClock(GF_NEW(WinGameClock)(
        WinGameClock::Counter{[this] { return m_time; }, [] { return int64_t{1000000000}; }}));
    m_resources = Publish(m_core, GF_NEW(ResourceManager)(root.empty() ? GfTest::FixturePath("Graphics/Resources/") : root));
    m_resources->SetDirectoryWatch(nullptr);
    m_graphics = Publish(m_core, GF_NEW(GraphicsSuperSystem)());
    m_config = GF_NEW(GameObjectComposition)();
    m_window = GF_NEW(WindowConfig)();
    m_window->width = width;
    m_window->height = height;
    m_graphicsConfig = GF_NEW(GraphicsConfig)();
    m_config->AddChild(m_window);
    m_config->AddChild(m_graphicsConfig);
    // StartUp gets just the composition's handle, so both configs must be filled in and attached
    // by now.
    m_graphics->StartUp(m_config->GetHandle());
  }

  void DeviceFixture::TearDown()
  {
    ShutDownCore();
    if (m_config)
      GF_DELETE(m_config);
    m_config = nullptr;
    ReleaseMetaTypes();
    Gpu::SetBackEnd(Gpu::BackEnd::OpenGl);
    // The streamed front() is evaluated only when the check fails, so it never runs on an empty
    // list.
    EXPECT_TRUE(Gpu::GlDebugErrors().empty()) << Gpu::GlDebugErrors().front();
  }

  void DeviceFixture::ShutDownCore()
  {
    // A null core makes this a no-op, so a test may call it before TearDown does.
    if (m_core)
    {
      // Drained before the shut-down so that the second loop sees the shut-down's own reports.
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

  Gpu::D3D11_TEXTURE2D_DESC DescOf(Gpu::ID3D11Texture2D* texture)
  {
    // A null texture yields an all-zero description, so the caller's checks fail instead of
    // crashing.
    Gpu::D3D11_TEXTURE2D_DESC desc{};
    if (texture)
      texture->GetDesc(&desc);
    return desc;
  }

  size_t JournalCount(const std::string& start)
  {
    size_t n = 0;
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    for (const std::string& line : Gpu::RecordingJournal())
      n += line.rfind(start, 0) == 0;
    return n;
  }
}
