#pragma once
// The fixture of the graphics tests, in two ways to start:
// - Start(): a resource tree in a temporary folder (files written by the test with the content
//   writers), a published ResourceManager with the graphics resource factories and a watch the
//   test drives, and a Factory with "LevelSpace";
// - StartGraphics(): a Core with a ResourceManager on a resource tree of the test's and a
//   GraphicsSuperSystem started from a configuration object, on the recording back-end unless the
//   test asks for GL.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ContentFormats.h"
#include "Core/Core.h"
#include "Core/Factory.h"
#include "Core/GameObjectComposition.h"
#include "Core/GraphicsConfig.h"
#include "Core/ResourceManager.h"
#include "Core/WindowConfig.h"
#include "GraphicsSystem/Device/DeviceContext.h"
#include "GraphicsSystem/Device/GraphicsDeviceManager.h"
#include "GraphicsSystem/Device/GraphicsSubSystem.h"
#include "GraphicsSystem/Device/GraphicsSuperSystem.h"
#include "Platform/Gpu/GpuDeviceBase.h"
// DrawLog, the probe render system, DescOf and JournalCount.
#include "Device/DeviceTestSupport.h"
#include "Platform/Os.h"

namespace GraphicsTest
{
  using namespace Glimmerfen;

  // Change records the test hands to the ResourceManager.
  class ScriptedWatch : public Platform::DirectoryWatch
  {
  public:
    std::vector<std::string> Poll() override { return std::exchange(m_changed, {}); }
    std::vector<std::string> m_changed;
  };

  class GraphicsFixture : public testing::Test
  {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file below the resource root before the tree is scanned (call before Start) or to
    // replace one afterwards.
    void Write(const std::string& name, const std::vector<uint8_t>& bytes);
    void Write(const std::string& name, const std::string& text);
    std::string PathOf(const std::string& name) const { return (m_root / name).string(); }
    // Scans the tree and publishes the ResourceManager; the factories are registered.
    void Start();
    // Tells the ResourceManager the file changed and runs frames of 0.25 s until it is reloaded.
    void ChangeAndReload(const std::string& name);
    ResourceBase* Get(const char* type, const char* name);

    // Starts everything at the given size; the resource root is Tests/Fixtures/Graphics/Resources/
    // unless `root` names another.
    void StartGraphics(int width = 320, int height = 240, Gpu::BackEnd backEnd = Gpu::BackEnd::Recording,
                       const std::string& root = "");
    // Shuts the Core down with its systems (the configuration object stays until the end).
    void ShutDownCore();

    std::filesystem::path m_root;
    ResourceManager* m_resources = nullptr;
    ScriptedWatch* m_watch = nullptr;
    Factory* m_factory = nullptr;
    ObjectHandle m_level;

    Core* m_core = nullptr;
    GraphicsSuperSystem* m_graphics = nullptr;
    GameObjectComposition* m_config = nullptr;
    WindowConfig* m_window = nullptr;
    GraphicsConfig* m_graphicsConfig = nullptr;
    int64_t m_time = 0;
  };

}
