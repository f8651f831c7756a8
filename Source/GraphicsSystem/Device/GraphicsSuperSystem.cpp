/*
 * Owns the graphics device from start-up to destruction and runs the drawing at the end of a
 * frame. Initialize builds in order of dependence: configs, device manager, context, then the
 * targets and samplers made through the context. The member pointers own the target records while
 * RenderTargetManager lists the same records by name, so a resize has to update both. Render
 * systems push themselves onto a heap, which the end of the frame draws and empties before it
 * presents. Script calls change the configs, the swap chain and, for a new resolution, the
 * targets.
 */
#include "GraphicsSystem/Device/GraphicsSuperSystem.h"

#include <algorithm>
#include <cstring>

#include "Core/ConnectMember.h"
#include "Core/Core.h"
#include "Core/GameClock.h"
#include "Core/GameObjectComposition.h"
#include "Core/GraphicsConfig.h"
#include "Core/PlatformOptions.h"
#include "Core/WindowConfig.h"
#include "GraphicsSystem/Device/DeviceContext.h"
#include "GraphicsSystem/Device/DisplayModeHook.h"
#include "GraphicsSystem/Device/GraphicsDeviceManager.h"
#include "GraphicsSystem/Device/GraphicsEvents.h"
#include "GraphicsSystem/Device/GraphicsSubSystem.h"
#include "GraphicsSystem/Device/RenderTargetManager.h"
#include "GraphicsSystem/Device/SamplerBank.h"
#include "GraphicsSystem/Device/ShaderHandle.h"
#include "GraphicsSystem/Device/ShaderResource.h"
#include "GraphicsSystem/Renderers/MeshDrawing.h"
#include "Meta/MetaData.h"
#include "Meta/PropertyHolder.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"
#include "WindowsSystem/WindowEvents.h"

namespace Glimmerfen
{
  namespace
  {
    // Set by Initialize and cleared when that same object is destroyed. The GraphicsSubSystem
    // destructor tests it directly, because getInstance would report an error once the graphics
    // system is gone.
    GraphicsSuperSystem* g_instance = nullptr;
    // Largest width or height PySetResolution takes, the limit included: 16384 passes and 16385 is
    // refused.
    constexpr unsigned kLargestSize = 16384;

    // One row of the table below. A row that is not screen-sized is made at 1024x1024, so a change
    // of resolution leaves its size alone.
    struct ColourTargetRow
    {
      const char* name;
      bool screenSized;
      unsigned flags;
      // An upper bound: MakeColourTarget lowers it when the target is too small for that many
      // levels.
      unsigned mips;
      float clear[4];
    };
    // The named colour targets after "backbuffer", in the order they are made.
    const ColourTargetRow kColourTargets[] = {
        {"normalspec", true, 0x80, 1, {0.5f, 0.5f, 0.5f, 0.0f}},
        {"lighting", true, 0x10, 1, {0, 0, 0, 0}},
        {"glow", true, 0x180, 5, {0, 0, 0, 0}},
        {"glowblur", true, 0x180, 5, {0, 0, 0, 0}},
        {"hdr", true, 0x10, 1, {0, 0, 0, 1}},
        {"frame", true, 0x180, 5, {0, 0, 0, 0}},
        {"blur", true, 0x180, 5, {0, 0, 0, 0}},
        {"luminance", false, 0x120, 10, {1, 0, 0, 0}},
    };

    // Counts the levels of a complete mip chain, from the full size down to 1x1. For 8x4 the sizes
    // are 8x4, 4x2, 2x1 and 1x1, so the answer is 4.
    unsigned FullChain(int width, int height)
    {
      unsigned levels = 1;
      while (width > 1 || height > 1)
      {
        // The shorter side stays at 1 while the longer one goes on halving; without the max it
        // would drop to 0.
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        ++levels;
      }
      return levels;
    }
  }

  GraphicsSuperSystem::GraphicsSuperSystem()
  {
    SetName("GraphicsSuperSystem");
    SetMeta(Glimmerfen::GetMeta<GraphicsSuperSystem>());
  }

  // Teardown runs against the order of Initialize: samplers and targets go before the context, and
  // the context before the device manager it was initialized with. After an Initialize that
  // stopped early the pointers are still null, which the destroy functions and the tests here
  // allow.
  GraphicsSuperSystem::~GraphicsSuperSystem()
  {
    SamplerBank::Destroy();
    m_drawQueue.clear();
    // The resource manager owns the shader factory and may outlive this system.
    ShaderResourceFactory::Forget();
    ReleaseColourTargets();
    for (DepthTarget* depth : m_shadowDepths)
      DestroyDepthTarget(depth);
    DestroyDepthTarget(m_mainDepth);
    // An object that never became the instance must leave the shared target table to the one that
    // did.
    if (g_instance == this)
    {
      RenderTargetManager::Release();
      g_instance = nullptr;
    }
    if (m_deviceContext)
      GF_DELETE(m_deviceContext);
    if (m_deviceManager)
      GF_DELETE(m_deviceManager);
  }

  GraphicsSuperSystem* GraphicsSuperSystem::getInstance()
  {
    if (!g_instance)
      GF_ERROR("Glimmerfen::GraphicsSuperSystem::getInstance", "GFX System has not been Initialized yet.");
    return g_instance;
  }

  void GraphicsSuperSystem::vStartUp(ObjectHandle configuration)
  {
    Initialize(configuration);
    // Meshes, textures and cameras reach this device from here on.
    InstallDeviceResourceHooks();
    // Connected even when Initialize stopped early; the handler itself tests for a device and a
    // swap chain.
    ConnectMember(Core::Get(), HashString("HW_WindowResize"), this, &GraphicsSuperSystem::OnWindowResize);
  }

  void GraphicsSuperSystem::Initialize(ObjectHandle configuration)
  {
    if (g_instance)
      GF_ERROR("Glimmerfen::GraphicsSuperSystem::Initialize", "Gfx already initialized.");
    // Set before the configs are looked up, so getInstance can return an object whose device
    // manager and context are still null.
    g_instance = this;

    Object* object = configuration.IsValid() ? configuration.Get() : nullptr;
    GameObjectComposition* composition = object ? object->AsGOC() : nullptr;
    m_windowConfig = composition ? composition->GetComponent<WindowConfig>() : nullptr;
    m_graphicsConfig = composition ? composition->GetComponent<GraphicsConfig>() : nullptr;
    // Both configs are needed before anything is made. A non-null m_deviceManager therefore
    // implies that both config pointers were found, and the script methods rely on that when they
    // use m_windowConfig after testing the other two.
    if (!m_windowConfig || !m_graphicsConfig)
      return;  // the missing component has been reported
    const int width = m_windowConfig->width;
    const int height = m_windowConfig->height;
    // The window's size becomes the screen size, which PyGetResolutionW and PyGetResolutionH
    // report.
    m_graphicsConfig->screenWidth = width;
    m_graphicsConfig->screenHeight = height;

    m_deviceManager = GF_NEW(GraphicsDeviceManager)();
    m_deviceManager->Initialize(m_windowConfig->windowHandle, width, height, m_graphicsConfig->fullscreen,
                                m_graphicsConfig->vSyncOn);
    // Frames are kept only when a screenshot path was given. PyGetPresentedPixel and
    // WriteScreenshot both read the kept frame.
    if (m_deviceManager->m_swapChain && !GetPlatformOptions().screenshotPath.empty())
      m_deviceManager->m_swapChain->KeepPresentedFrames(true);

    m_deviceContext = GF_NEW(DeviceContext)();
    m_deviceContext->Initialize(m_deviceManager);
    m_deviceContext->InitViewports(width, height);
    m_deviceContext->SetViewport(0);
    m_deviceContext->CreateBlendStates();
    m_deviceContext->CreateRasterizerStates();

    ShaderResourceFactory::Get();
    SamplerBank::Get();
    // The table has to exist before CreateRenderTargets, since AddTarget on a missing manager
    // reports an error and drops the entry.
    RenderTargetManager::Init();

    CreateRenderTargets(width, height);

    m_mainDepth = m_deviceContext->CreateDepthTarget(width, height);
    for (int size : {1024, 2048, 4096})
      m_shadowDepths.push_back(m_deviceContext->CreateDepthTarget(size, size));
    RenderTargetManager::AddTarget(HashString("shadow1024"), m_shadowDepths[0]);
    RenderTargetManager::AddTarget(HashString("shadow2048"), m_shadowDepths[1]);
    RenderTargetManager::AddTarget(HashString("shadow4096"), m_shadowDepths[2]);
    RenderTargetManager::AddTarget(HashString("maindepth"), m_mainDepth);

    // Samplers come after the context, because AddSampler stores whatever it gets, null included,
    // and does not try a stored name again.
    SamplerBank* samplers = SamplerBank::Get();
    samplers->AddSampler(HashString("linear"), 0, 0);
    samplers->AddSampler(HashString("point"), 1, 0);
    samplers->AddSampler(HashString("shadowsamp"), 2, 0);
    samplers->AddSampler(HashString("linearWrap"), 3, 0);
  }

  // The new record goes into m_colourTargets, which owns it, and into the name table, which just
  // points to it. AddTarget keeps an existing entry, so the old names must be cleared before
  // targets are made again, or they would still point to freed records.
  void GraphicsSuperSystem::MakeColourTarget(const char* name, unsigned flags, int width, int height,
                                             const float clear[4], unsigned mips)
  {
    RenderTarget* target = GF_NEW(RenderTarget)();
    // A screen smaller than the table's chain gets the chain its size has.
    mips = std::min(mips, FullChain(width, height));
    m_deviceContext->CreateRenderTarget(target, flags, width, height, clear[0], clear[1], clear[2], clear[3], mips);
    m_colourTargets.push_back(target);
    RenderTargetManager::AddTarget(HashString(name), target);
  }

  // Expects m_colourTargets and the colour table to be empty, as they are at start-up and after
  // the releases in ResizeTargets. The back buffer is made first, so it is also the first one
  // ReleaseColourTargets lets go.
  void GraphicsSuperSystem::CreateRenderTargets(int width, int height)
  {
    const float black[4] = {0, 0, 0, 1};
    RenderTarget* backBuffer = m_deviceContext->CreateBackBufferTarget(black);
    m_colourTargets.push_back(backBuffer);
    RenderTargetManager::AddTarget(HashString("backbuffer"), backBuffer);
    for (const ColourTargetRow& row : kColourTargets)
      MakeColourTarget(row.name, row.flags, row.screenSized ? width : 1024, row.screenSized ? height : 1024, row.clear,
                       row.mips);
  }

  void GraphicsSuperSystem::ReleaseColourTargets()
  {
    for (RenderTarget* target : m_colourTargets)
      DestroyRenderTarget(target);
    m_colourTargets.clear();
  }

  void GraphicsSuperSystem::ResizeTargets(int width, int height)
  {
    // Every colour target goes (the back buffer's view first, so the swap chain may resize),
    // then the main depth; the shadow maps keep their sizes and entries.
    ReleaseColourTargets();
    DestroyDepthTarget(m_mainDepth);
    m_mainDepth = nullptr;
    RenderTargetManager::DestroyBank();
    Gpu::ID3D11DeviceContext* context = m_deviceContext->GetImmediateContext();
    // Bindings on the context hold references too. DXGI refuses to resize while a back buffer is
    // still referenced, so the state is cleared before ResizeBuffers.
    context->ClearState();

    m_graphicsConfig->screenWidth = width;
    m_graphicsConfig->screenHeight = height;
    m_deviceManager->m_width = width;
    m_deviceManager->m_height = height;
    m_windowConfig->width = width;
    m_windowConfig->height = height;

    if (m_deviceManager->m_swapChain)
    {
      // A buffer count of 0 and the UNKNOWN format tell DXGI to keep the present count and format.
      const Gpu::HRESULT hr = m_deviceManager->m_swapChain->ResizeBuffers(
          0, static_cast<unsigned>(width), static_cast<unsigned>(height), Gpu::DXGI_FORMAT_UNKNOWN,
          Gpu::DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH);
      if (Gpu::FAILED(hr))
        GF_ERROR("Glimmerfen::GraphicsSuperSystem::ResizeTargets", "The swap chain could not be resized to %dx%d.",
                 width, height);
    }
    m_mainDepth = m_deviceContext->CreateDepthTarget(width, height);
    // The depth table survives DestroyBank, so "maindepth" still points to the freed record until
    // this call overwrites it. AddTarget would have kept the old pointer.
    RenderTargetManager::SetDepthTarget(HashString("maindepth"), m_mainDepth);
    CreateRenderTargets(width, height);
    m_deviceContext->InitViewports(width, height);
    m_deviceContext->SetViewport(0);
  }

  void GraphicsSuperSystem::OnWindowResize(WindowEvent* event)
  {
    if (!event || !m_deviceManager || !m_deviceManager->m_swapChain)
      return;
    m_deviceManager->m_swapChain->SetFullscreenState(event->m_fullscreen ? 1 : 0, nullptr);
  }

  void GraphicsSuperSystem::PyToggleFullscreen()
  {
    if (!m_graphicsConfig || !m_deviceManager)
      return;
    // Flipped first, so that the swap chain and the display mode request both read the new state.
    // The resolution does not change.
    m_graphicsConfig->fullscreen = !m_graphicsConfig->fullscreen;
    if (m_deviceManager->m_swapChain)
      m_deviceManager->m_swapChain->SetFullscreenState(m_graphicsConfig->fullscreen ? 1 : 0, nullptr);
    RequestDisplayMode(m_graphicsConfig->fullscreen ? 1 : 0, m_windowConfig->width, m_windowConfig->height);
  }

  void GraphicsSuperSystem::PySetResolution(unsigned width, unsigned height)
  {
    if (!m_graphicsConfig || !m_deviceManager)
      return;
    // Tested before any state is touched, so a refused size leaves the configs, the targets and
    // the swap chain as they were.
    if (width < 1 || height < 1 || width > kLargestSize || height > kLargestSize)
    {
      GF_ERROR("Glimmerfen::GraphicsSuperSystem::PySetResolution",
               "A resolution of %ux%u is outside 1 to %u; it stays %dx%d.", width, height, kLargestSize,
               m_graphicsConfig->screenWidth, m_graphicsConfig->screenHeight);
      return;
    }
    m_windowConfig->width = static_cast<int>(width);
    m_windowConfig->height = static_cast<int>(height);
    Gpu::IDXGISwapChain* swapChain = m_deviceManager->m_swapChain;
    const bool fullscreen = m_graphicsConfig->fullscreen;
    // A fullscreen swap chain goes windowed while its buffers are resized and returns to
    // fullscreen afterwards. The config's flag stays as it is throughout.
    if (fullscreen && swapChain)
      swapChain->SetFullscreenState(0, nullptr);
    ResizeTargets(static_cast<int>(width), static_cast<int>(height));
    if (fullscreen && swapChain)
      swapChain->SetFullscreenState(1, nullptr);
    // Sent after the resize, so that a listener asking RenderTargetManager by name gets the new
    // records. Colour target and main depth pointers kept from before are no longer valid.
    GraphicsEvent event(width, height);
    GetDispatcher()->Dispatch(HashString("GraphicsEvent"), &event, 0.0f);
    RequestDisplayMode(fullscreen ? 1 : 0, static_cast<int>(width), static_cast<int>(height));
  }

  unsigned GraphicsSuperSystem::PyGetResolutionW()
  {
    return m_graphicsConfig ? static_cast<unsigned>(m_graphicsConfig->screenWidth) : 0;
  }

  unsigned GraphicsSuperSystem::PyGetResolutionH()
  {
    return m_graphicsConfig ? static_cast<unsigned>(m_graphicsConfig->screenHeight) : 0;
  }

  Vector3 GraphicsSuperSystem::PyGetPresentedPixel(unsigned x, unsigned y)
  {
    // Real channels lie between 0 and 1, so -1 cannot be mistaken for a colour.
    const Vector3 none(-1.0f, -1.0f, -1.0f);
    Gpu::IDXGISwapChain* swapChain = m_deviceManager ? m_deviceManager->m_swapChain : nullptr;
    if (!swapChain)
      return none;
    Gpu::DXGI_SWAP_CHAIN_DESC desc;
    swapChain->GetDesc(&desc);
    const std::vector<uint8_t>& frame = swapChain->LastPresentedFrame();
    const size_t width = desc.BufferDesc.Width, height = desc.BufferDesc.Height;
    // The size test also covers a run that keeps no frames, whose frame is empty, and it keeps the
    // index below inside the buffer.
    if (x >= width || y >= height || frame.size() < width * height * 4)
      return none;
    // Rows follow one another from the top with four bytes a pixel. At a width of 1280, pixel (10,
    // 2) starts at byte (2 * 1280 + 10) * 4 = 10280. The fourth byte is not returned.
    const uint8_t* rgba = &frame[(y * width + x) * 4];
    return Vector3(rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f);
  }

  void GraphicsSuperSystem::SetShadowQuality(unsigned quality)
  {
    if (m_graphicsConfig)
      m_graphicsConfig->shadowQuality = quality;
  }

  void GraphicsSuperSystem::ToggleHDR()
  {
    // Without a config there is nothing to flip, and GetHDRState answers false.
    if (m_graphicsConfig)
      m_graphicsConfig->enableHDR = !m_graphicsConfig->enableHDR;
  }

  void GraphicsSuperSystem::ToggleDOF()
  {
    if (m_graphicsConfig)
      m_graphicsConfig->renderDOF = !m_graphicsConfig->renderDOF;
  }

  bool GraphicsSuperSystem::GetHDRState() { return m_graphicsConfig && m_graphicsConfig->enableHDR; }
  bool GraphicsSuperSystem::GetDOFState() { return m_graphicsConfig && m_graphicsConfig->renderDOF; }

  // Appends the system and lifts it while its parent has a lower priority. With priorities 5, 3 in
  // the heap, a new 9 lands at index 2, swaps with the 5 at index 0 and leaves 9, 3, 5. Nothing
  // looks for duplicates: a system pushed twice is drawn twice.
  void GraphicsSuperSystem::PushDrawQueue(GraphicsSubSystem* system)
  {
    m_drawQueue.push_back(system);
    size_t i = m_drawQueue.size() - 1;
    while (i > 0)
    {
      const size_t parent = (i - 1) / 2;
      if (!(m_drawQueue[parent]->m_priority < m_drawQueue[i]->m_priority))
        break;  // stops below a parent of equal priority
      std::swap(m_drawQueue[parent], m_drawQueue[i]);
      i = parent;
    }
  }

  void GraphicsSuperSystem::RemoveFromDrawQueue(GraphicsSubSystem* system)
  {
    // A system that is not queued leaves the heap untouched.
    if (std::find(m_drawQueue.begin(), m_drawQueue.end(), system) == m_drawQueue.end())
      return;
    // Popped in draw order and pushed back in it, the rest come out as they would have.
    std::vector<GraphicsSubSystem*> order;
    order.reserve(m_drawQueue.size());
    while (!m_drawQueue.empty())
    {
      if (m_drawQueue.front() != system)
        order.push_back(m_drawQueue.front());
      // Popping compares m_priority, the removed system's included, so that system must still be
      // readable here. It is, because the call comes from the body of its base destructor, before
      // its members go.
      PopDrawQueue();
    }
    // The entries arrive from highest to lowest priority, so no parent is lower than its child and
    // no push has to swap.
    for (GraphicsSubSystem* kept : order)
      PushDrawQueue(kept);
  }

  // Moves the larger child up into the hole left by the root until the hole reaches a leaf, then
  // puts the last entry there and lifts it as far as needed. Of two equal children the right one
  // moves up, so equal priorities do not come out in the order they were pushed: A, B, C are drawn
  // as A, C, B.
  void GraphicsSuperSystem::PopDrawQueue()
  {
    const size_t n = m_drawQueue.size();
    if (n == 0)
      return;
    GraphicsSubSystem* kept = m_drawQueue[n - 1];
    size_t hole = 0;
    while (2 * hole + 2 < n)
    {
      const size_t left = 2 * hole + 1, right = 2 * hole + 2;
      const size_t child = m_drawQueue[left]->m_priority > m_drawQueue[right]->m_priority ? left : right;
      m_drawQueue[hole] = m_drawQueue[child];
      hole = child;
    }
    // With an even count the last parent has a left child and no right one, which the loop above
    // does not handle.
    if (2 * hole + 1 < n)
    {
      m_drawQueue[hole] = m_drawQueue[2 * hole + 1];
      hole = 2 * hole + 1;
    }
    m_drawQueue[hole] = kept;
    // The last entry may come from another branch and outrank its new parent. From 9, 8, 7, 1, 2,
    // 6 the hole goes down to index 4, the 6 placed there climbs past the 2, and the result is 8,
    // 6, 7, 1, 2.
    while (hole > 0)
    {
      const size_t parent = (hole - 1) / 2;
      if (!(m_drawQueue[parent]->m_priority < m_drawQueue[hole]->m_priority))
        break;
      std::swap(m_drawQueue[parent], m_drawQueue[hole]);
      hole = parent;
    }
    // The last slot now holds a spare copy of an entry that also stands further up, or the sole
    // entry being removed.
    m_drawQueue.pop_back();
  }

  // The swap chain and its last frame are still there at this point; they go in the destructor.
  void GraphicsSuperSystem::vShutDown() { WriteScreenshot(); }

  void GraphicsSuperSystem::WriteScreenshot()
  {
    const std::string& path = GetPlatformOptions().screenshotPath;
    if (path.empty() || m_screenshotWritten || !m_deviceManager || !m_deviceManager->m_swapChain)
      return;
    // Set before the attempt, so a failure is reported once and not tried again.
    m_screenshotWritten = true;
    Gpu::IDXGISwapChain* swapChain = m_deviceManager->m_swapChain;
    Gpu::DXGI_SWAP_CHAIN_DESC desc;
    swapChain->GetDesc(&desc);
    if (swapChain->LastPresentedFrame().empty())
    {
      GF_ERROR("Glimmerfen::GraphicsSuperSystem::vShutDown", "No frame was presented, so there is no screenshot {%s}.",
               path.c_str());
      return;
    }
    if (!Gpu::WritePng(path, desc.BufferDesc.Width, desc.BufferDesc.Height, swapChain->LastPresentedFrame()))
      GF_ERROR("Glimmerfen::GraphicsSuperSystem::vShutDown", "Could not write the screenshot {%s}.", path.c_str());
  }

  void GraphicsSuperSystem::vStartOfFrame()
  {
    GF_ERROR_CONTEXT("Graphics Super System start of frame");
    if (!m_deviceContext)
      return;
    // Looked up each frame because a resize replaces the record.
    RenderTarget* backBuffer = RenderTargetManager::GetTarget(HashString("backbuffer"));
    m_deviceContext->ClearRenderTargets(&backBuffer, 1);
    m_deviceContext->ClearDepthTarget(m_mainDepth);
  }

  void GraphicsSuperSystem::vUpdate(UpdateEvent*) {}

  void GraphicsSuperSystem::vEndOfFrame()
  {
    GF_ERROR_CONTEXT("Graphics Super System end of frame");
    GameClock* clock = Core::Get() ? Core::Get()->GetGameClock() : nullptr;
    // Without a clock the event reports 0 seconds.
    const double start = clock ? clock->Now() : 0.0;
    // The queue is empty after this loop, so a system has to queue itself again to be drawn in the
    // next frame. An entry stays at the front while its Draw runs, and the pop then takes whatever
    // is at the front.
    while (!m_drawQueue.empty())
    {
      m_drawQueue.front()->Draw();
      PopDrawQueue();
    }
    if (m_deviceContext)
      m_deviceContext->Present(m_graphicsConfig && m_graphicsConfig->vSyncOn);
    GraphicsPerformanceEvent performance(clock ? static_cast<float>(clock->Now() - start) : 0.0f);
    if (Core* core = Core::Get())
      if (EventDispatcher* dispatcher = core->GetDispatcher())
        dispatcher->Dispatch(HashString("GraphicsPerformance"), &performance, 0.0f);
  }

  GraphicsSubSystem::GraphicsSubSystem(const HashString& name) { SetName(name); }

  GraphicsSubSystem::~GraphicsSubSystem()
  {
    if (g_instance)
      g_instance->RemoveFromDrawQueue(this);
  }

  void GraphicsSubSystem::AddToDrawQueue()
  {
    if (GraphicsSuperSystem* graphics = Core::GetSuperSystem<GraphicsSuperSystem>())
      graphics->PushDrawQueue(this);
  }
}
