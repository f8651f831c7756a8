#pragma once
// The window services the engine takes from Win32, under Win32's names and with its numbers: the
// window class, one window with its styles and frame, a pointer-sized user slot, the message
// queue with key messages in virtual-key codes, timers, the key state tables and the cursor.
//
// The queue, the windows' records and the key tables live here; a back-end only makes the native
// window and reports what the devices did (WindowFeed.h). The real back-end runs on SDL2; the
// headless one, active until another is chosen, keeps records that tests read (WindowHeadless.h).
//
// As on Windows, the moves and resizes the engine asks for (SetWindowPos, ShowWindow) call the
// window procedure with WM_SIZE before they return; the device's later report of the same size
// is dropped.
#include <cstdint>

namespace Platform
{
  class ErrorBox;

  namespace Win32
  {
    using HWND = uint32_t;  // a small window id (SDL's window id in the real back-end); 0 is none
    using HINSTANCE = uintptr_t;
    using HICON = uintptr_t;
    using HCURSOR = uintptr_t;
    using HBRUSH = uintptr_t;
    using ATOM = uint16_t;
    using UINT = uint32_t;
    using DWORD = uint32_t;
    using LONG = int32_t;
    using BOOL = int;
    using WPARAM = uintptr_t;
    using LPARAM = intptr_t;
    using LRESULT = intptr_t;
    using LONG_PTR = intptr_t;
    using UINT_PTR = uintptr_t;
    using SHORT = int16_t;
    using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

    constexpr BOOL TRUE = 1;
    constexpr BOOL FALSE = 0;

    struct RECT
    {
      LONG left, top, right, bottom;
    };

    struct MSG
    {
      HWND hwnd;
      UINT message;
      WPARAM wParam;
      LPARAM lParam;
      DWORD time;
    };

    struct WNDCLASSEXA
    {
      UINT cbSize;
      UINT style;
      WNDPROC lpfnWndProc;
      int cbClsExtra;
      int cbWndExtra;
      HINSTANCE hInstance;
      HICON hIcon;
      HCURSOR hCursor;
      HBRUSH hbrBackground;
      const char* lpszMenuName;
      const char* lpszClassName;
      HICON hIconSm;
    };

    // Messages.
    constexpr UINT WM_DESTROY = 0x0002;
    constexpr UINT WM_SIZE = 0x0005;
    constexpr UINT WM_CLOSE = 0x0010;
    constexpr UINT WM_QUIT = 0x0012;
    constexpr UINT WM_ACTIVATEAPP = 0x001C;
    constexpr UINT WM_KEYDOWN = 0x0100;
    constexpr UINT WM_KEYUP = 0x0101;
    constexpr UINT WM_SYSKEYDOWN = 0x0104;
    constexpr UINT WM_SYSKEYUP = 0x0105;
    constexpr UINT WM_SYSCHAR = 0x0106;
    constexpr UINT WM_TIMER = 0x0113;
    constexpr UINT WM_MOUSEMOVE = 0x0200;
    constexpr UINT WM_LBUTTONDOWN = 0x0201;
    constexpr UINT WM_LBUTTONUP = 0x0202;
    constexpr UINT WM_RBUTTONDOWN = 0x0204;
    constexpr UINT WM_RBUTTONUP = 0x0205;
    constexpr UINT WM_DEVICECHANGE = 0x0219;
    constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
    constexpr UINT WM_EXITSIZEMOVE = 0x0232;

    // WM_SIZE's wParam.
    constexpr WPARAM SIZE_RESTORED = 0;
    constexpr WPARAM SIZE_MINIMIZED = 1;
    constexpr WPARAM SIZE_MAXIMIZED = 2;

    // Styles.
    constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
    constexpr DWORD WS_POPUP = 0x80000000;
    constexpr DWORD WS_VISIBLE = 0x10000000;
    constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
    constexpr UINT CS_VREDRAW = 0x0001;
    constexpr UINT CS_HREDRAW = 0x0002;
    constexpr UINT CS_DBLCLKS = 0x0008;
    constexpr UINT CS_OWNDC = 0x0020;
    constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);
    constexpr int GWL_STYLE = -16;

    // ShowWindow.
    constexpr int SW_SHOWNORMAL = 1;
    constexpr int SW_SHOWMINIMIZED = 2;
    constexpr int SW_SHOWMAXIMIZED = 3;
    constexpr int SW_SHOWMINNOACTIVE = 7;

    // SetWindowPos.
    constexpr UINT SWP_NOZORDER = 0x0004;
    constexpr UINT SWP_FRAMECHANGED = 0x0020;
    constexpr UINT SWP_NOCOPYBITS = 0x0100;
    constexpr UINT SWP_NOSENDCHANGING = 0x0400;

    constexpr UINT PM_NOREMOVE = 0x0000;
    constexpr UINT PM_REMOVE = 0x0001;

    // Resource ids and stock objects.
    constexpr uintptr_t IDC_ARROW = 32512;
    constexpr int BLACK_BRUSH = 4;

    // Last-error codes.
    constexpr DWORD ERROR_SUCCESS = 0;
    constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
    constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
    constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
    constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
    constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;

    // Virtual-key codes.
    namespace VK
    {
      constexpr int LBUTTON = 0x01, RBUTTON = 0x02;
      constexpr int BACK = 0x08, TAB = 0x09, RETURN = 0x0D;
      constexpr int SHIFT = 0x10, CONTROL = 0x11, MENU = 0x12, CAPITAL = 0x14, ESCAPE = 0x1B;
      constexpr int SPACE = 0x20, PRIOR = 0x21, NEXT = 0x22, END = 0x23, HOME = 0x24;
      constexpr int LEFT = 0x25, UP = 0x26, RIGHT = 0x27, DOWN = 0x28;
      constexpr int INSERT = 0x2D, DELETE = 0x2E;
      constexpr int LWIN = 0x5B, RWIN = 0x5C;
      constexpr int NUMPAD0 = 0x60, NUMPAD5 = 0x65, DIVIDE = 0x6F;
      constexpr int F1 = 0x70, F4 = 0x73, F5 = 0x74, F10 = 0x79, F11 = 0x7A, F12 = 0x7B;
      constexpr int NUMLOCK = 0x90;
      constexpr int LSHIFT = 0xA0, RSHIFT = 0xA1, LCONTROL = 0xA2, RCONTROL = 0xA3, LMENU = 0xA4, RMENU = 0xA5;
      constexpr int OEM_1 = 0xBA, OEM_PLUS = 0xBB, OEM_COMMA = 0xBC, OEM_MINUS = 0xBD, OEM_PERIOD = 0xBE;
      constexpr int OEM_2 = 0xBF, OEM_3 = 0xC0, OEM_4 = 0xDB, OEM_5 = 0xDC, OEM_6 = 0xDD, OEM_7 = 0xDE;
    }

    // Key-message lParam bits.
    constexpr LPARAM KF_EXTENDED_BIT = LPARAM(1) << 24;  // the right-hand Ctrl or Alt
    constexpr LPARAM KF_ALTDOWN_BIT = LPARAM(1) << 29;   // Alt held (system key messages)
    constexpr LPARAM KF_REPEAT_BIT = LPARAM(1) << 30;    // the key was already down
    constexpr LPARAM KF_UP_BIT = LPARAM(1) << 31;        // the key is being released

    inline constexpr uint16_t LOWORD(LPARAM value) { return static_cast<uint16_t>(value & 0xFFFF); }
    inline constexpr uint16_t HIWORD(LPARAM value) { return static_cast<uint16_t>((value >> 16) & 0xFFFF); }
    inline constexpr LPARAM MAKELPARAM(unsigned low, unsigned high)
    {
      return static_cast<LPARAM>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
    }

    HINSTANCE GetModuleHandleA(const char* moduleName);
    HICON LoadIconA(HINSTANCE instance, uintptr_t resourceId);
    HCURSOR LoadCursorA(HINSTANCE instance, uintptr_t cursorId);
    HBRUSH GetStockObject(int object);

    // 0 on failure (GetLastError tells why).
    ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
    BOOL UnregisterClassA(const char* className, HINSTANCE instance);

    // Grows a client rectangle to the window rectangle of the style: the framed window adds a
    // title bar and borders of our own frame model, the popup nothing.
    BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
    HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y,
                         int width, int height, HWND parent, uintptr_t menu, HINSTANCE instance, void* param);
    DWORD GetLastError();

    // Index 0 is the window's user slot (a pointer fits); GWL_STYLE the style. Return the value
    // before the call.
    LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
    LONG_PTR GetWindowLongPtrA(HWND window, int index);

    BOOL ShowWindow(HWND window, int command);
    BOOL UpdateWindow(HWND window);
    BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
    BOOL GetClientRect(HWND window, RECT* rect);
    // What a swap chain's SetFullscreenState does to its window: full screen covers the whole
    // display without a frame, and leaving it brings back the window as it was. Like the moves
    // above, the size change reaches the window procedure as WM_SIZE before the call returns.
    BOOL SetWindowFullscreen(HWND window, BOOL fullscreen);

    HCURSOR SetCursor(HCURSOR cursor);
    // The display counter: the cursor shows while it is 0 or more. Returns the new count.
    int ShowCursor(BOOL show);

    BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
    BOOL TranslateMessage(const MSG* message);
    LRESULT DispatchMessageA(const MSG* message);
    LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Calls the window's procedure now.
    LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void PostQuitMessage(int exitCode);

    UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, void* callback);
    BOOL KillTimer(HWND window, UINT_PTR id);

    // The key's state as of the message being handled: high bit set while down.
    SHORT GetKeyState(int virtualKey);
    // Down now or pressed since the last ask (the device is read first, so it also answers while
    // the game loop stands still).
    SHORT GetAsyncKeyState(int virtualKey);

    // Back-ends. The headless one serves until another is chosen.
    // True when a display server is named in the environment (X11 or Wayland).
    bool DisplayAvailable();
    // Switches to SDL2 windows; false (and the headless back-end stays) when SDL's video cannot
    // start. Forgets every class, window and message of the back-end before.
    bool UseSdlWindows();
    // Back to a fresh headless back-end.
    void UseHeadlessWindows();
    // The native error box that belongs with the windows (SDL's message box on a display);
    // null when reports should go on as they do without a window.
    ErrorBox* GetWindowErrorBox();
  }
}
