#pragma once
// The engine-wide owner of the device. At start-up it makes the device and swap chain, the
// DeviceContext with its states and viewports, the named targets and samplers. Each frame it clears
// the back buffer and the main depth at the start, and at the end draws the render systems that
// queued themselves, highest priority first, presents and reports the time that took.
#include <vector>

#include "Core/SuperSystem.h"
#include "Math/Vector3.h"

namespace Glimmerfen
{
  class WindowEvent;
  class BaseEvent;
  class DeviceContext;
  class GraphicsConfig;
  class GraphicsDeviceManager;
  class GraphicsSubSystem;
  class WindowConfig;
  struct DepthTarget;
  struct RenderTarget;

  class GraphicsSuperSystem : public SuperSystem
  {
  public:
    GraphicsSuperSystem();
    ~GraphicsSuperSystem() override;

    void Initialize(ObjectHandle configuration);
    // The instance, or null after a report when Initialize has not run.
    static GraphicsSuperSystem* getInstance();

    void CreateRenderTargets(int width, int height);
    void ResizeTargets(int width, int height);
    // The "HW_WindowResize" handler: the event's m_fullscreen goes to the swap chain.
    void OnWindowResize(WindowEvent* event);

    void PyToggleFullscreen();
    void PySetResolution(unsigned width, unsigned height);
    unsigned PyGetResolutionW();
    unsigned PyGetResolutionH();
    void SetShadowQuality(unsigned quality);
    void ToggleHDR();
    void ToggleDOF();
    bool GetHDRState();
    bool GetDOFState();
    // A pixel of the last presented frame, from the top-left, as red, green and blue from 0 to 1,
    // so that a script can tell what the player sees. Frames are kept only in a run given
    // "--screenshot"; otherwise, and outside the frame, every channel is -1.
    Vector3 PyGetPresentedPixel(unsigned x, unsigned y);

    // The draw queue: a binary max-heap on priority.
    void PushDrawQueue(GraphicsSubSystem* system);
    GraphicsSubSystem* TopOfDrawQueue() const { return m_drawQueue.empty() ? nullptr : m_drawQueue.front(); }
    void PopDrawQueue();
    // Takes every entry of the system out; the others keep their order.
    void RemoveFromDrawQueue(GraphicsSubSystem* system);
    const std::vector<GraphicsSubSystem*>& GetDrawQueue() const { return m_drawQueue; }

    GraphicsDeviceManager* GetDeviceManager() const { return m_deviceManager; }
    DeviceContext* GetDeviceContext() const { return m_deviceContext; }
    DepthTarget* GetMainDepth() const { return m_mainDepth; }
    GraphicsConfig* GetGraphicsConfig() const { return m_graphicsConfig; }

    static void RegisterMeta(MetaData& meta);

  protected:
    void vStartUp(ObjectHandle configuration) override;
    void vShutDown() override;
    void vStartOfFrame() override;
    void vUpdate(UpdateEvent* event) override;
    void vEndOfFrame() override;

  private:
    void MakeColourTarget(const char* name, unsigned flags, int width, int height, const float clear[4], unsigned mips);
    void ReleaseColourTargets();
    void WriteScreenshot();

    std::vector<GraphicsSubSystem*> m_drawQueue;
    GraphicsConfig* m_graphicsConfig = nullptr;
    WindowConfig* m_windowConfig = nullptr;
    GraphicsDeviceManager* m_deviceManager = nullptr;
    DeviceContext* m_deviceContext = nullptr;
    DepthTarget* m_mainDepth = nullptr;
    // Every colour target and depth target made, so that a resize and the end release them.
    std::vector<RenderTarget*> m_colourTargets;
    std::vector<DepthTarget*> m_shadowDepths;
    bool m_screenshotWritten = false;
  };
}
