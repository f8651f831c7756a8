// The graphics system on the recording back-end: what start-up makes, the frame, the draw queue,
// and the switches scripts use.
#include <algorithm>
#include <tuple>

#include "Device/DeviceTestSupport.h"

#include "Core/ConnectMember.h"
#include "GraphicsSystem/Device/DisplayModeHook.h"
#include "GraphicsSystem/Device/GraphicsEvents.h"
#include "GraphicsSystem/Device/RenderTargetManager.h"
#include "GraphicsSystem/Device/SamplerBank.h"
#include "WindowsSystem/WindowEvents.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"

namespace
{
  using namespace GraphicsTest;

  class GraphicsSuperSystemTest : public DeviceFixture
  {
  };

  // Derives from Object so that ConnectMember can bind its methods. The handlers copy plain values
  // out of the event, so the tests can check them after the dispatch has ended.
  struct Listener : Object
  {
    std::vector<std::pair<unsigned, unsigned>> sizes;
    std::vector<float> performance;
    void OnGraphics(GraphicsEvent* event) { sizes.emplace_back(event->width, event->height); }
    void OnPerformance(GraphicsPerformanceEvent* event) { performance.push_back(event->m_scale); }
  };

  TEST_F(GraphicsSuperSystemTest, StartUpMakesTheNamedTargetsDepthTargetsViewportsAndSamplers)
  {
    StartGraphics(320, 240);
    struct Row
    {
      const char* name;
      Gpu::DXGI_FORMAT format;
      unsigned width, height, mips;
      bool generatesMips;
      float clear[4];
    };
    // The mip counts stop short of a full chain. Five levels take 320x240 down to 20x15, where a
    // full chain has nine; ten levels take 1024 down to 2x2, where a full chain has eleven. Code
    // that samples the smallest level has to use these counts.
    const Row rows[] = {
        {"normalspec", Gpu::DXGI_FORMAT_R8G8B8A8_UNORM, 320, 240, 1, false, {0.5f, 0.5f, 0.5f, 0}},
        {"lighting", Gpu::DXGI_FORMAT_R16G16B16A16_FLOAT, 320, 240, 1, false, {0, 0, 0, 0}},
        {"glow", Gpu::DXGI_FORMAT_R8G8B8A8_UNORM, 320, 240, 5, true, {0, 0, 0, 0}},
        {"glowblur", Gpu::DXGI_FORMAT_R8G8B8A8_UNORM, 320, 240, 5, true, {0, 0, 0, 0}},
        {"hdr", Gpu::DXGI_FORMAT_R16G16B16A16_FLOAT, 320, 240, 1, false, {0, 0, 0, 1}},
        {"frame", Gpu::DXGI_FORMAT_R8G8B8A8_UNORM, 320, 240, 5, true, {0, 0, 0, 0}},
        {"blur", Gpu::DXGI_FORMAT_R8G8B8A8_UNORM, 320, 240, 5, true, {0, 0, 0, 0}},
        {"luminance", Gpu::DXGI_FORMAT_R32_FLOAT, 1024, 1024, 10, true, {1, 0, 0, 0}},
    };
    for (const Row& row : rows)
    {
      RenderTarget* target = RenderTargetManager::GetTarget(HashString(row.name));
      ASSERT_NE(nullptr, target) << row.name;
      const Gpu::D3D11_TEXTURE2D_DESC desc = DescOf(target->texture);
      EXPECT_EQ(row.format, desc.Format) << row.name;
      EXPECT_EQ(row.width, desc.Width) << row.name;
      EXPECT_EQ(row.height, desc.Height) << row.name;
      EXPECT_EQ(row.mips, desc.MipLevels) << row.name;
      EXPECT_EQ(row.generatesMips, (desc.MiscFlags & Gpu::D3D11_RESOURCE_MISC_GENERATE_MIPS) != 0) << row.name;
      ASSERT_NE(nullptr, target->shaderView) << row.name;
      Gpu::D3D11_SHADER_RESOURCE_VIEW_DESC view;
      target->shaderView->GetDesc(&view);
      // The view must span every level of the texture, or shaders could not reach the smaller
      // mips.
      EXPECT_EQ(row.mips, view.Texture2D.MipLevels) << row.name;
      for (int c = 0; c < 4; ++c)
        EXPECT_EQ(row.clear[c], target->clearColour[c]) << row.name;
    }
    // Checked apart from the table because this entry has a view to render into but neither a
    // texture nor a shader view, so the loop above would fail on it.
    RenderTarget* backBuffer = RenderTargetManager::GetTarget(HashString("backbuffer"));
    ASSERT_NE(nullptr, backBuffer);
    EXPECT_EQ(nullptr, backBuffer->texture);
    EXPECT_EQ(nullptr, backBuffer->shaderView);
    EXPECT_NE(nullptr, backBuffer->view);
    EXPECT_EQ(1.0f, backBuffer->clearColour[3]);

    // The sizes are floats because DepthTarget keeps its width as a float. The shadow targets are
    // square and do not depend on the window.
    const std::pair<const char*, float> depths[] = {
        {"maindepth", 320}, {"shadow1024", 1024}, {"shadow2048", 2048}, {"shadow4096", 4096}};
    for (const auto& [name, width] : depths)
    {
      DepthTarget* depth = RenderTargetManager::GetDepthTarget(HashString(name));
      ASSERT_NE(nullptr, depth) << name;
      EXPECT_EQ(width, depth->width) << name;
      EXPECT_NE(nullptr, depth->view) << name;
      EXPECT_NE(nullptr, depth->shaderView) << name;
      for (auto* state : depth->states)
        EXPECT_NE(nullptr, state) << name;
    }
    // Both routes must lead to the same object, otherwise a resize could replace one and leave the
    // other pointing at a freed target.
    EXPECT_EQ(m_graphics->GetMainDepth(), RenderTargetManager::GetDepthTarget(HashString("maindepth")));

    DeviceContext* context = m_graphics->GetDeviceContext();
    // Index 0 is the screen and 1 to 3 are the shadow sizes in rising order. Callers pick
    // viewports by number, so the order is part of the contract.
    const float viewportSizes[4][2] = {{320, 240}, {1024, 1024}, {2048, 2048}, {4096, 4096}};
    for (unsigned i = 0; i < 4; ++i)
    {
      EXPECT_EQ(viewportSizes[i][0], context->GetViewport(i).Width);
      EXPECT_EQ(viewportSizes[i][1], context->GetViewport(i).Height);
      EXPECT_EQ(1.0f, context->GetViewport(i).MaxDepth);
    }
    // Start-up also leaves viewport 0 bound on the context, so drawing can begin without choosing
    // one.
    EXPECT_EQ(320.0f, context->GetImmediateContext()->GetState().viewport.Width);

    const std::pair<const char*, Gpu::D3D11_TEXTURE_ADDRESS_MODE> samplers[] = {
        {"linear", Gpu::D3D11_TEXTURE_ADDRESS_CLAMP},
        {"point", Gpu::D3D11_TEXTURE_ADDRESS_CLAMP},
        {"shadowsamp", Gpu::D3D11_TEXTURE_ADDRESS_MIRROR},
        {"linearWrap", Gpu::D3D11_TEXTURE_ADDRESS_WRAP}};
    for (const auto& [name, address] : samplers)
    {
      Gpu::ID3D11SamplerState* sampler = SamplerBank::Get()->GetSampler(HashString(name));
      ASSERT_NE(nullptr, sampler) << name;
      // The address mode differs between the clamped, mirrored and wrapped samplers, so this
      // catches a name bound to the wrong one of these; the two clamped samplers are not told
      // apart by it.
      EXPECT_EQ(address, sampler->StateDesc().AddressU) << name;
    }
    // The fixture sets the size only on the window config, so start-up must have copied it to the
    // graphics config.
    EXPECT_EQ(320, m_graphicsConfig->screenWidth);
    EXPECT_EQ(240, m_graphicsConfig->screenHeight);
    EXPECT_EQ(m_graphics, GraphicsSuperSystem::getInstance());
  }

  TEST_F(GraphicsSuperSystemTest, AFrameClearsDrawsTheQueueHighestPriorityFirstPresentsAndReports)
  {
    StartGraphics(64, 48);
    // Changed after start-up on purpose: the flag is read when a frame is presented, so it takes
    // effect without restarting anything.
    m_graphicsConfig->vSyncOn = false;
    Listener* listener = GF_NEW(Listener)();
    // The performance event is listened for on the core, whereas GraphicsEvent is connected on the
    // graphics system in the resolution test.
    ConnectMember(static_cast<Object*>(m_core), "GraphicsPerformance", listener, &Listener::OnPerformance);
    std::vector<ProbeRenderSystem*> systems;
    // Pushed out of priority order, with two systems sharing priority 3, so neither push order nor
    // its reverse would pass.
    const std::pair<const char*, int> made[] = {{"debug", 0}, {"scene", 5}, {"particles", 3}, {"gui", 2},
                                                {"bitmap", 1}, {"post", 4}, {"particles2", 3}};
    for (const auto& [name, priority] : made)
      systems.push_back(GF_NEW(ProbeRenderSystem)(name, priority));

    // Drops what start-up recorded, so that the clear and present counts cover this frame.
    Gpu::RecordingJournal().clear();
    m_graphics->StartOfFrame();
    EXPECT_EQ(1u, JournalCount("ClearRenderTargetView 0.000000 0.000000 0.000000 1.000000"));
    EXPECT_EQ(1u, JournalCount("ClearDepthStencilView 1.000000"));
    for (ProbeRenderSystem* system : systems)
      system->AddToDrawQueue();
    m_graphics->EndOfFrame();
    const std::vector<std::string> expected = {"scene", "post", "particles", "particles2", "gui", "bitmap", "debug"};
    ASSERT_EQ(7u, DrawLog().size());
    EXPECT_EQ("scene", DrawLog()[0]);
    EXPECT_EQ("post", DrawLog()[1]);
    EXPECT_EQ("gui", DrawLog()[4]);
    EXPECT_EQ("bitmap", DrawLog()[5]);
    EXPECT_EQ("debug", DrawLog()[6]);
    // The heap promises no order between equal priorities, so either order of the two is accepted
    // in slots 2 and 3.
    EXPECT_TRUE((DrawLog()[2] == "particles" && DrawLog()[3] == "particles2") ||
                (DrawLog()[3] == "particles" && DrawLog()[2] == "particles2"));
    EXPECT_TRUE(m_graphics->GetDrawQueue().empty());
    EXPECT_EQ(1u, JournalCount("Present 0"));
    ASSERT_EQ(1u, listener->performance.size());
    EXPECT_GE(listener->performance[0], 0.0f);

    // An empty frame still presents (with vertical sync now) and reports.
    m_graphicsConfig->vSyncOn = true;
    DrawLog().clear();
    m_graphics->StartOfFrame();
    // The journal was not emptied since the first frame, but that one wrote "Present 0", so a
    // single "Present 1" belongs to this frame. The listener's total rises to two.
    m_graphics->EndOfFrame();
    EXPECT_TRUE(DrawLog().empty());
    EXPECT_EQ(1u, JournalCount("Present 1"));
    EXPECT_EQ(2u, listener->performance.size());
    for (ProbeRenderSystem* system : systems)
      GF_DELETE(system);
    GF_DELETE(listener);
  }

  TEST_F(GraphicsSuperSystemTest, TheDrawQueueGivesEverySystemOnceInPriorityOrder)
  {
    StartGraphics(64, 48);
    // Covers ties, all equal, a single system, an empty queue, and rising and falling input, which
    // make a heap do the most and the least sifting on push.
    const std::vector<std::vector<int>> sequences = {
        {0, 5, 3, 3, 1, 4, 2}, {2, 2, 2}, {7}, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1},
        {4, 1, 4, 1, 4, 1, 0, 9, 0}};
    for (const std::vector<int>& priorities : sequences)
    {
      std::vector<ProbeRenderSystem*> systems;
      for (size_t i = 0; i < priorities.size(); ++i)
      {
        systems.push_back(GF_NEW(ProbeRenderSystem)(("s" + std::to_string(i)).c_str(), priorities[i]));
        m_graphics->PushDrawQueue(systems.back());
      }
      std::vector<int> drawn;
      std::vector<GraphicsSubSystem*> seen;
      // TopOfDrawQueue returns null once the queue is empty, which ends the loop. It does not
      // remove the system, so without the pop the loop would never finish.
      while (GraphicsSubSystem* top = m_graphics->TopOfDrawQueue())
      {
        drawn.push_back(top->m_priority);
        seen.push_back(top);
        m_graphics->PopDrawQueue();
      }
      ASSERT_EQ(priorities.size(), drawn.size());
      for (size_t i = 1; i < drawn.size(); ++i)
        EXPECT_GE(drawn[i - 1], drawn[i]);
      // Sorting brings equal pointers together so that adjacent_find sees any repeat. No repeats,
      // together with the matching count above, means that each pushed system came out exactly
      // once.
      std::sort(seen.begin(), seen.end());
      EXPECT_EQ(seen.end(), std::adjacent_find(seen.begin(), seen.end())) << "a system came out twice";
      for (ProbeRenderSystem* system : systems)
        GF_DELETE(system);
    }
  }

  TEST_F(GraphicsSuperSystemTest, EqualPrioritiesComeOutInTheOrderTheHeapRulesGive)
  {
    // Worked by hand through the push and remove rules: s2 and s3 share priority 3, and s2,
    // pushed first, stays above s3's slot until the removals reach them.
    StartGraphics(64, 48);
    // The priorities leave as 5, 4, 3, 3, 2, 1, 0. Only s2 and s3 tie, so that pair is all the
    // exact list adds to the previous test; a change to the heap's tie handling shows up here
    // first.
    const int priorities[] = {0, 5, 3, 3, 1, 4, 2};
    std::vector<ProbeRenderSystem*> systems;
    for (int i = 0; i < 7; ++i)
    {
      systems.push_back(GF_NEW(ProbeRenderSystem)(("s" + std::to_string(i)).c_str(), priorities[i]));
      systems.back()->AddToDrawQueue();
    }
    m_graphics->EndOfFrame();
    EXPECT_EQ((std::vector<std::string>{"s1", "s5", "s2", "s3", "s6", "s4", "s0"}), DrawLog());
    for (ProbeRenderSystem* system : systems)
      GF_DELETE(system);
  }

  TEST_F(GraphicsSuperSystemTest, ASystemDestroyedAfterQueueingIsNotDrawn)
  {
    // A level deleted while "LevelSpace" is active goes in "OnEndOfFrame", after its render
    // systems queued themselves and before the graphics system draws the queue.
    StartGraphics(64, 48);
    const std::pair<const char*, int> made[] = {{"debug", 0}, {"scene", 5}, {"particles", 3}, {"bitmap", 1}, {"post", 4}};
    struct Case
    {
      const char* destroyed;
      std::vector<std::string> drawn;
    } cases[] = {
        {"scene", {"post", "particles", "bitmap", "debug"}},
        {"particles", {"scene", "post", "bitmap", "debug"}},
        {"debug", {"scene", "post", "particles", "bitmap"}},
    };
    for (const Case& c : cases)
    {
      SCOPED_TRACE(c.destroyed);
      std::vector<ProbeRenderSystem*> systems;
      for (const auto& [name, priority] : made)
      {
        systems.push_back(GF_NEW(ProbeRenderSystem)(name, priority));
        systems.back()->AddToDrawQueue();
      }
      // Taken by reference so that the null is written back to the vector; the clean-up loop then
      // skips this slot instead of deleting the system twice.
      for (ProbeRenderSystem*& system : systems)
        if (system->GetName() == HashString(c.destroyed))
        {
          GF_DELETE(system);
          system = nullptr;
        }
      // Checked before the frame ends: destruction itself takes the system out of the queue, so no
      // dangling pointer is left for EndOfFrame to meet.
      EXPECT_EQ(c.drawn.size(), m_graphics->GetDrawQueue().size());
      DrawLog().clear();
      m_graphics->EndOfFrame();
      EXPECT_EQ(c.drawn, DrawLog());
      for (ProbeRenderSystem* system : systems)
        if (system)
          GF_DELETE(system);
    }
  }

  TEST_F(GraphicsSuperSystemTest, ASetResolutionRemakesTheScreenTargetsAndTellsListeners)
  {
    StartGraphics(320, 240);
    std::vector<std::tuple<int, int, int>> modes;
    // The hook captures a local by reference, so it has to be removed before the test returns.
    SetDisplayModeHook([&](int mode, int w, int h) { modes.emplace_back(mode, w, h); });
    Listener* listener = GF_NEW(Listener)();
    ConnectMember(static_cast<Object*>(m_graphics), "GraphicsEvent", listener, &Listener::OnGraphics);
    DepthTarget* oldDepth = RenderTargetManager::GetDepthTarget(HashString("maindepth"));
    // Shadow targets do not depend on the screen size, so this pointer must survive the resize,
    // while the main depth is replaced.
    DepthTarget* shadow = RenderTargetManager::GetDepthTarget(HashString("shadow2048"));
    Gpu::RecordingJournal().clear();

    m_graphics->PySetResolution(1024, 768);
    EXPECT_EQ(1024u, m_graphics->PyGetResolutionW());
    EXPECT_EQ(768u, m_graphics->PyGetResolutionH());
    EXPECT_EQ(1024, m_window->width);
    EXPECT_EQ(768, m_window->height);
    // In DXGI, ResizeBuffers fails while anything still holds the back buffer, so its view must be
    // released first and made again afterwards.
    EXPECT_EQ(1u, JournalCount("ResizeBuffers 1024 768")) << "no reference to the old back buffer survived";
    EXPECT_EQ(0u, JournalCount("ResizeBuffers refused"));
    for (const char* name : {"normalspec", "lighting", "glow", "glowblur", "hdr", "frame", "blur"})
    {
      const Gpu::D3D11_TEXTURE2D_DESC desc = DescOf(RenderTargetManager::GetTarget(HashString(name))->texture);
      EXPECT_EQ(1024u, desc.Width) << name;
      EXPECT_EQ(768u, desc.Height) << name;
    }
    // The height is the telling side: luminance stays 1024x1024, and its width would equal the new
    // screen width of 1024 even if it had wrongly been resized.
    EXPECT_EQ(1024u, DescOf(RenderTargetManager::GetTarget(HashString("luminance"))->texture).Height);
    DepthTarget* newDepth = RenderTargetManager::GetDepthTarget(HashString("maindepth"));
    EXPECT_EQ(m_graphics->GetMainDepth(), newDepth);
    EXPECT_EQ(1024.0f, newDepth->width);
    EXPECT_EQ(768.0f, newDepth->height);
    (void)oldDepth;  // freed; only its replacement may be named
    EXPECT_EQ(shadow, RenderTargetManager::GetDepthTarget(HashString("shadow2048")));
    EXPECT_EQ(2048.0f, shadow->width);
    EXPECT_EQ(1024.0f, m_graphics->GetDeviceContext()->GetViewport(0).Width);
    ASSERT_EQ(1u, listener->sizes.size());
    EXPECT_EQ(std::make_pair(1024u, 768u), listener->sizes[0]);
    ASSERT_EQ(1u, modes.size());
    // The first value is 0 in a window and 1 in full screen, as the full-screen test shows.
    EXPECT_EQ(std::make_tuple(0, 1024, 768), modes[0]);

    // Sizes a texture cannot have are reported and change nothing.
    for (auto [w, h] : {std::pair{0u, 600u}, std::pair{800u, 0u}, std::pair{16385u, 600u}, std::pair{800u, 70000u}})
    {
      m_graphics->PySetResolution(w, h);
      EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::GraphicsSuperSystem::PySetResolution", "outside 1 to 16384"))
          << w << "x" << h;
      EXPECT_EQ(1024u, m_graphics->PyGetResolutionW());
    }
    // Still one event, so the refused sizes were not announced to listeners.
    EXPECT_EQ(1u, listener->sizes.size());
    SetDisplayModeHook(nullptr);
    GF_DELETE(listener);
  }

  TEST_F(GraphicsSuperSystemTest, FullScreenAndTheScriptSwitches)
  {
    StartGraphics(320, 240);
    std::vector<std::tuple<int, int, int>> modes;
    SetDisplayModeHook([&](int mode, int w, int h) { modes.emplace_back(mode, w, h); });
    Gpu::RecordingJournal().clear();
    // One toggle has to change three things together: the config flag, the swap chain's state and
    // the mode passed to the hook, which keeps the current size.
    m_graphics->PyToggleFullscreen();
    EXPECT_TRUE(m_graphicsConfig->fullscreen);
    EXPECT_EQ(1u, JournalCount("SetFullscreenState 1"));
    ASSERT_EQ(1u, modes.size());
    EXPECT_EQ(std::make_tuple(1, 320, 240), modes[0]);

    // Changing the resolution in full screen leaves it for the resize and comes back.
    Gpu::RecordingJournal().clear();
    m_graphics->PySetResolution(640, 480);
    const std::vector<std::string>& journal = Gpu::RecordingJournal();
    // find returns the first match, so the iterators mark where each step first appears in the
    // journal, and comparing them compares order in time. The end checks come first because a
    // missing step would otherwise count as the latest one.
    auto first = std::find(journal.begin(), journal.end(), "SetFullscreenState 0");
    auto resize = std::find(journal.begin(), journal.end(), "ResizeBuffers 640 480");
    auto back = std::find(journal.begin(), journal.end(), "SetFullscreenState 1");
    ASSERT_NE(journal.end(), first);
    ASSERT_NE(journal.end(), resize);
    ASSERT_NE(journal.end(), back);
    EXPECT_LT(first, resize);
    EXPECT_LT(resize, back);
    // Only the last hook call is compared, so further calls on the way out of and back into full
    // screen do not matter.
    EXPECT_EQ(std::make_tuple(1, 640, 480), modes.back());

    // The starting state is read rather than assumed, so the test holds whatever the default is.
    // The second toggle must bring it back.
    const bool hdr = m_graphics->GetHDRState();
    m_graphics->ToggleHDR();
    EXPECT_EQ(!hdr, m_graphics->GetHDRState());
    m_graphics->ToggleHDR();
    EXPECT_EQ(hdr, m_graphics->GetHDRState());
    const bool dof = m_graphics->GetDOFState();
    m_graphics->ToggleDOF();
    EXPECT_EQ(!dof, m_graphics->GetDOFState());
    // The switch is also written to the config, so the getter and the config have to agree.
    EXPECT_EQ(!dof, m_graphicsConfig->renderDOF);
    m_graphics->SetShadowQuality(1);
    EXPECT_EQ(1u, m_graphicsConfig->shadowQuality);
    SetDisplayModeHook(nullptr);
  }

  TEST_F(GraphicsSuperSystemTest, AWindowResizeSetsTheSwapChainsFullScreenStateFromTheEvent)
  {
    StartGraphics(320, 240);
    Gpu::RecordingJournal().clear();
    WindowEvent event;
    event.m_fullscreen = true;
    m_core->GetDispatcher()->Dispatch("HW_WindowResize", &event, 0.0f);
    event.m_fullscreen = false;
    m_core->GetDispatcher()->Dispatch("HW_WindowResize", &event, 0.0f);
    // Comparing the whole journal also shows that the two events recorded nothing else on the
    // device.
    EXPECT_EQ((std::vector<std::string>{"SetFullscreenState 1", "SetFullscreenState 0"}), Gpu::RecordingJournal());
    EXPECT_EQ(0u, JournalCount("ResizeBuffers")) << "the targets are not resized by it";
  }

  TEST_F(GraphicsSuperSystemTest, TheInstanceIsReportedMissingBeforeStartUp)
  {
    // StartGraphics is not called here, so no instance exists. The call returns null and files one
    // report, which must be taken exactly once.
    EXPECT_EQ(nullptr, GraphicsSuperSystem::getInstance());
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::GraphicsSuperSystem::getInstance",
                                      "GFX System has not been Initialized yet."));
  }
}
