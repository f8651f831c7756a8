// The window system on the headless window layer: start-up, the window procedure's size, quit,
// activation and system-key paths, the display modes and shut-down.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Support/GfTest.h"
#include "Utilities/Allocator.h"
#include "WindowTestSupport.h"

namespace WindowTest
{
  namespace
  {
    namespace VK = Win32::VK;

    class WindowSuperSystemTest : public WindowFixture
    {
    protected:
      // Looks the window up anew on each call, so a test sees its present state. A missing record
      // fails the test but still has to return something, as ASSERT cannot be used in a function
      // with a result; the static empty record gives the reference something lasting to refer to.
      const Win32::Headless::WindowRecord& Record() const
      {
        const Win32::Headless::WindowRecord* record = Win32::Headless::FindWindow(m_window->GetWindowHandle());
        EXPECT_NE(record, nullptr);
        static const Win32::Headless::WindowRecord none;
        return record ? *record : none;
      }
    };

    TEST_F(WindowSuperSystemTest, StartUpRegistersTheClassAndMakesTheWindowOfTheConfiguredClientSize)
    {
      StartWindow();
      const Win32::WNDCLASSEXA* windowClass = Win32::Headless::FindClass("GlimmerfenWindow");
      ASSERT_NE(windowClass, nullptr);
      EXPECT_EQ(windowClass->style, Win32::CS_OWNDC | Win32::CS_DBLCLKS | Win32::CS_HREDRAW | Win32::CS_VREDRAW);
      EXPECT_EQ(windowClass->cbClsExtra, 4);
      EXPECT_EQ(windowClass->cbWndExtra, 4);
      EXPECT_EQ(windowClass->hIcon, 101u);
      EXPECT_EQ(windowClass->hCursor, Win32::IDC_ARROW);
      EXPECT_EQ(windowClass->lpfnWndProc, &WindowSuperSystem::WindowProc);

      const Win32::HWND window = m_window->GetWindowHandle();
      ASSERT_NE(window, 0u);
      // Start-up writes the handle into the configuration, where it must match the one the system
      // holds.
      EXPECT_EQ(m_windowConfig->windowHandle, window);
      EXPECT_EQ(Record().title, "Window Test");
      EXPECT_EQ(Record().style, Win32::WS_OVERLAPPEDWINDOW | Win32::WS_VISIBLE);
      EXPECT_EQ(Record().exStyle, Win32::WS_EX_APPWINDOW);
      // Grown by the frame, so that the client area is what the configuration asks for.
      EXPECT_EQ(Record().width, 640 + 16);
      EXPECT_EQ(Record().height, 480 + 39);
      EXPECT_EQ(Record().clientWidth, 640);
      EXPECT_EQ(Record().clientHeight, 480);
      EXPECT_TRUE(Record().visible);
      // The window's extra bytes at index 0 hold the pointer to the system. The static window
      // procedure needs it to get from a window handle to its object.
      EXPECT_EQ(Win32::GetWindowLongPtrA(window, 0), reinterpret_cast<Win32::LONG_PTR>(m_window));
      // The exact list fixes the order: the cursor is hidden first, then the window is shown and
      // updated. TakeCalls also empties the list.
      EXPECT_EQ(Win32::Headless::TakeCalls(),
                (std::vector<std::string>{"ShowCursor -1", "ShowWindow 1", "UpdateWindow"}));
      // A window made at the configured size sends no resize event.
      EXPECT_TRUE(m_log->resizes.empty());
    }

    TEST_F(WindowSuperSystemTest, AMaximisedStartGivesTheConfigurationTheMaximisedSizeBeforeStartUpReturns)
    {
      m_windowConfig->maxSize = true;
      // Set before the start, because the maximised size is worked out from the screen: 1600 - 16
      // = 1584 wide and 900 - 39 = 861 high, which is the client area without the frame.
      Win32::Headless::SetScreenSize(1600, 900);
      StartWindow();
      EXPECT_EQ(m_windowConfig->width, 1600 - 16);
      EXPECT_EQ(m_windowConfig->height, 900 - 39);
      EXPECT_TRUE(m_windowConfig->maxSize);
      // The maximised size is announced once, within start-up.
      ASSERT_EQ(m_log->resizes.size(), 1u);
      EXPECT_FLOAT_EQ(m_log->resizes[0].m_size.x, 1584.0f);
      EXPECT_FLOAT_EQ(m_log->resizes[0].m_size.y, 861.0f);
    }

    TEST_F(WindowSuperSystemTest, AFailedWindowIsReportedWithTheLastErrorAndStartUpGoesOn)
    {
      // Applies to the next creation only, so it has to come right before StartWindow.
      Win32::Headless::FailNextWindowCreation();
      StartWindow();
      EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::WindowSuperSystem::vStartUp", "Error creating window! {8}"));
      EXPECT_EQ(m_window->GetWindowHandle(), 0u);
      EXPECT_EQ(m_windowConfig->windowHandle, 0u);
      // The keyboard state exists without a window, and a pump must still run through.
      ASSERT_NE(m_window->GetKeyboardState(), nullptr);
      Pump();
    }

    TEST_F(WindowSuperSystemTest, WithoutAWindowConfigTheWindowTakesTheDefaults)
    {
      // The configuration is swapped before StartWindow, since start-up reads it. The new one
      // holds neither a window nor a graphics part.
      GF_DELETE(m_config);
      m_config = GF_NEW(GameObjectComposition)();
      m_config->SetName("Bare");
      StartWindow();
      const std::vector<GfTest::Report> reports = GfTest::TakeReports();
      ASSERT_EQ(reports.size(), 2u);  // no WindowConfig, no GraphicsConfig
      EXPECT_EQ(Record().title, "Uninitialized!");
      EXPECT_EQ(Record().clientWidth, 800);
      EXPECT_EQ(Record().clientHeight, 600);
      // Size and activation messages also have to work with no configuration to write the result
      // to. The size is still announced and the core still learns that it is inactive.
      Send(Win32::WM_SIZE, Win32::SIZE_RESTORED, Win32::MAKELPARAM(300, 200));
      Send(Win32::WM_ACTIVATEAPP, 0);
      EXPECT_EQ(m_log->resizes.size(), 1u);
      EXPECT_FALSE(m_core->IsApplicationActive());
    }

    // One WM_SIZE message and its outcome: whether it is taken, and the maxSize flag the
    // configuration must then have.
    struct SizeCase
    {
      Win32::WPARAM kind;
      int width, height;
      bool sent;
      bool maxSize;
    };

    TEST_F(WindowSuperSystemTest, OnlySizesAboveOneHundredInBothDimensionsAreTaken)
    {
      StartWindow();
      // Both sides must be strictly above 100: 100 by 600 is dropped and 101 by 101 is taken. The
      // order of the rows matters at the end, where the maximised row sets maxSize and the
      // restored row after it must clear it again.
      const SizeCase cases[] = {
        {Win32::SIZE_MINIMIZED, 0, 0, false, false},  {Win32::SIZE_RESTORED, 100, 600, false, false},
        {Win32::SIZE_RESTORED, 600, 100, false, false}, {Win32::SIZE_RESTORED, 100, 100, false, false},
        {Win32::SIZE_RESTORED, 101, 101, true, false},  {Win32::SIZE_MAXIMIZED, 1280, 720, true, true},
        {Win32::SIZE_RESTORED, 1024, 768, true, false},
      };
      for (const SizeCase& c : cases)
      {
        // Each row counts its own events, so the log is emptied first.
        m_log->resizes.clear();
        const int widthBefore = m_windowConfig->width;
        EXPECT_EQ(Send(Win32::WM_SIZE, c.kind, Win32::MAKELPARAM(c.width, c.height)), 0);
        ASSERT_EQ(m_log->resizes.size(), c.sent ? 1u : 0u) << c.width << "x" << c.height;
        if (!c.sent)
        {
          // A dropped size leaves the configuration as it was.
          EXPECT_EQ(m_windowConfig->width, widthBefore);
          continue;
        }
        EXPECT_FLOAT_EQ(m_log->resizes[0].m_size.x, static_cast<float>(c.width));
        EXPECT_FLOAT_EQ(m_log->resizes[0].m_size.y, static_cast<float>(c.height));
        EXPECT_FLOAT_EQ(m_log->resizes[0].m_size.z, 0.0f);
        EXPECT_FALSE(m_log->resizes[0].m_fullscreen);
        EXPECT_EQ(m_windowConfig->width, c.width);
        EXPECT_EQ(m_windowConfig->height, c.height);
        EXPECT_EQ(m_windowConfig->maxSize, c.maxSize);
      }
    }

    TEST_F(WindowSuperSystemTest, MinimisingAndRestoringByTheUserSendsOnlyTheRestoredSize)
    {
      StartWindow();
      const Win32::HWND window = m_window->GetWindowHandle();
      // A minimised window reports 0 by 0, which falls under the lower limit and is not sent.
      Win32::Feed::Size(window, 0, 0, Win32::SIZE_MINIMIZED);
      Pump();
      EXPECT_TRUE(m_log->resizes.empty());
      Win32::Feed::Size(window, 640, 480, Win32::SIZE_RESTORED);
      Pump();
      // This size is sent although the configuration already says 640 by 480, so a size is not
      // dropped merely for being equal to the configured one.
      ASSERT_EQ(m_log->resizes.size(), 1u);
      EXPECT_FLOAT_EQ(m_log->resizes[0].m_size.x, 640.0f);
      // The device reporting the size the procedure already has is its echo: dropped.
      Win32::Feed::Size(window, 640, 480, Win32::SIZE_RESTORED);
      Pump();
      EXPECT_EQ(m_log->resizes.size(), 1u);
    }

    TEST_F(WindowSuperSystemTest, AltF4QuitsAndF4WithoutAltDoesNothing)
    {
      StartWindow();
      m_log->ListenForKeys(m_core);
      // The last argument is the Alt state, the only difference from the second message below.
      Send(Win32::WM_SYSKEYDOWN, VK::F4, KeyLParam(true, false, false));
      EXPECT_FALSE(m_core->GameOver());
      EXPECT_EQ(Win32::Headless::QueuedMessages(), 0u);

      Send(Win32::WM_SYSKEYDOWN, VK::F4, KeyLParam(true, false, true));
      // Two things happen: the flag is set at once and a WM_QUIT is queued as well.
      EXPECT_TRUE(m_core->GameOver());
      Win32::MSG message{};
      ASSERT_TRUE(Win32::PeekMessageA(&message, 0, 0, 0, Win32::PM_REMOVE));
      EXPECT_EQ(message.message, Win32::WM_QUIT);
      // A quit message belongs to the thread and not to a window, so its handle is 0.
      EXPECT_EQ(message.hwnd, 0u);
      GfTest::TakeReports();  // no input system to take key events: not what this test is about
    }

    TEST_F(WindowSuperSystemTest, EveryWayOfClosingSetsTheQuitFlag)
    {
      struct Case
      {
        Win32::UINT message;
        // Whether the flag is already set when the message has been handled. WM_DESTROY only posts
        // a WM_QUIT, and the flag follows when the pump takes that one.
        bool quitAtOnce;
      };
      for (const Case c : {Case{Win32::WM_CLOSE, true}, Case{Win32::WM_QUIT, true}, Case{Win32::WM_DESTROY, false}})
      {
        // A quit flag once set would spoil the next case, so the fixture is rebuilt for each. The
        // first TearDown undoes the SetUp that gtest ran before the body, and gtest's own TearDown
        // matches the last SetUp.
        TearDown();
        SetUp();
        StartWindow();
        Send(c.message);
        EXPECT_EQ(m_core->GameOver(), c.quitAtOnce) << c.message;
        if (c.message != Win32::WM_QUIT)
        {
          EXPECT_EQ(Win32::Headless::QueuedMessages(), 1u) << c.message;  // the WM_QUIT
        }
        Pump();
        EXPECT_TRUE(m_core->GameOver()) << c.message;
      }
    }

    TEST_F(WindowSuperSystemTest, AQuitMessageTakenByThePumpSetsTheQuitFlag)
    {
      StartWindow();
      Win32::PostQuitMessage(0);
      // Posting alone changes nothing; the flag is set by the pump that removes the message from
      // the queue.
      EXPECT_FALSE(m_core->GameOver());
      Pump();
      EXPECT_TRUE(m_core->GameOver());
    }

    TEST_F(WindowSuperSystemTest, AClosingRequestFromTheUserQuitsThroughTheQueue)
    {
      StartWindow();
      Win32::Feed::CloseRequest(m_window->GetWindowHandle());
      // Unlike Send, the feed only queues the request, so nothing has happened yet.
      EXPECT_FALSE(m_core->GameOver());
      Pump();
      EXPECT_TRUE(m_core->GameOver());
    }

    TEST_F(WindowSuperSystemTest, InAFramedWindowActivationOnlyPausesAndResumesTheSound)
    {
      SwitchRecorder swapChain;
      FullscreenSwitch::Install(&swapChain);
      StartWindow();
      // Throws away the calls of start-up, so that the empty list expected below speaks only of
      // the activation messages.
      Win32::Headless::TakeCalls();
      Send(Win32::WM_ACTIVATEAPP, 0);
      EXPECT_FALSE(m_core->IsApplicationActive());
      Send(Win32::WM_ACTIVATEAPP, 1);
      EXPECT_TRUE(m_core->IsApplicationActive());
      EXPECT_EQ(m_sound->played, (std::vector<std::string>{"PauseAllGameSound", "UnPauseAllGameSound"}));
      // In a framed window neither the swap chain nor the window itself is touched.
      EXPECT_TRUE(swapChain.states.empty());
      EXPECT_TRUE(Win32::Headless::TakeCalls().empty());
    }

    TEST_F(WindowSuperSystemTest, InFullScreenLosingFocusLeavesFullScreenAndMinimisesAndRegainingRestoresIt)
    {
      // Set before StartWindow, so that the system starts with it.
      m_graphicsConfig->fullscreen = true;
      SwitchRecorder swapChain;
      FullscreenSwitch::Install(&swapChain);
      StartWindow();
      Win32::Headless::TakeCalls();
      Send(Win32::WM_ACTIVATEAPP, 0);
      // The recorder keeps the whole sequence: false on losing the focus, with true added when it
      // comes back.
      EXPECT_EQ(swapChain.states, (std::vector<bool>{false}));
      EXPECT_EQ(Win32::Headless::TakeCalls(), (std::vector<std::string>{"ShowWindow 7"}));
      EXPECT_TRUE(Record().minimized);
      EXPECT_TRUE(m_log->resizes.empty());  // the minimised size is no size
      Send(Win32::WM_ACTIVATEAPP, 1);
      EXPECT_EQ(swapChain.states, (std::vector<bool>{false, true}));
      EXPECT_EQ(m_sound->played, (std::vector<std::string>{"PauseAllGameSound", "UnPauseAllGameSound"}));
    }

    TEST_F(WindowSuperSystemTest, ActivationBeforeTheSwapChainExistsTouchesNoSwapChain)
    {
      // Full screen is configured but no switch is installed, as is the case before the swap chain
      // exists. The sound and the active flag must follow the messages all the same.
      m_graphicsConfig->fullscreen = true;
      StartWindow();
      Send(Win32::WM_ACTIVATEAPP, 1);
      Send(Win32::WM_ACTIVATEAPP, 0);
      EXPECT_FALSE(m_core->IsApplicationActive());
      EXPECT_EQ(m_sound->played, (std::vector<std::string>{"UnPauseAllGameSound", "PauseAllGameSound"}));
    }

    // A display mode with the style, the outer position and size, and the exact window calls
    // expected from it.
    struct ModeCase
    {
      int mode;
      Win32::DWORD style;
      int x, y, width, height;
      std::vector<std::string> calls;
    };

    TEST_F(WindowSuperSystemTest, DisplayModesSwitchBetweenTheFramedAndTheBorderlessWindow)
    {
      // The sizes here are those of the whole window. Mode 0 has a frame, so a client area of 800
      // by 600 becomes 800 + 16 = 816 by 600 + 39 = 639, placed at 100, 100. Modes 1 and 2 have no
      // frame: they keep 800 by 600, sit at 0, 0 and give the same calls. The style is set before
      // the position, as Windows takes up a changed frame style only with the SetWindowPos after
      // it.
      const ModeCase cases[] = {
        {0, Win32::WS_OVERLAPPEDWINDOW, 100, 100, 816, 639,
         {"SetStyle cf0000", "SetWindowPos 100 100 816 639 524", "ShowWindow 1", "UpdateWindow"}},
        {1, Win32::WS_POPUP, 0, 0, 800, 600, {"SetStyle 80000000", "SetWindowPos 0 0 800 600 524", "ShowWindow 1", "UpdateWindow"}},
        {2, Win32::WS_POPUP, 0, 0, 800, 600, {"SetStyle 80000000", "SetWindowPos 0 0 800 600 524", "ShowWindow 1", "UpdateWindow"}},
      };
      for (const ModeCase& c : cases)
      {
        TearDown();
        SetUp();
        StartWindow();
        Win32::Headless::TakeCalls();
        m_window->SetDisplayMode(c.mode, 800, 600);
        EXPECT_EQ(Win32::Headless::TakeCalls(), c.calls) << "mode " << c.mode;
        // The visible bit is masked out, because it tells whether the window is shown and not
        // which mode it is in.
        EXPECT_EQ(Record().style & ~Win32::WS_VISIBLE, c.style);
        EXPECT_EQ(Record().x, c.x);
        EXPECT_EQ(Record().y, c.y);
        EXPECT_EQ(Record().width, c.width);
        EXPECT_EQ(Record().height, c.height);
        // The move's WM_SIZE carries the client size, once, and the configuration follows it.
        ASSERT_EQ(m_log->resizes.size(), 1u) << "mode " << c.mode;
        EXPECT_FLOAT_EQ(m_log->resizes[0].m_size.x, 800.0f);
        EXPECT_FLOAT_EQ(m_log->resizes[0].m_size.y, 600.0f);
        EXPECT_EQ(m_windowConfig->width, 800);
        EXPECT_EQ(m_windowConfig->height, 600);
        EXPECT_TRUE(m_window->IsReady());
      }
    }

    TEST_F(WindowSuperSystemTest, DisplayModeThreeOnlyShowsAndUpdatesTheWindow)
    {
      StartWindow();
      Win32::Headless::TakeCalls();
      // The width and height passed here have no effect: the client area stays at the configured
      // 640.
      m_window->SetDisplayMode(3, 320, 240);
      EXPECT_EQ(Win32::Headless::TakeCalls(), (std::vector<std::string>{"ShowWindow 1", "UpdateWindow"}));
      EXPECT_EQ(Record().clientWidth, 640);
      EXPECT_TRUE(m_log->resizes.empty());
    }

    TEST_F(WindowSuperSystemTest, MessagesBeforeTheSystemIsInTheWindowGoToTheDefaultProcedure)
    {
      StartWindow();
      const Win32::HWND window = m_window->GetWindowHandle();
      // Clears the pointer to the system, the state a window is in while it is still being
      // created. With no object to hand a message to, the procedure must pass it on; neither the
      // close nor the size, although 500 by 500 is large enough, may reach the system.
      Win32::SetWindowLongPtrA(window, 0, 0);
      EXPECT_EQ(WindowSuperSystem::WindowProc(window, Win32::WM_CLOSE, 0, 0), 0);
      Win32::SendMessageA(window, Win32::WM_SIZE, 0, Win32::MAKELPARAM(500, 500));
      EXPECT_FALSE(m_core->GameOver());
      EXPECT_TRUE(m_log->resizes.empty());
      EXPECT_EQ(Win32::Headless::QueuedMessages(), 0u);
      // Put back so that later messages, those of tear-down among them, find the system again.
      Win32::SetWindowLongPtrA(window, 0, reinterpret_cast<Win32::LONG_PTR>(m_window));
    }

    TEST_F(WindowSuperSystemTest, TheMouseShowsTheArrowAndSizeMovesRunATimer)
    {
      StartWindow();
      Win32::Headless::TakeCalls();
      Send(Win32::WM_MOUSEMOVE);
      Send(Win32::WM_ENTERSIZEMOVE);
      Send(Win32::WM_EXITSIZEMOVE);
      EXPECT_EQ(Send(Win32::WM_TIMER), 0);
      // Entering the size move starts timer 1 and leaving it stops the same timer. WM_TIMER itself
      // returns 0 and adds no call.
      EXPECT_EQ(Win32::Headless::TakeCalls(), (std::vector<std::string>{"SetCursor 32512", "SetTimer 1 0", "KillTimer 1"}));
    }

    TEST_F(WindowSuperSystemTest, TheCursorIsHiddenWhileTheSystemLivesAndTheClassGoesAtShutDown)
    {
      // The cursor is hidden before StartWindow is called, by the time the fixture has been set
      // up. Windows keeps a display count for it, and below zero means hidden.
      EXPECT_EQ(Win32::Headless::CursorDisplayCount(), -1);
      StartWindow();
      m_core->ShutDown();
      m_core = nullptr;
      // Shut-down raises the count by as much as it was lowered, so the cursor is visible again.
      EXPECT_EQ(Win32::Headless::CursorDisplayCount(), 0);
      EXPECT_EQ(Win32::Headless::FindClass("GlimmerfenWindow"), nullptr);
      const std::vector<std::string> calls = Win32::Headless::TakeCalls();
      // Searches the list instead of comparing it whole, because the calls of start-up were not
      // taken out and are still in it.
      EXPECT_NE(std::find(calls.begin(), calls.end(), "UnregisterClassA GlimmerfenWindow"), calls.end());
    }
  }
}
