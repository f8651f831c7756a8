#pragma once
// The fixture of the device tests: a Core with a ResourceManager on a resource tree of the test's and a GraphicsSuperSystem started
// from a configuration object, on the recording back-end unless the test asks for GL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/BaseEvent.h"
#include "Core/Core.h"
#include "Core/GameObjectComposition.h"
#include "Core/GraphicsConfig.h"
#include "Core/ResourceManager.h"
#include "Core/WindowConfig.h"
#include "GraphicsSystem/Device/DeviceContext.h"
#include "GraphicsSystem/Device/GraphicsDeviceManager.h"
#include "GraphicsSystem/Device/GraphicsSubSystem.h"
#include "GraphicsSystem/Device/GraphicsSuperSystem.h"
#include "Platform/Gpu/GpuDeviceBase.h"

namespace GraphicsTest
{
  using namespace Glimmerfen;

  // What the probes drew, in order.
  std::vector<std::string>& DrawLog();

  // A render system that logs its draws.
  class ProbeRenderSystem : public GraphicsSubSystem
  {
  public:
    ProbeRenderSystem(const char* name, int priority);
    void Draw() override;

  protected:
    void vInit() override {}
    void vDeInit() override {}
    void vUpdate(UpdateEvent*) override {}
  };

  // Stands in for the window system's "WindowEvent": the graphics system reads m_fullscreen by name.
  class WindowEventStandIn : public BaseEvent
  {
  public:
    WindowEventStandIn();
    static void RegisterMeta(MetaData& meta);
    bool m_fullscreen = false;
  };

  // Stands in for the input system's "HardwareInputEvent": the overlay reads button and
  // buttonState by name.
  class KeyEventStandIn : public BaseEvent
  {
  public:
    KeyEventStandIn();
    static void RegisterMeta(MetaData& meta);
    unsigned button = 0;
    unsigned buttonState = 0;
  };

  class DeviceFixture : public testing::Test
  {
  protected:
    // Starts everything at the given size; the resource root is Tests/Fixtures/Graphics/Resources/
    // unless `root` names another.
    void StartGraphics(int width = 320, int height = 240, Gpu::BackEnd backEnd = Gpu::BackEnd::Recording,
                       const std::string& root = "");
    void SetUp() override;
    void TearDown() override;
    // Shuts the Core down with its systems (the configuration object stays until the end).
    void ShutDownCore();

    Core* m_core = nullptr;
    ResourceManager* m_resources = nullptr;
    GraphicsSuperSystem* m_graphics = nullptr;
    GameObjectComposition* m_config = nullptr;
    WindowConfig* m_window = nullptr;
    GraphicsConfig* m_graphicsConfig = nullptr;
    int64_t m_time = 0;
  };

  Gpu::D3D11_TEXTURE2D_DESC DescOf(Gpu::ID3D11Texture2D* texture);
  // The number of journal lines that start with the text.
  size_t JournalCount(const std::string& start);
}
