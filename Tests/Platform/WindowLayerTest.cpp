// The window layer on its headless back-end: frame model, synchronous WM_SIZE, the queue, key
// messages with their lParam bits, GetKeyState as of the message and the asynchronous key state;
// and the SDL key names in virtual-key codes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Window/SdlKeyMap.h"
#include "Platform/Window/Window.h"
#include "Platform/Window/WindowFeed.h"
#include "Platform/Window/WindowHeadless.h"

namespace
{
  namespace Win32 = Platform::Win32;
  namespace VK = Win32::VK;

  struct Received
  {
    Win32::HWND window;
    Win32::UINT message;
    Win32::WPARAM wParam;
    Win32::LPARAM lParam;
    bool shiftDown;  // GetKeyState(VK_LSHIFT) while the message was handled
  };
  // The window procedure is a bare function pointer, so what it receives goes into a global that
  // SetUp empties.
  std::vector<Received> g_received;

  Win32::LRESULT Procedure(Win32::HWND window, Win32::UINT message, Win32::WPARAM wParam, Win32::LPARAM lParam)
  {
    // The top bit of GetKeyState means down. It has to be read here, inside the procedure, because
    // the state moves on with the next message taken from the queue.
    g_received.push_back({window, message, wParam, lParam, (Win32::GetKeyState(VK::LSHIFT) & 0x8000) != 0});
    return 0;
  }

  class WindowLayerTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      // Starts from a clean back-end. TestClass is registered again for each test, and a second
      // registration of a living class is refused, so the classes of the test before must be gone
      // by now.
      Win32::UseHeadlessWindows();
      g_received.clear();
      Win32::WNDCLASSEXA windowClass{};
      windowClass.cbSize = sizeof(windowClass);
      windowClass.lpfnWndProc = &Procedure;
      windowClass.lpszClassName = "TestClass";
      ASSERT_NE(Win32::RegisterClassExA(&windowClass), 0);
      // The outer size 416 x 339 leaves a 400 x 300 client area once the frame is taken off: 8 on
      // the left, right and bottom, 31 at the top.
      m_window = Win32::CreateWindowExA(0, "TestClass", "test", Win32::WS_OVERLAPPEDWINDOW, 10, 20, 416, 339, 0, 0,
                                        Win32::GetModuleHandleA(nullptr), nullptr);
      ASSERT_NE(m_window, 0u);
    }
    // Leaves no window or class behind whose procedure would write to g_received after this test.
    void TearDown() override { Win32::UseHeadlessWindows(); }

    void PumpAll()
    {
      Win32::MSG message;
      // Window 0 takes messages for any window, and the loop ends when the queue is empty. Feed
      // only queues, so the procedure sees nothing of it until this runs.
      while (Win32::PeekMessageA(&message, 0, 0, 0, Win32::PM_REMOVE))
        Win32::DispatchMessageA(&message);
    }

    Win32::HWND m_window = 0;
  };

  TEST_F(WindowLayerTest, TheFramedStyleGrowsTheClientRectangleAndThePopupDoesNot)
  {
    // AdjustWindowRect goes from client to outer rectangle, so the left and top edges turn
    // negative: the client origin stays at 0, 0.
    Win32::RECT framed{0, 0, 800, 600};
    Win32::AdjustWindowRect(&framed, Win32::WS_OVERLAPPEDWINDOW, Win32::FALSE);
    EXPECT_EQ(framed.left, -8);
    EXPECT_EQ(framed.top, -31);
    EXPECT_EQ(framed.right, 808);
    EXPECT_EQ(framed.bottom, 608);
    Win32::RECT popup{0, 0, 800, 600};
    Win32::AdjustWindowRect(&popup, Win32::WS_POPUP, Win32::FALSE);
    EXPECT_EQ(popup.right - popup.left, 800);
    EXPECT_EQ(popup.bottom - popup.top, 600);
    Win32::RECT client{};
    ASSERT_TRUE(Win32::GetClientRect(m_window, &client));
    // The reverse direction: 416 - 16 = 400 and 339 - 39 = 300.
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 300);
  }

  TEST_F(WindowLayerTest, MovesAndShowsTheProgramAsksForSendTheirSizeBeforeTheyReturn)
  {
    ASSERT_TRUE(Win32::SetWindowPos(m_window, 0, 5, 5, 516, 439, Win32::SWP_NOZORDER));
    // The message is already here without pumping, so it was sent straight to the procedure and
    // not queued. Its lParam carries the client size, 516 - 16 = 500 and 439 - 39 = 400.
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, Win32::WM_SIZE);
    EXPECT_EQ(g_received[0].wParam, Win32::SIZE_RESTORED);
    EXPECT_EQ(Win32::LOWORD(g_received[0].lParam), 500);
    EXPECT_EQ(Win32::HIWORD(g_received[0].lParam), 400);

    Win32::ShowWindow(m_window, Win32::SW_SHOWMINNOACTIVE);
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[1].wParam, Win32::SIZE_MINIMIZED);
    // A minimized window reports a client size of 0 x 0.
    EXPECT_EQ(g_received[1].lParam, 0);
    Win32::ShowWindow(m_window, Win32::SW_SHOWNORMAL);
    ASSERT_EQ(g_received.size(), 3u);
    // Restoring brings back the size from before the minimize, not the one the window was created
    // with.
    EXPECT_EQ(Win32::LOWORD(g_received[2].lParam), 500);
    // Showing a window already shown at its size sends nothing.
    Win32::ShowWindow(m_window, Win32::SW_SHOWNORMAL);
    EXPECT_EQ(g_received.size(), 3u);
    EXPECT_EQ(Win32::Headless::QueuedMessages(), 0u);

    // The device's later report of the same size is its echo of the move.
    Win32::Feed::Size(m_window, 500, 400, Win32::SIZE_RESTORED);
    EXPECT_EQ(Win32::Headless::QueuedMessages(), 0u);
    // A width of 520 differs from the known 500, so this is a real change made by the user; it
    // goes through the queue instead of being sent.
    Win32::Feed::Size(m_window, 520, 400, Win32::SIZE_RESTORED);
    EXPECT_EQ(Win32::Headless::QueuedMessages(), 1u);
  }

  TEST_F(WindowLayerTest, FullScreenCoversTheDisplayAndLeavingItBringsTheWindowBack)
  {
    Win32::Headless::SetScreenSize(1280, 1024);
    ASSERT_TRUE(Win32::SetWindowFullscreen(m_window, Win32::TRUE));
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, Win32::WM_SIZE);
    // Full screen has no frame, so the client area equals the whole display.
    EXPECT_EQ(Win32::LOWORD(g_received[0].lParam), 1280);
    EXPECT_EQ(Win32::HIWORD(g_received[0].lParam), 1024);
    EXPECT_TRUE(Win32::Headless::FindWindow(m_window)->fullscreen);
    ASSERT_TRUE(Win32::SetWindowFullscreen(m_window, Win32::TRUE));
    EXPECT_EQ(g_received.size(), 1u);  // already there: no size change
    ASSERT_TRUE(Win32::SetWindowFullscreen(m_window, Win32::FALSE));
    ASSERT_EQ(g_received.size(), 2u);
    // Back to the client size from SetUp, which the window had to remember while it was full
    // screen.
    EXPECT_EQ(Win32::LOWORD(g_received[1].lParam), 400);
    EXPECT_EQ(Win32::HIWORD(g_received[1].lParam), 300);
    EXPECT_FALSE(Win32::Headless::FindWindow(m_window)->fullscreen);
    // Window 0 does not exist, so the call fails instead of reporting success.
    EXPECT_FALSE(Win32::SetWindowFullscreen(0, Win32::TRUE));
  }

  TEST_F(WindowLayerTest, TheUserSlotHoldsAWholePointer)
  {
    // Static, so the address stays valid; only its value matters, and nothing reads through it.
    static int target = 0;
    const auto value = reinterpret_cast<Win32::LONG_PTR>(&target);
    // A 32-bit slot would cut the top half off a 64-bit pointer.
    static_assert(sizeof(Win32::LONG_PTR) == sizeof(void*));
    Win32::SetWindowLongPtrA(m_window, 0, value);
    EXPECT_EQ(Win32::GetWindowLongPtrA(m_window, 0), value);
    // The setter returns the value it replaces, here the style given at creation. The style is
    // kept apart from slot 0, which the next check finds unchanged.
    EXPECT_EQ(Win32::SetWindowLongPtrA(m_window, Win32::GWL_STYLE, static_cast<Win32::LONG_PTR>(Win32::WS_POPUP)),
              static_cast<Win32::LONG_PTR>(Win32::WS_OVERLAPPEDWINDOW));
    EXPECT_EQ(Win32::GetWindowLongPtrA(m_window, 0), value);
  }

  TEST_F(WindowLayerTest, ClassesAndWindowsThatCannotBeMadeSayWhy)
  {
    Win32::WNDCLASSEXA again{};
    again.lpfnWndProc = &Procedure;
    again.lpszClassName = "TestClass";
    // SetUp has already registered this name. Each refusal returns 0 or false and leaves its
    // reason in GetLastError, which is read before another call can replace it.
    EXPECT_EQ(Win32::RegisterClassExA(&again), 0);
    EXPECT_EQ(Win32::GetLastError(), Win32::ERROR_CLASS_ALREADY_EXISTS);
    EXPECT_EQ(Win32::CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 10, 10, 0, 0, 0, nullptr), 0u);
    EXPECT_EQ(Win32::GetLastError(), Win32::ERROR_CANNOT_FIND_WND_CLASS);
    EXPECT_TRUE(Win32::UnregisterClassA("TestClass", 0));
    // The first call removed the class, so the second finds nothing to remove.
    EXPECT_FALSE(Win32::UnregisterClassA("TestClass", 0));
    EXPECT_EQ(Win32::GetLastError(), Win32::ERROR_CLASS_DOES_NOT_EXIST);
  }

  TEST_F(WindowLayerTest, TheQuitMessageBelongsToNoWindowAndReachesNoProcedure)
  {
    Win32::PostQuitMessage(3);
    Win32::MSG message{};
    // PM_NOREMOVE only copies the message, so it is still in the queue for the next check and for
    // the PM_REMOVE call after it.
    ASSERT_TRUE(Win32::PeekMessageA(&message, 0, 0, 0, Win32::PM_NOREMOVE));
    EXPECT_EQ(Win32::Headless::QueuedMessages(), 1u);
    ASSERT_TRUE(Win32::PeekMessageA(&message, 0, 0, 0, Win32::PM_REMOVE));
    EXPECT_EQ(message.message, Win32::WM_QUIT);
    EXPECT_EQ(message.hwnd, 0u);
    // The exit code passed to PostQuitMessage travels in wParam.
    EXPECT_EQ(message.wParam, 3u);
    // With no window to go to, dispatching does nothing and returns 0; a main loop has to spot
    // WM_QUIT itself.
    EXPECT_EQ(Win32::DispatchMessageA(&message), 0);
    EXPECT_TRUE(g_received.empty());
    EXPECT_FALSE(Win32::PeekMessageA(&message, 0, 0, 0, Win32::PM_REMOVE));
  }

  // One key stroke fed in and the single message expected from it. The stroke's values are, in
  // order, key, down, repeat, Alt, Ctrl and extended.
  struct StrokeCase
  {
    const char* what;
    Win32::Feed::KeyStroke stroke;
    Win32::UINT message;
    Win32::LPARAM bits;  // bits 24 to 31
  };

  TEST_F(WindowLayerTest, KeyStrokesBecomeTheMessagesWindowsPostsWithTheirLParamBits)
  {
    using Win32::Feed::KeyStroke;
    const Win32::LPARAM ext = Win32::KF_EXTENDED_BIT, alt = Win32::KF_ALTDOWN_BIT, rep = Win32::KF_REPEAT_BIT,
                        up = Win32::KF_UP_BIT;
    // A release has the repeat bit as well, because that bit says the key was down before the
    // message. Alt turns a key message into its SYS form, but Ctrl held together with Alt turns it
    // back and drops the Alt bit. F10 is a SYS key even without Alt. The release of Alt itself is
    // still WM_SYSKEYUP, though its Alt bit is already clear.
    const StrokeCase cases[] = {
      {"A down", KeyStroke{'A', true}, Win32::WM_KEYDOWN, 0},
      {"A repeat", KeyStroke{'A', true, true}, Win32::WM_KEYDOWN, rep},
      {"A up", KeyStroke{'A', false}, Win32::WM_KEYUP, rep | up},
      {"Alt+A", KeyStroke{'A', true, false, true}, Win32::WM_SYSKEYDOWN, alt},
      {"Ctrl+Alt+A", KeyStroke{'A', true, false, true, true}, Win32::WM_KEYDOWN, 0},
      {"Alt alone", KeyStroke{VK::MENU, true, false, true}, Win32::WM_SYSKEYDOWN, alt},
      {"Alt up", KeyStroke{VK::MENU, false}, Win32::WM_SYSKEYUP, rep | up},
      {"F10", KeyStroke{VK::F10, true}, Win32::WM_SYSKEYDOWN, 0},
      {"right Ctrl", KeyStroke{VK::CONTROL, true, false, false, true, true}, Win32::WM_KEYDOWN, ext},
    };
    for (const StrokeCase& c : cases)
    {
      // Each case is judged on its own single message, so those of the case before must go first.
      g_received.clear();
      Win32::Feed::Key(m_window, c.stroke);
      PumpAll();
      ASSERT_EQ(g_received.size(), 1u) << c.what;
      EXPECT_EQ(g_received[0].message, c.message) << c.what;
      EXPECT_EQ(g_received[0].wParam, static_cast<Win32::WPARAM>(c.stroke.virtualKey)) << c.what;
      EXPECT_EQ(g_received[0].lParam & 0xFFFF, 1) << c.what;  // the repeat count
      // Masks off the repeat count in bits 0 to 15 and the scan code in bits 16 to 23, so that
      // only the flags are compared.
      EXPECT_EQ(g_received[0].lParam & ~Win32::LPARAM(0xFFFFFF), c.bits) << c.what;
    }
  }

  TEST_F(WindowLayerTest, GetKeyStateAnswersAsOfTheMessageBeingHandled)
  {
    // Four strokes are queued before any is handled. If the state followed the device instead of
    // the queue, Shift would already be up when X is handled.
    Win32::Feed::Key(m_window, {VK::SHIFT, true});
    Win32::Feed::Key(m_window, {'X', true});
    Win32::Feed::Key(m_window, {VK::SHIFT, false});
    Win32::Feed::Key(m_window, {'Y', true});
    // Nothing has been taken from the queue yet.
    EXPECT_EQ(Win32::GetKeyState(VK::SHIFT), 0);
    PumpAll();
    ASSERT_EQ(g_received.size(), 4u);
    // Index 1 is X, handled between the press and the release of Shift; index 3 is Y, after the
    // release. The plain SHIFT code counts as the left key, which is the one Procedure asks about.
    EXPECT_TRUE(g_received[1].shiftDown);
    EXPECT_FALSE(g_received[3].shiftDown);
    // Y was never released, so it stays down after the queue has run dry.
    EXPECT_NE(Win32::GetKeyState('Y') & 0x8000, 0);
    EXPECT_EQ(Win32::GetKeyState(VK::RSHIFT), 0);
    // Codes outside the key table read as up and must not index past its ends.
    EXPECT_EQ(Win32::GetKeyState(-1), 0);
    EXPECT_EQ(Win32::GetKeyState(4096), 0);
  }

  TEST_F(WindowLayerTest, TheAsynchronousStateKeepsAPressUntilItIsAskedFor)
  {
    // Nothing is pumped in this test: the asynchronous state follows the device at once, while
    // GetKeyState waits for the message.
    Win32::Feed::Key(m_window, {VK::F10, true});
    Win32::Feed::Key(m_window, {VK::F10, false});
    // Pressed and released before anyone asked: reported once as pressed, not as down.
    EXPECT_EQ(Win32::GetAsyncKeyState(VK::F10), 1);
    // Asking cleared the pressed bit, so the same press is not reported twice.
    EXPECT_EQ(Win32::GetAsyncKeyState(VK::F10), 0);
    Win32::Feed::Key(m_window, {VK::F5, true});
    // Only the top bit is tested, because the first answer may also carry the low bit for the new
    // press.
    EXPECT_NE(Win32::GetAsyncKeyState(VK::F5) & 0x8000, 0);
    EXPECT_NE(Win32::GetAsyncKeyState(VK::F5) & 0x8000, 0);  // still down
    EXPECT_EQ(Win32::GetAsyncKeyState(300), 0);
  }

  TEST_F(WindowLayerTest, ActivationIsPostedOnlyWhenTheStateChanges)
  {
    Win32::Feed::Activation(true);  // already active
    Win32::Feed::Activation(false);
    Win32::Feed::Activation(false);
    Win32::Feed::Activation(true);
    PumpAll();
    // The state starts as active, so of the four calls only the second and the fourth change it:
    // one message with wParam 0, then one with 1.
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[0].message, Win32::WM_ACTIVATEAPP);
    EXPECT_EQ(g_received[0].wParam, 0u);
    EXPECT_EQ(g_received[1].wParam, 1u);
  }

  TEST_F(WindowLayerTest, MouseButtonsAreKeysForGetKeyState)
  {
    // Like the keys, a button counts as down only once its message has been taken from the queue.
    Win32::Feed::MouseButton(m_window, VK::RBUTTON, true);
    PumpAll();
    EXPECT_NE(Win32::GetKeyState(VK::RBUTTON) & 0x8000, 0);
    EXPECT_EQ(Win32::GetKeyState(VK::LBUTTON), 0);
    Win32::Feed::MouseButton(m_window, VK::RBUTTON, false);
    PumpAll();
    // Exactly 0, so no toggle bit is left after the click either.
    EXPECT_EQ(Win32::GetKeyState(VK::RBUTTON), 0);
  }

  TEST(SdlKeyMapTest, SdlKeyNamesBecomeWindowsVirtualKeys)
  {
    struct Case
    {
      const char* name;
      int virtualKey;
    };
    // Letters match in either case. Left and right modifiers fold into the plain code, since
    // window messages carry SHIFT, CONTROL or MENU in wParam. Punctuation maps to the OEM code of
    // its key on a US layout. A name nobody knows gives 0, which is no key.
    const Case cases[] = {
      {"A", 'A'},           {"z", 'Z'},          {"1", '1'},          {"0", '0'},          {"Space", VK::SPACE},
      {"Return", VK::RETURN}, {"Escape", VK::ESCAPE}, {"Backspace", VK::BACK}, {"Tab", VK::TAB},
      {"Left Shift", VK::SHIFT}, {"Right Shift", VK::SHIFT}, {"Left Ctrl", VK::CONTROL}, {"Right Alt", VK::MENU},
      {"CapsLock", VK::CAPITAL}, {"PageUp", VK::PRIOR}, {"PageDown", VK::NEXT}, {"End", VK::END},
      {"Home", VK::HOME},   {"Left", VK::LEFT},  {"Up", VK::UP},      {"Right", VK::RIGHT}, {"Down", VK::DOWN},
      {"Insert", VK::INSERT}, {"Delete", VK::DELETE}, {"F1", VK::F1},  {"F4", VK::F4},      {"F12", VK::F12},
      {";", VK::OEM_1},     {"=", VK::OEM_PLUS}, {",", VK::OEM_COMMA}, {"-", VK::OEM_MINUS}, {".", VK::OEM_PERIOD},
      {"/", VK::OEM_2},     {"`", VK::OEM_3},    {"[", VK::OEM_4},    {"\\", VK::OEM_5},    {"]", VK::OEM_6},
      {"'", VK::OEM_7},     {"Keypad 5", VK::NUMPAD5}, {"Left GUI", VK::LWIN}, {"No Such Key", 0},
    };
    for (const Case& c : cases)
      EXPECT_EQ(Win32::VirtualKeyFromSdlKeyName(c.name), c.virtualKey) << c.name;
    // Null is treated like an unknown name.
    EXPECT_EQ(Win32::VirtualKeyFromSdlKeyName(nullptr), 0);
  }
}
