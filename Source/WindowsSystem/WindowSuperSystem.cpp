/*
 * Runs the game window from creation to shutdown and turns its messages into engine calls.
 * Start-up creates the window and stores this object in it; from then on WindowProc forwards
 * messages to HandleWindowMessage. Each frame vUpdate empties the queue, and the handlers run
 * inside that call. They record size changes in the configuration, send resize events to the
 * core's dispatcher and pass keys to the keyboard table. They reach the configuration's components
 * through the Live accessors, because the configuration object can die before this system.
 */
#include "WindowsSystem/WindowSuperSystem.h"

#include "Core/Core.h"
#include "Core/EventDispatcher.h"
#include "Core/FullscreenSwitch.h"
#include "Core/GameObjectComposition.h"
#include "Core/GameSound.h"
#include "Core/GraphicsConfig.h"
#include "Core/WindowConfig.h"
#include "Platform/ErrorBox.h"
#include "Scripting/ScriptDebugger.h"
#include "Utilities/Allocator.h"
#include "WindowsSystem/KeyCode.h"
#include "WindowsSystem/KeyboardState.h"
#include "WindowsSystem/WindowEvents.h"

namespace Glimmerfen
{
  namespace Win32 = Platform::Win32;

  namespace
  {
    constexpr const char* kClassName = "GlimmerfenWindow";
    constexpr unsigned short kIconResource = 101;
    constexpr int kSmallestSize = 100;  // a size message at or below this changes nothing

    // What a missing WindowConfig would have held.
    constexpr const char* kDefaultTitle = "Uninitialized!";
    constexpr int kDefaultWidth = 800;
    constexpr int kDefaultHeight = 600;

    void EndGame()
    {
      if (Core* core = Core::Get())
        core->EndGame();
    }
  }

  WindowSuperSystem::WindowSuperSystem()
  {
    SetName("WindowsSuperSystem");
    SetMeta(Glimmerfen::GetMeta<WindowSuperSystem>());
    // ShowCursor keeps a counter, not a flag, so this call must be balanced by exactly one in the
    // destructor.
    Win32::ShowCursor(Win32::FALSE);
  }

  WindowSuperSystem::~WindowSuperSystem()
  {
    // Clear the slot while the object is still whole, so that later messages go to DefWindowProcA
    // instead of a destroyed system. The comparison leaves the slot alone if it holds something
    // else.
    if (m_hwnd && Win32::GetWindowLongPtrA(m_hwnd, 0) == reinterpret_cast<Win32::LONG_PTR>(this))
      Win32::SetWindowLongPtrA(m_hwnd, 0, 0);
    GF_DELETE(m_keyboardState);
    Win32::ShowCursor(Win32::TRUE);
  }

  bool WindowSuperSystem::RegisterWindowClass(unsigned short iconResource, Win32::HINSTANCE instance)
  {
    Win32::WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = Win32::CS_OWNDC | Win32::CS_DBLCLKS | Win32::CS_HREDRAW | Win32::CS_VREDRAW;
    windowClass.lpfnWndProc = &WindowSuperSystem::WindowProc;
    windowClass.cbClsExtra = 4;
    windowClass.cbWndExtra = 4;
    windowClass.hInstance = instance;
    windowClass.hIcon = Win32::LoadIconA(instance, iconResource);
    windowClass.hIconSm = Win32::LoadIconA(instance, iconResource);
    windowClass.hCursor = Win32::LoadCursorA(0, Win32::IDC_ARROW);
    windowClass.hbrBackground = Win32::GetStockObject(Win32::BLACK_BRUSH);
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kClassName;
    // RegisterClassExA returns 0 on failure, so the comparison makes true mean failure.
    return Win32::RegisterClassExA(&windowClass) == 0;
  }

  Win32::HWND WindowSuperSystem::CreateGameWindow(Win32::HINSTANCE instance, const WindowConfig* config)
  {
    const int width = config ? config->width : kDefaultWidth;
    const int height = config ? config->height : kDefaultHeight;
    const char* title = config && config->title.GetCString() ? config->title.GetCString() : kDefaultTitle;
    // The configured size is the client area, while CreateWindowExA takes the outer size.
    // AdjustWindowRect moves left and top below zero, which is why differences are passed: if the
    // frame adds 8 at the sides and bottom and 31 on top, 800 by 600 becomes (-8, -31, 808, 608),
    // a window of 816 by 639.
    Win32::RECT rect{0, 0, width, height};
    Win32::AdjustWindowRect(&rect, Win32::WS_OVERLAPPEDWINDOW, Win32::FALSE);
    return Win32::CreateWindowExA(Win32::WS_EX_APPWINDOW, kClassName, title,
                                  Win32::WS_OVERLAPPEDWINDOW | Win32::WS_VISIBLE, Win32::CW_USEDEFAULT,
                                  Win32::CW_USEDEFAULT, rect.right - rect.left, rect.bottom - rect.top, 0, 0,
                                  instance, nullptr);
  }

  void WindowSuperSystem::vStartUp(ObjectHandle configuration)
  {
    m_isReady = true;
    const Win32::HINSTANCE instance = Win32::GetModuleHandleA(nullptr);
    RegisterWindowClass(kIconResource, instance);

    m_configuration = configuration;
    Object* object = configuration.IsValid() ? configuration.Get() : nullptr;
    GameObjectComposition* composition = object ? object->AsGOC() : nullptr;
    // The lookup reports a missing component; the window then takes the defaults.
    m_windowConfig = composition ? composition->GetComponent<WindowConfig>() : nullptr;
    const Win32::HWND window = CreateGameWindow(instance, m_windowConfig);
    if (m_windowConfig)
      m_windowConfig->windowHandle = window;
    if (!window)
      GF_ERROR("Glimmerfen::WindowSuperSystem::vStartUp", "Error creating window! {%d}",
               static_cast<int>(Win32::GetLastError()));

    m_hwnd = window;
    if (window)
    {
      // From here on messages reach this system. The slot is set before ShowWindow so that the
      // size message from maximising gets to OnSize. On a first start the keyboard state and
      // graphics configuration are still null at this point, so the handlers must check them.
      Win32::SetWindowLongPtrA(window, 0, reinterpret_cast<Win32::LONG_PTR>(this));
      const bool maximise = m_windowConfig && m_windowConfig->maxSize;
      Win32::ShowWindow(window, maximise ? Win32::SW_SHOWMAXIMIZED : Win32::SW_SHOWNORMAL);
      Win32::UpdateWindow(window);
    }
    m_cursor = Win32::LoadCursorA(0, Win32::IDC_ARROW);
    if (!m_keyboardState)
      m_keyboardState = GF_NEW(KeyboardState)();
    m_graphicsConfig = composition ? composition->GetComponent<GraphicsConfig>() : nullptr;

    // A script stopped in the debugger is stepped from the window's keys.
    Python::SetDebuggerWindowKeyState(&Win32::GetAsyncKeyState);
    // Reports raised while the window is open show over it.
    if (Platform::ErrorBox* box = window ? Win32::GetWindowErrorBox() : nullptr)
    {
      // Remember the current box before replacing it, so that vShutDown can put it back.
      m_previousErrorBox = &Platform::GetErrorBox();
      Platform::SetErrorBox(box);
    }
  }

  void WindowSuperSystem::vShutDown()
  {
    // Nothing was saved if the window had no error box. Clearing the pointer keeps a second
    // shutdown from restoring the box again.
    if (m_previousErrorBox)
    {
      Platform::SetErrorBox(m_previousErrorBox);
      m_previousErrorBox = nullptr;
    }
    Python::SetDebuggerWindowKeyState(nullptr);
    Win32::UnregisterClassA(kClassName, Win32::GetModuleHandleA(nullptr));
  }

  void WindowSuperSystem::vUpdate(UpdateEvent*)
  {
    // Promote before pumping: the other way round, a key pressed in this frame would turn held
    // before the rest of the frame could see it triggered.
    if (m_keyboardState)
      m_keyboardState->PromoteTriggered();
    Win32::MSG message;
    while (Win32::PeekMessageA(&message, 0, 0, 0, Win32::PM_REMOVE))
    {
      Win32::TranslateMessage(&message);
      Win32::DispatchMessageA(&message);
      // PeekMessageA returns WM_QUIT like any other message, unlike GetMessageA, whose result
      // signals it, so it has to be tested for here.
      if (message.message == Win32::WM_QUIT)
        EndGame();
    }
  }

  // Windows calls this as a plain function without an object, so it is static and finds its system
  // through the window.
  Win32::LRESULT WindowSuperSystem::WindowProc(Win32::HWND window, Win32::UINT message, Win32::WPARAM wParam,
                                               Win32::LPARAM lParam)
  {
    auto* system = reinterpret_cast<WindowSuperSystem*>(Win32::GetWindowLongPtrA(window, 0));
    if (!system)
      return Win32::DefWindowProcA(window, message, wParam, lParam);
    return system->HandleWindowMessage(window, message, wParam, lParam);
  }

  Win32::LRESULT WindowSuperSystem::HandleWindowMessage(Win32::HWND window, Win32::UINT message, Win32::WPARAM wParam,
                                                        Win32::LPARAM lParam)
  {
    // This acts on WM_KEYDOWN and WM_KEYUP, which then still reach DefWindowProcA through the
    // default case. System keys take the separate path through OnSystemKey.
    if (m_keyboardState)
      m_keyboardState->TranslateKeyMessage(message, wParam, lParam);
    switch (message)
    {
      case Win32::WM_SIZE: OnSize(wParam, lParam); return 0;
      // Swallowing WM_SYSCHAR keeps DefWindowProcA from beeping or opening the window menu on Alt
      // combinations.
      case Win32::WM_SYSCHAR:
      case Win32::WM_TIMER:
      case Win32::WM_DEVICECHANGE: return 0;
      // Not passing this on keeps DefWindowProcA from destroying the window, so m_hwnd stays valid
      // while the game ends. EndGame runs here and again when the pump takes out WM_QUIT.
      case Win32::WM_CLOSE:
        Win32::PostQuitMessage(0);
        EndGame();
        return 0;
      case Win32::WM_QUIT: EndGame(); return 0;
      case Win32::WM_DESTROY: Win32::PostQuitMessage(0); return 0;
      case Win32::WM_ACTIVATEAPP: OnActivateApp(wParam != 0); return 0;
      case Win32::WM_SYSKEYDOWN: OnSystemKey(wParam, lParam, true); return 0;
      case Win32::WM_SYSKEYUP: OnSystemKey(wParam, lParam, false); return 0;
      case Win32::WM_MOUSEMOVE: Win32::SetCursor(m_cursor); return 0;
      case Win32::WM_ENTERSIZEMOVE: Win32::SetTimer(window, 1, 0, nullptr); return 0;
      case Win32::WM_EXITSIZEMOVE: Win32::KillTimer(window, 1); return 0;
      default: return Win32::DefWindowProcA(window, message, wParam, lParam);
    }
  }

  void WindowSuperSystem::OnSize(Win32::WPARAM kind, Win32::LPARAM lParam)
  {
    // The low 16 bits hold the width and the next 16 the height: 0x02D00500 gives 0x0500 = 1280 by
    // 0x02D0 = 720.
    const int width = Win32::LOWORD(lParam);
    const int height = Win32::HIWORD(lParam);
    // Minimising reports 0 by 0 and is dropped here, so the configuration keeps the last usable
    // size. One small side is enough: 1280 by 100 is ignored, 1280 by 101 is taken.
    if (!m_isReady || width <= kSmallestSize || height <= kSmallestSize)
      return;
    // The resize event below goes out even when the configuration is gone.
    if (WindowConfig* config = LiveWindowConfig())
    {
      config->width = width;
      config->height = height;
      config->maxSize = kind == Win32::SIZE_MAXIMIZED;
    }
    WindowEvent event;
    event.m_size = Vector3(static_cast<float>(width), static_cast<float>(height), 0.0f);
    event.m_fullscreen = false;
    if (Core* core = Core::Get())
      if (EventDispatcher* dispatcher = core->GetDispatcher())
        dispatcher->Dispatch("HW_WindowResize", &event, 0.0f);
  }

  void WindowSuperSystem::OnActivateApp(bool active)
  {
    if (Core* core = Core::Get())
      core->SetApplicationActive(active);
    PlaySoundDirect(active ? "UnPauseAllGameSound" : "PauseAllGameSound");
    // A windowed game needs only the active flag and the sound change; the rest is for full
    // screen.
    const GraphicsConfig* graphics = LiveGraphicsConfig();
    if (!graphics || !graphics->fullscreen)
      return;
    // Activation can come during start-up, before the graphics system has a swap chain.
    FullscreenSwitch* fullscreen = FullscreenSwitch::Get();
    if (active)
    {
      if (fullscreen)
        fullscreen->SetFullscreenState(true);
      return;
    }
    // Leave full screen first, then minimise without activating, so that the application the user
    // switched to keeps the focus.
    if (fullscreen)
      fullscreen->SetFullscreenState(false);
    Win32::ShowWindow(m_hwnd, Win32::SW_SHOWMINNOACTIVE);
  }

  void WindowSuperSystem::OnSystemKey(Win32::WPARAM virtualKey, Win32::LPARAM lParam, bool down)
  {
    const int state = down ? KeyTriggered : KeyReleased;
    // Returning 0 for system keys stops Windows from handling Alt+F4 itself, so it is done here.
    // System key messages can also arrive without Alt when no window has the focus, hence the test
    // of the Alt bit.
    if (virtualKey == static_cast<Win32::WPARAM>(Win32::VK::F4) && down)
    {
      if (lParam & Win32::KF_ALTDOWN_BIT)
        Quit();
      return;
    }
    if (!m_keyboardState)
      return;
    // Alt pressed alone, and F10 even without Alt, arrive as system keys, so TranslateKeyMessage
    // does not see those presses.
    if (virtualKey == static_cast<Win32::WPARAM>(Win32::VK::MENU))
      m_keyboardState->SendKeyEvent(Keys::Alt, state);
    else if (virtualKey == static_cast<Win32::WPARAM>(Win32::VK::F10))
      m_keyboardState->SendKeyEvent(Keys::F10, state);
    else
      m_keyboardState->SendKeyEvent(static_cast<unsigned>(virtualKey), state);
  }

  void WindowSuperSystem::Quit()
  {
    EndGame();
    Win32::PostQuitMessage(0);
  }

  // Size messages are ignored while the style changes. m_isReady is set again before SetWindowPos
  // so that OnSize records and announces the size that call produces. A mode outside 0 to 2
  // changes neither style nor size.
  void WindowSuperSystem::SetDisplayMode(int mode, int width, int height)
  {
    Win32::RECT rect{0, 0, width, height};
    int x = 0;
    int y = 0;
    if (mode == 0)
    {
      m_isReady = false;
      Win32::SetWindowLongPtrA(m_hwnd, Win32::GWL_STYLE, static_cast<Win32::LONG_PTR>(Win32::WS_OVERLAPPEDWINDOW));
      // Grow the rectangle by the frame so that the client area gets the requested size; the
      // borderless style has no frame and uses it unchanged.
      Win32::AdjustWindowRect(&rect, Win32::WS_OVERLAPPEDWINDOW, Win32::FALSE);
      x = y = 100;
    }
    else if (mode == 1 || mode == 2)
    {
      m_isReady = false;
      Win32::SetWindowLongPtrA(m_hwnd, Win32::GWL_STYLE, static_cast<Win32::LONG_PTR>(Win32::WS_POPUP));
    }
    if (mode >= 0 && mode <= 2)
    {
      m_isReady = true;
      // SWP_FRAMECHANGED is needed because Windows caches the frame and applies a new style to it
      // only on this flag.
      Win32::SetWindowPos(m_hwnd, 0, x, y, rect.right - rect.left, rect.bottom - rect.top,
                          Win32::SWP_NOSENDCHANGING | Win32::SWP_NOCOPYBITS | Win32::SWP_FRAMECHANGED |
                            Win32::SWP_NOZORDER);
    }
    // Neither style set above includes WS_VISIBLE, so the window has to be shown again.
    Win32::ShowWindow(m_hwnd, Win32::SW_SHOWNORMAL);
    Win32::UpdateWindow(m_hwnd);
  }

  // The component pointers are not cleared when the configuration object dies, so its handle
  // decides whether they may be used.
  WindowConfig* WindowSuperSystem::LiveWindowConfig() const
  {
    return m_configuration.IsValid() ? m_windowConfig : nullptr;
  }

  GraphicsConfig* WindowSuperSystem::LiveGraphicsConfig() const
  {
    return m_configuration.IsValid() ? m_graphicsConfig : nullptr;
  }
}
