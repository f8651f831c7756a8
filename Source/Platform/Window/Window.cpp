/*
 * Models the Win32 window calls over one shared state: classes, windows, a message queue, key
 * tables and a journal of calls, with a replaceable back-end for the native side. Calls from the
 * program look up the handle, change the record, tell the back-end and, on a size change, run the
 * window procedure directly. The Feed functions bring events in from the other side, mostly as
 * queued messages, which PeekMessageA takes out and DispatchMessageA hands to the procedure. A
 * class must be registered before a window of it can be created, and changing the back-end empties
 * the state.
 */
#include "Platform/Window/Window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Window/WindowBackend.h"
#include "Platform/Window/WindowFeed.h"
#include "Platform/Window/WindowHeadless.h"

namespace Platform
{
  namespace Win32
  {
    namespace
    {
      // Our own frame model: the framed window's title bar and borders.
      constexpr int kFrameSide = 8;
      constexpr int kFrameTop = 31;
      constexpr int kFrameBottom = 8;
      constexpr HINSTANCE kModule = 0x400000;
      constexpr HCURSOR kArrowCursor = IDC_ARROW;
      // The top bit of a SHORT, so the answer for a held key is negative.
      constexpr SHORT kDown = static_cast<SHORT>(0x8000);

      // The record is what Headless::FindWindow shows; the rest is bookkeeping for the calls here.
      struct Window
      {
        Headless::WindowRecord record;
        WNDPROC procedure = nullptr;
        LONG_PTR userSlot = 0;
        // The client size the window was last told of, used to drop repeated WM_SIZE messages. No
        // real size equals -1.
        int lastReportedWidth = -1;
        int lastReportedHeight = -1;
      };

      struct State
      {
        std::unique_ptr<WindowBackend> backend = CreateHeadlessWindowBackend();
        std::map<std::string, WNDCLASSEXA> classes;
        std::map<std::string, std::string> classNames;  // keeps the name text the record points at
        // Map entries stay in place when others are added, so a Window pointer stays good while a
        // procedure creates further windows.
        std::map<HWND, Window> windows;
        std::deque<MSG> queue;
        std::vector<std::string> calls;
        DWORD lastError = ERROR_SUCCESS;
        // As of the last message taken from the queue; asyncDown below follows the device events
        // at once.
        SHORT keyState[256] = {};
        bool asyncDown[256] = {};
        // Set by a press and cleared when GetAsyncKeyState reports it, so a short tap between two
        // calls is not lost.
        bool asyncPressed[256] = {};
        bool active = true;
        int cursorCount = 0;
        HCURSOR cursor = 0;
        int screenWidth = 1920;
        int screenHeight = 1080;
        bool failNextCreation = false;
        // Counts posted messages to give each a rising time; it is not a clock.
        DWORD ticks = 0;
      };

      State& S()
      {
        static State state;
        return state;
      }

      // A style without WS_POPUP counts as framed, whatever other bits it has.
      bool Framed(DWORD style) { return (style & WS_POPUP) == 0; }

      // The format may use up to five long values, as %ld or %lx; values it does not name are
      // ignored. Text beyond 159 characters is cut.
      void Journal(const char* format, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0)
      {
        char text[160];
        std::snprintf(text, sizeof(text), format, a, b, c, d, e);
        S().calls.emplace_back(text);
      }

      Window* Find(HWND window)
      {
        auto it = S().windows.find(window);
        return it == S().windows.end() ? nullptr : &it->second;
      }

      // Adjusting an empty rectangle yields the frame alone, 16 by 39 when framed, so a window of
      // 816x639 has a client area of 800x600. A window smaller than its frame gets 0, not a
      // negative size.
      void ClientFromWindow(Window& w)
      {
        RECT frame{0, 0, 0, 0};
        AdjustWindowRect(&frame, w.record.style, FALSE);
        w.record.clientWidth = w.record.width - (frame.right - frame.left);
        w.record.clientHeight = w.record.height - (frame.bottom - frame.top);
        if (w.record.clientWidth < 0)
          w.record.clientWidth = 0;
        if (w.record.clientHeight < 0)
          w.record.clientHeight = 0;
      }

      // The inverse of ClientFromWindow, for sizes that arrive as client sizes: 800x600 framed
      // gives 816x639.
      void WindowFromClient(Window& w)
      {
        RECT rect{0, 0, w.record.clientWidth, w.record.clientHeight};
        AdjustWindowRect(&rect, w.record.style, FALSE);
        w.record.width = rect.right - rect.left;
        w.record.height = rect.bottom - rect.top;
      }

      // WM_SIZE now, as Windows sends it from inside the call that changed the size.
      void SendSize(HWND window, Window& w, WPARAM kind)
      {
        // Noted before the send, because the procedure may call back into these functions and they
        // compare against it.
        w.lastReportedWidth = w.record.clientWidth;
        w.lastReportedHeight = w.record.clientHeight;
        SendMessageA(window, WM_SIZE, kind, MAKELPARAM(w.record.clientWidth, w.record.clientHeight));
      }

      void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
      {
        S().queue.push_back(MSG{window, message, wParam, lParam, ++S().ticks});
      }

      // The left- or right-hand code behind a generic modifier.
      int SidedKey(int virtualKey, LPARAM lParam)
      {
        // The extended bit means the right hand for all three modifiers, Shift included, because
        // Feed::Key sets it that way.
        const bool right = (lParam & KF_EXTENDED_BIT) != 0;
        switch (virtualKey)
        {
          case VK::SHIFT: return right ? VK::RSHIFT : VK::LSHIFT;
          case VK::CONTROL: return right ? VK::RCONTROL : VK::LCONTROL;
          case VK::MENU: return right ? VK::RMENU : VK::LMENU;
          default: return -1;
        }
      }

      // GetKeyState answers as of the message being handled, so the table moves when a key
      // message leaves the queue. A generic modifier is down while either hand's key is.
      void TrackKeyState(const MSG& message)
      {
        SHORT* table = S().keyState;
        bool down;
        // Masked to 0..255, so it can index the table.
        int key = static_cast<int>(message.wParam & 0xFF);
        switch (message.message)
        {
          case WM_KEYDOWN:
          case WM_SYSKEYDOWN: down = true; break;
          case WM_KEYUP:
          case WM_SYSKEYUP: down = false; break;
          case WM_LBUTTONDOWN: down = true, key = VK::LBUTTON; break;
          case WM_LBUTTONUP: down = false, key = VK::LBUTTON; break;
          case WM_RBUTTONDOWN: down = true, key = VK::RBUTTON; break;
          case WM_RBUTTONUP: down = false, key = VK::RBUTTON; break;
          default: return;
        }
        const int sided = SidedKey(key, message.lParam);
        if (sided >= 0)
        {
          table[sided] = down ? kDown : 0;
          // Each right-hand code is the left one plus 1. With both Shift keys held, releasing one
          // clears its own entry while the generic Shift stays down.
          const int left = key == VK::SHIFT ? VK::LSHIFT : key == VK::CONTROL ? VK::LCONTROL : VK::LMENU;
          table[key] = (table[left] | table[left + 1]) & kDown ? kDown : 0;
        }
        else
          table[key] = down ? kDown : 0;
      }

      // Releasing a key leaves its pressed mark for the next GetAsyncKeyState.
      void SetAsync(int key, bool down)
      {
        if (key < 0 || key > 255)
          return;
        S().asyncDown[key] = down;
        if (down)
          S().asyncPressed[key] = true;
      }
    }

    HINSTANCE GetModuleHandleA(const char*) { return kModule; }
    HICON LoadIconA(HINSTANCE, uintptr_t resourceId) { return resourceId; }
    HCURSOR LoadCursorA(HINSTANCE, uintptr_t cursorId) { return cursorId == IDC_ARROW ? kArrowCursor : 0; }
    // Adding 1 keeps stock object 0 from looking like a null handle.
    HBRUSH GetStockObject(int object) { return static_cast<HBRUSH>(object) + 1; }

    // Fails on a missing name or procedure and on a name already registered; the return value is
    // then 0.
    ATOM RegisterClassExA(const WNDCLASSEXA* windowClass)
    {
      if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc)
      {
        S().lastError = ERROR_CANNOT_FIND_WND_CLASS;
        return 0;
      }
      const std::string name = windowClass->lpszClassName;
      if (S().classes.count(name))
      {
        S().lastError = ERROR_CLASS_ALREADY_EXISTS;
        return 0;
      }
      S().classNames[name] = name;
      WNDCLASSEXA copy = *windowClass;
      // The stored class must not point into the caller's memory, so it uses the text kept in
      // classNames, whose entries do not move when others are added.
      copy.lpszClassName = S().classNames[name].c_str();
      // Cleared because the text it points at is the caller's and is not copied.
      copy.lpszMenuName = nullptr;
      S().classes[name] = copy;
      return static_cast<ATOM>(0xC000 + S().classes.size());
    }

    BOOL UnregisterClassA(const char* className, HINSTANCE)
    {
      S().calls.push_back(std::string("UnregisterClassA ") + (className ? className : ""));
      // Windows already created from the class keep working, since each holds its own copy of the
      // procedure pointer.
      if (!className || !S().classes.erase(className))
      {
        S().lastError = ERROR_CLASS_DOES_NOT_EXIST;
        return FALSE;
      }
      return TRUE;
    }

    // Grows a client rectangle to the window around it: {0, 0, 800, 600} becomes {-8, -31, 808,
    // 608} when framed and stays as it is for a popup.
    BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL)
    {
      if (!rect)
        return FALSE;
      if (Framed(style))
      {
        rect->left -= kFrameSide;
        rect->right += kFrameSide;
        rect->top -= kFrameTop;
        rect->bottom += kFrameBottom;
      }
      return TRUE;
    }

    HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y,
                         int width, int height, HWND, uintptr_t, HINSTANCE, void*)
    {
      auto cls = className ? S().classes.find(className) : S().classes.end();
      if (cls == S().classes.end())
      {
        S().lastError = ERROR_CANNOT_FIND_WND_CLASS;
        return 0;
      }
      // Works once. An unknown class returns earlier and leaves the request waiting.
      if (S().failNextCreation)
      {
        S().failNextCreation = false;
        S().lastError = ERROR_NOT_ENOUGH_MEMORY;
        return 0;
      }
      Window w;
      w.procedure = cls->second.lpfnWndProc;
      w.record.className = className;
      w.record.title = title ? title : "";
      w.record.style = style;
      w.record.exStyle = exStyle;
      w.record.x = x == CW_USEDEFAULT ? 0 : x;
      w.record.y = y == CW_USEDEFAULT ? 0 : y;
      w.record.width = width;
      w.record.height = height;
      // Must come before CreateNative, which is given the client size and not the window size.
      ClientFromWindow(w);
      const HWND id = S().backend->CreateNative(w.record.title.c_str(), w.record.clientWidth, w.record.clientHeight,
                                                Framed(style));
      if (id == 0)
      {
        S().lastError = ERROR_NOT_ENOUGH_MEMORY;
        return 0;
      }
      w.record.visible = (style & WS_VISIBLE) != 0;
      // The starting size counts as reported: creation sends no WM_SIZE, and a later Feed::Size
      // with the same size posts none.
      w.lastReportedWidth = w.record.clientWidth;
      w.lastReportedHeight = w.record.clientHeight;
      // Stored only now that the back-end has given a handle, so a failed creation leaves no entry
      // behind.
      S().windows[id] = w;
      return id;
    }

    DWORD GetLastError() { return S().lastError; }

    // Returns the previous value. That may itself be 0, so for a valid window 0 does not tell of
    // failure. Index 0 is the window's user slot.
    LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
    {
      Window* w = Find(window);
      if (!w)
      {
        S().lastError = ERROR_INVALID_WINDOW_HANDLE;
        return 0;
      }
      if (index == GWL_STYLE)
      {
        const LONG_PTR before = static_cast<LONG_PTR>(w->record.style);
        const bool wasFramed = Framed(w->record.style);
        // The visible bit stays as it was; the frame of the new style applies from the next move.
        w->record.style = static_cast<DWORD>(value) | (w->record.style & WS_VISIBLE);
        Journal("SetStyle %lx", static_cast<long>(static_cast<DWORD>(value)));
        // The back-end hears of a style change only when the frame appears or goes.
        if (wasFramed != Framed(w->record.style))
          S().backend->SetFramed(window, Framed(w->record.style));
        return before;
      }
      if (index == 0)
      {
        const LONG_PTR before = w->userSlot;
        w->userSlot = value;
        return before;
      }
      return 0;
    }

    LONG_PTR GetWindowLongPtrA(HWND window, int index)
    {
      const Window* w = Find(window);
      if (!w)
        return 0;
      if (index == GWL_STYLE)
        return static_cast<LONG_PTR>(w->record.style);
      return index == 0 ? w->userSlot : 0;
    }

    // Returns whether the window was visible before, not whether the call worked.
    BOOL ShowWindow(HWND window, int command)
    {
      Window* w = Find(window);
      Journal("ShowWindow %ld", command);
      if (!w)
        return FALSE;
      const bool wasVisible = w->record.visible;
      const int oldWidth = w->record.clientWidth;
      const int oldHeight = w->record.clientHeight;
      w->record.visible = true;
      WPARAM kind = SIZE_RESTORED;
      switch (command)
      {
        case SW_SHOWMAXIMIZED:
        {
          int width = S().screenWidth;
          int height = S().screenHeight;
          // If the back-end has no size to offer, the screen less the frame is used: 1920x1080
          // framed gives 1904x1041.
          if (!S().backend->MaximizedClientSize(window, width, height))
          {
            RECT frame{0, 0, 0, 0};
            AdjustWindowRect(&frame, w->record.style, FALSE);
            width -= frame.right - frame.left;
            height -= frame.bottom - frame.top;
          }
          w->record.maximized = true;
          w->record.minimized = false;
          w->record.clientWidth = width;
          w->record.clientHeight = height;
          kind = SIZE_MAXIMIZED;
          break;
        }
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
          w->record.minimized = true;
          w->record.clientWidth = 0;
          w->record.clientHeight = 0;
          kind = SIZE_MINIMIZED;
          break;
        default:
          if (w->record.minimized || w->record.maximized)
          {
            // Restoring brings back the size the window had before.
            w->record.minimized = w->record.maximized = false;
            RECT frame{0, 0, 0, 0};
            AdjustWindowRect(&frame, w->record.style, FALSE);
            w->record.clientWidth = w->record.width - (frame.right - frame.left);
            w->record.clientHeight = w->record.height - (frame.bottom - frame.top);
          }
          break;
      }
      // The window rectangle keeps the restored size, which SW_SHOWNORMAL brings back.
      S().backend->Show(window, command);
      // Comes after the back-end call because the procedure runs inside it and may call back.
      // Showing a window whose client size stays the same sends nothing.
      if (w->record.clientWidth != oldWidth || w->record.clientHeight != oldHeight)
        SendSize(window, *w, kind);
      return wasVisible ? TRUE : FALSE;
    }

    BOOL UpdateWindow(HWND window)
    {
      Journal("UpdateWindow");
      return Find(window) ? TRUE : FALSE;
    }

    BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags)
    {
      Journal("SetWindowPos %ld %ld %ld %ld %lx", x, y, width, height, static_cast<long>(flags));
      Window* w = Find(window);
      if (!w)
      {
        S().lastError = ERROR_INVALID_WINDOW_HANDLE;
        return FALSE;
      }
      w->record.x = x;
      w->record.y = y;
      w->record.width = width;
      w->record.height = height;
      // Placing a window ends its maximized or minimized state, and the rectangle given becomes
      // the one to restore.
      w->record.maximized = w->record.minimized = false;
      ClientFromWindow(*w);
      S().backend->Place(window, x, y, w->record.clientWidth, w->record.clientHeight);
      // Sent even when the size did not change, unlike in ShowWindow.
      SendSize(window, *w, SIZE_RESTORED);
      return TRUE;
    }

    BOOL SetWindowFullscreen(HWND window, BOOL fullscreen)
    {
      Journal("SetWindowFullscreen %ld", fullscreen ? 1 : 0);
      Window* w = Find(window);
      if (!w)
      {
        S().lastError = ERROR_INVALID_WINDOW_HANDLE;
        return FALSE;
      }
      const bool full = fullscreen != 0;
      // Asking for the state it is already in succeeds without a back-end call or a message.
      if (w->record.fullscreen == full)
        return TRUE;
      // The record changes only after the back-end agrees, so a refusal leaves it as it was.
      if (!S().backend->SetFullscreen(window, full))
        return FALSE;
      w->record.fullscreen = full;
      if (full)
      {
        // The configured screen size stands unless DisplaySize puts another in its place.
        int width = S().screenWidth;
        int height = S().screenHeight;
        S().backend->DisplaySize(window, width, height);
        w->record.clientWidth = width;
        w->record.clientHeight = height;
      }
      else
        ClientFromWindow(*w);  // the window rectangle kept its windowed size
      // Compared with the last reported size, not the size before the call: if the back-end fed
      // the new size during the switch, it is not sent twice.
      if (w->record.clientWidth != w->lastReportedWidth || w->record.clientHeight != w->lastReportedHeight)
        SendSize(window, *w, SIZE_RESTORED);
      return TRUE;
    }

    BOOL GetClientRect(HWND window, RECT* rect)
    {
      const Window* w = Find(window);
      if (!w || !rect)
        return FALSE;
      *rect = RECT{0, 0, w->record.clientWidth, w->record.clientHeight};
      return TRUE;
    }

    HCURSOR SetCursor(HCURSOR cursor)
    {
      const HCURSOR before = S().cursor;
      // Setting the same cursor again stays out of the journal.
      if (cursor != before)
        Journal("SetCursor %ld", static_cast<long>(cursor));
      S().cursor = cursor;
      return before;
    }

    int ShowCursor(BOOL show)
    {
      S().cursorCount += show ? 1 : -1;
      Journal("ShowCursor %ld", S().cursorCount);
      // The cursor shows while the count is 0 or more. Two hides take it from 0 to -2, so two
      // shows are needed to see it again.
      S().backend->SetCursorVisible(S().cursorCount >= 0);
      return S().cursorCount;
    }

    BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
    {
      // Devices are read only when the queue is empty. A filter that fits none of the waiting
      // messages returns FALSE without reading them.
      if (S().queue.empty())
        S().backend->PumpDevices();
      for (auto it = S().queue.begin(); it != S().queue.end(); ++it)
      {
        // WM_QUIT is posted with window 0, so a peek for one particular window passes it by.
        const bool windowFits = window == 0 || it->hwnd == window;
        const bool rangeFits = (filterMin == 0 && filterMax == 0) || (it->message >= filterMin && it->message <= filterMax);
        if (!windowFits || !rangeFits)
          continue;
        if (message)
          *message = *it;
        if (removeFlags & PM_REMOVE)
        {
          // Copied because erasing ends the iterator, and the message is still needed for the key
          // table. A peek without PM_REMOVE leaves that table alone.
          const MSG taken = *it;
          S().queue.erase(it);
          TrackKeyState(taken);
        }
        return TRUE;
      }
      return FALSE;
    }

    // WM_CHAR and WM_SYSCHAR are not needed by anything here, so no characters are made.
    BOOL TranslateMessage(const MSG*) { return FALSE; }

    // Messages without a window, such as WM_QUIT, reach no procedure; the message loop has to look
    // for them itself.
    LRESULT DispatchMessageA(const MSG* message)
    {
      if (!message || message->hwnd == 0)
        return 0;
      return SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
    }

    LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM) { return 0; }

    // Calls the procedure at once, past the queue, so a key message sent this way does not move
    // the GetKeyState table. An unknown window gives 0.
    LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
      const Window* w = Find(window);
      if (!w || !w->procedure)
        return 0;
      return w->procedure(window, message, wParam, lParam);
    }

    void PostQuitMessage(int exitCode) { Post(0, WM_QUIT, static_cast<WPARAM>(exitCode), 0); }

    // Starts no timer here: the request is journaled and the id handed back.
    UINT_PTR SetTimer(HWND, UINT_PTR id, UINT milliseconds, void*)
    {
      Journal("SetTimer %ld %ld", static_cast<long>(id), static_cast<long>(milliseconds));
      return id;
    }

    BOOL KillTimer(HWND, UINT_PTR id)
    {
      Journal("KillTimer %ld", static_cast<long>(id));
      return TRUE;
    }

    SHORT GetKeyState(int virtualKey)
    {
      if (virtualKey < 0 || virtualKey > 255)
        return 0;
      return S().keyState[virtualKey];
    }

    SHORT GetAsyncKeyState(int virtualKey)
    {
      if (virtualKey < 0 || virtualKey > 255)
        return 0;
      // Reads the devices first, so a caller that runs no message loop still sees fresh keys.
      S().backend->PumpDevices();
      const bool down = S().asyncDown[virtualKey];
      const bool pressed = S().asyncPressed[virtualKey];
      S().asyncPressed[virtualKey] = false;
      // A tap finished between two calls gives 1 and then 0; a key held down gives 0x8001 and then
      // 0x8000 in its low 16 bits.
      return static_cast<SHORT>((down ? 0x8000 : 0) | (pressed ? 1 : 0));
    }

    // Looks at the environment only and opens no connection. A variable set to an empty text
    // counts as not set.
    bool DisplayAvailable()
    {
      const char* x11 = std::getenv("DISPLAY");
      const char* wayland = std::getenv("WAYLAND_DISPLAY");
      return (x11 && *x11) || (wayland && *wayland);
    }

    namespace
    {
      // Returns to the starting state over a new back-end. Pointers that FindWindow or FindClass
      // gave out are dead afterwards.
      void Reset(std::unique_ptr<WindowBackend> backend)
      {
        State& s = S();
        s.windows.clear();  // before the old back-end goes, which may still own native windows
        s.backend = std::move(backend);
        s.classes.clear();
        s.classNames.clear();
        s.queue.clear();
        s.calls.clear();
        s.lastError = ERROR_SUCCESS;
        std::memset(s.keyState, 0, sizeof(s.keyState));
        std::memset(s.asyncDown, 0, sizeof(s.asyncDown));
        std::memset(s.asyncPressed, 0, sizeof(s.asyncPressed));
        s.active = true;
        s.cursorCount = 0;
        s.cursor = 0;
        s.screenWidth = 1920;
        s.screenHeight = 1080;
        s.failNextCreation = false;
      }
    }

    bool UseSdlWindows()
    {
      // Created before anything is reset, so when it fails the current back-end and its windows
      // stay in use.
      std::unique_ptr<WindowBackend> sdl = CreateSdlWindowBackend();
      if (!sdl)
        return false;
      Reset(std::move(sdl));
      return true;
    }

    void UseHeadlessWindows() { Reset(CreateHeadlessWindowBackend()); }

    ErrorBox* GetWindowErrorBox() { return S().backend->NativeErrorBox(); }

    namespace Feed
    {
      void Key(HWND window, const KeyStroke& stroke)
      {
        const int vk = stroke.virtualKey & 0xFF;
        // Alt makes a key a system key unless Ctrl is held too; F10 and Alt itself are system keys
        // either way.
        const bool system = (stroke.altDown && !stroke.ctrlDown) || vk == VK::F10 || vk == VK::MENU;
        UINT message;
        if (stroke.down)
          message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
        else
          message = system ? WM_SYSKEYUP : WM_KEYUP;
        // The low word is the repeat count 1 and bits 16 to 23 are the scan code: a plain first
        // press with scan code 0x1E gives 0x1E0001.
        LPARAM lParam = 1 | (static_cast<LPARAM>(stroke.scanCode & 0xFF) << 16);
        if (stroke.rightHand)
          lParam |= KF_EXTENDED_BIT;
        if (system && stroke.altDown)
          lParam |= KF_ALTDOWN_BIT;
        // This bit says the key was down before the message, which holds for a release as well as
        // for a repeat.
        if (stroke.repeat || !stroke.down)
          lParam |= KF_REPEAT_BIT;
        if (!stroke.down)
          lParam |= KF_UP_BIT;
        // The async tables change now, while GetKeyState follows once the message leaves the
        // queue. A modifier is entered under its generic and its sided code.
        SetAsync(vk, stroke.down);
        const int sided = SidedKey(vk, lParam);
        if (sided >= 0)
          SetAsync(sided, stroke.down);
        Post(window, message, static_cast<WPARAM>(vk), lParam);
      }

      void Size(HWND window, int clientWidth, int clientHeight, WPARAM kind)
      {
        Window* w = Find(window);
        if (!w)
          return;
        // Set before the size comparison, so the state follows even when no message is posted.
        w->record.minimized = kind == SIZE_MINIMIZED;
        w->record.maximized = kind == SIZE_MAXIMIZED;
        if (kind == SIZE_MINIMIZED)
          clientWidth = clientHeight = 0;
        if (clientWidth == w->lastReportedWidth && clientHeight == w->lastReportedHeight)
          return;
        w->record.clientWidth = clientWidth;
        w->record.clientHeight = clientHeight;
        // Only a restored size moves the window rectangle; maximizing and minimizing leave it as
        // the size to come back to.
        if (kind == SIZE_RESTORED)
          WindowFromClient(*w);
        w->lastReportedWidth = clientWidth;
        w->lastReportedHeight = clientHeight;
        Post(window, WM_SIZE, kind, MAKELPARAM(clientWidth, clientHeight));
      }

      // Posts to every window, but only on a change. The state starts as active, so a first report
      // of being active posts nothing.
      void Activation(bool active)
      {
        if (S().active == active)
          return;
        S().active = active;
        for (const auto& entry : S().windows)
          Post(entry.first, WM_ACTIVATEAPP, active ? 1 : 0, 0);
      }

      // Only asks: the window stays until the program acts on WM_CLOSE, as DefWindowProcA does
      // nothing with it.
      void CloseRequest(HWND window)
      {
        if (Find(window))
          Post(window, WM_CLOSE, 0, 0);
      }

      void Quit() { PostQuitMessage(0); }

      // The async tables take any button within 0..255, but only the left and right ones post a
      // message.
      void MouseButton(HWND window, int virtualKey, bool down)
      {
        SetAsync(virtualKey, down);
        if (virtualKey == VK::LBUTTON)
          Post(window, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, 0, 0);
        else if (virtualKey == VK::RBUTTON)
          Post(window, down ? WM_RBUTTONDOWN : WM_RBUTTONUP, 0, 0);
      }

      void MouseMove(HWND window) { Post(window, WM_MOUSEMOVE, 0, 0); }
    }

    namespace Headless
    {
      // The pointer leads into the live record, so it shows later changes too.
      const WindowRecord* FindWindow(HWND window)
      {
        const Window* w = Find(window);
        return w ? &w->record : nullptr;
      }

      const WNDCLASSEXA* FindClass(const char* className)
      {
        auto it = className ? S().classes.find(className) : S().classes.end();
        return it == S().classes.end() ? nullptr : &it->second;
      }

      // Empties the journal while returning it, so each entry is handed out once.
      std::vector<std::string> TakeCalls() { return std::exchange(S().calls, {}); }
      std::size_t QueuedMessages() { return S().queue.size(); }

      // Used by later maximize and fullscreen calls; windows already that large are not resized.
      void SetScreenSize(int width, int height)
      {
        S().screenWidth = width;
        S().screenHeight = height;
      }

      void FailNextWindowCreation() { S().failNextCreation = true; }
      int CursorDisplayCount() { return S().cursorCount; }
    }
  }
}
