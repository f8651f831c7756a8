// The script debugger steps from the game window's keys: the window layer's asynchronous key
// state is the key source the window system plugs in.
#include <gtest/gtest.h>

#include "Platform/Window/Window.h"
#include "Platform/Window/WindowFeed.h"
#include "Scripting/DebuggerKeys.h"

namespace
{
  namespace Win32 = Platform::Win32;

  Win32::LRESULT Ignore(Win32::HWND, Win32::UINT, Win32::WPARAM, Win32::LPARAM) { return 0; }

  TEST(DebuggerWindowKeysTest, AStepKeyPressedInTheWindowIsTakenOnce)
  {
    Win32::UseHeadlessWindows();
    Win32::WNDCLASSEXA windowClass{};
    windowClass.lpfnWndProc = &Ignore;
    windowClass.lpszClassName = "DebuggerKeys";
    ASSERT_NE(Win32::RegisterClassExA(&windowClass), 0);
    const Win32::HWND window =
      Win32::CreateWindowExA(0, "DebuggerKeys", "", Win32::WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 0, nullptr);
    ASSERT_NE(window, 0u);

    Glimmerfen::Python::GameDebugKeys keys;
    keys.SetWindowKeyState(&Win32::GetAsyncKeyState);
    EXPECT_TRUE(keys.CanPress());
    // The game loop stands still while a script is stopped: nothing pumps the queue.
    Win32::Feed::Key(window, {Win32::VK::F10, true});
    Win32::Feed::Key(window, {Win32::VK::F10, false});
    EXPECT_TRUE(keys.IsPressed(Glimmerfen::Python::kDebugKeyStepOver));
    EXPECT_FALSE(keys.IsPressed(Glimmerfen::Python::kDebugKeyStepOver));
    EXPECT_FALSE(keys.IsPressed(Glimmerfen::Python::kDebugKeyRun));
    Win32::UseHeadlessWindows();
  }
}
