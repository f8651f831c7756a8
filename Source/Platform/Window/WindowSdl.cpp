// The real back-end: SDL2 windows under X11 or Wayland. The window is made for the OpenGL 4.5
// core context the graphics layer creates on it; a window handle is SDL's window id, so the
// graphics layer finds the window with SDL_GetWindowFromID.
#include <SDL.h>

#include <cstring>
#include <map>
#include <optional>

#include "Platform/Window/ErrorBoxSdl.h"
#include "Platform/Window/SdlKeyMap.h"
#include "Platform/Window/WindowBackend.h"
#include "Platform/Window/WindowFeed.h"

namespace Platform
{
  namespace Win32
  {
    namespace
    {
      // Keeps a map from window ids to SDL windows and works in two directions. Calls from the
      // layer look a window up by id and act on it at once; PumpDevices drains SDL's event queue
      // and hands each event to Translate, which turns it into Feed calls. Create must succeed
      // before an object exists, so every method can count on SDL's video being started. The error
      // box comes into being with the first window and follows the newest one.
      class SdlWindowBackend final : public WindowBackend
      {
      public:
        static std::unique_ptr<WindowBackend> Create()
        {
          // Ctrl+C in the terminal keeps ending the game, also while a script is stopped in the
          // debugger and nothing reads SDL's events.
          SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
          // SDL counts starts per subsystem, and the destructor gives back exactly these two. On
          // failure no object is made, so nothing is given back.
          if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            return nullptr;
          // The constructor is private, which std::make_unique could not reach.
          return std::unique_ptr<WindowBackend>(new SdlWindowBackend());
        }

        ~SdlWindowBackend() override
        {
          // The windows go first, because they need the video subsystem that the next call
          // releases.
          for (auto& entry : m_windows)
            SDL_DestroyWindow(entry.second);
          SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        }

        HWND CreateNative(const char* title, int clientWidth, int clientHeight, bool framed) override
        {
          // SDL reads these attributes while it creates an OpenGL window, so they must be set
          // before SDL_CreateWindow; changing them later would not alter a window that exists.
          SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
          SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
          SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
          SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
          SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
          SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
          Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
          if (!framed)
            flags |= SDL_WINDOW_BORDERLESS;
          // A size of zero or less is raised to 1, so a 0 by 600 request makes a 1 by 600 window.
          SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                                clientWidth > 0 ? clientWidth : 1, clientHeight > 0 ? clientHeight : 1,
                                                flags);
          // 0 is the handle for no window, and nothing has been recorded at this point.
          if (!window)
            return 0;
          const HWND id = SDL_GetWindowID(window);
          m_windows[id] = window;
          // Made once and kept; a second window only changes the parent below.
          if (!m_box.has_value())
            m_box.emplace();
          m_box->SetParentWindow(id);
          return id;
        }

        void SetFramed(HWND window, bool framed) override
        {
          if (SDL_Window* w = Get(window))
            SDL_SetWindowBordered(w, framed ? SDL_TRUE : SDL_FALSE);
        }

        void Place(HWND window, int x, int y, int clientWidth, int clientHeight) override
        {
          SDL_Window* w = Get(window);
          if (!w)
            return;
          // Leaves the maximised or minimised state first, so that the position and size apply to
          // the normal window.
          SDL_RestoreWindow(w);
          SDL_SetWindowPosition(w, x, y);
          SDL_SetWindowSize(w, clientWidth > 0 ? clientWidth : 1, clientHeight > 0 ? clientHeight : 1);
        }

        void Show(HWND window, int command) override
        {
          SDL_Window* w = Get(window);
          if (!w)
            return;
          switch (command)
          {
            case SW_SHOWMAXIMIZED: SDL_ShowWindow(w), SDL_MaximizeWindow(w); break;
            case SW_SHOWMINIMIZED:
            case SW_SHOWMINNOACTIVE: SDL_MinimizeWindow(w); break;
            // SW_SHOWNORMAL and any command not named above end here. A window that is neither
            // minimised nor maximised is only shown.
            default:
              SDL_ShowWindow(w);
              if (SDL_GetWindowFlags(w) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))
                SDL_RestoreWindow(w);
              break;
          }
        }

        // Takes the part of the display that panels leave free and subtracts the frame. With 1920
        // by 1040 usable, side borders of 1, a top of 30 and a bottom of 1, the client area is
        // 1918 by 1009. The outputs stay untouched when it returns false.
        bool MaximizedClientSize(HWND window, int& width, int& height) override
        {
          SDL_Window* w = Get(window);
          SDL_Rect usable;
          if (!w || SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(w), &usable) != 0)
            return false;
          int top = 0, left = 0, bottom = 0, right = 0;
          // Not every video driver can tell the border sizes; the frame then counts as nothing and
          // the answer is still true.
          if (SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right) != 0)
            top = left = bottom = right = 0;
          width = usable.w - left - right;
          height = usable.h - top - bottom;
          return true;
        }

        bool SetFullscreen(HWND window, bool fullscreen) override
        {
          SDL_Window* w = Get(window);
          // The desktop variant covers the display at its current resolution instead of switching
          // the video mode; 0 goes back to a window. An unknown id gives false without calling
          // SDL.
          return w && SDL_SetWindowFullscreen(w, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
        }

        bool DisplaySize(HWND window, int& width, int& height) override
        {
          SDL_Window* w = Get(window);
          SDL_Rect bounds;
          if (!w || SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(w), &bounds) != 0)
            return false;
          width = bounds.w;
          height = bounds.h;
          return true;
        }

        void SetCursorVisible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

        void PumpDevices() override
        {
          SDL_Event event;
          while (SDL_PollEvent(&event))
            Translate(event);
        }

        ErrorBox* NativeErrorBox() override
        {
          // Only a display someone looks at gets the box; SDL's offscreen and dummy drivers
          // have nobody to answer it.
          const char* driver = SDL_GetCurrentVideoDriver();
          const bool onDisplay = driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
          // The pointer is to a member, so it is valid only as long as this back-end. It is null
          // until a window has been created.
          return onDisplay && m_box.has_value() ? &*m_box : nullptr;
        }

      private:
        SdlWindowBackend() = default;

        // Null for an id that CreateNative did not record, 0 included; callers test for it before
        // they touch SDL.
        SDL_Window* Get(HWND window)
        {
          auto it = m_windows.find(window);
          return it == m_windows.end() ? nullptr : it->second;
        }

        void Translate(const SDL_Event& event)
        {
          switch (event.type)
          {
            case SDL_QUIT: Feed::Quit(); break;
            case SDL_WINDOWEVENT: TranslateWindowEvent(event.window); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
            {
              const SDL_Keysym& key = event.key.keysym;
              const int vk = VirtualKeyFromSdl(key.sym, key.scancode);
              // 0 means the key has no virtual-key code, and the stroke is dropped.
              if (vk == 0)
                break;
              const Uint16 mods = key.mod;
              Feed::KeyStroke stroke{vk, event.type == SDL_KEYDOWN};
              stroke.repeat = event.key.repeat != 0;
              // KMOD_ALT and KMOD_CTRL each cover the left and the right key. Alt+F4 arrives with
              // altDown set and ctrlDown clear, which makes it a system key message.
              stroke.altDown = (mods & KMOD_ALT) != 0;
              stroke.ctrlDown = (mods & KMOD_CTRL) != 0;
              stroke.rightHand = SdlKeyIsRightHand(key.scancode);
              stroke.scanCode = static_cast<unsigned>(key.scancode);
              Feed::Key(event.key.windowID, stroke);
              break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            {
              const bool down = event.type == SDL_MOUSEBUTTONDOWN;
              // Other buttons, such as the middle one, produce no message.
              if (event.button.button == SDL_BUTTON_LEFT)
                Feed::MouseButton(event.button.windowID, VK::LBUTTON, down);
              else if (event.button.button == SDL_BUTTON_RIGHT)
                Feed::MouseButton(event.button.windowID, VK::RBUTTON, down);
              break;
            }
            case SDL_MOUSEMOTION: Feed::MouseMove(event.motion.windowID); break;
            default: break;
          }
        }

        void TranslateWindowEvent(const SDL_WindowEvent& event)
        {
          SDL_Window* w = Get(event.windowID);
          if (!w)
            return;
          int width = 0, height = 0;
          SDL_GetWindowSize(w, &width, &height);
          const bool maximized = (SDL_GetWindowFlags(w) & SDL_WINDOW_MAXIMIZED) != 0;
          switch (event.event)
          {
            case SDL_WINDOWEVENT_CLOSE: Feed::CloseRequest(event.windowID); break;
            // SDL sends this for sizes set by the program as well as by the user. The echo of a
            // size set through Place is dropped in Feed::Size as a repeat.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
              Feed::Size(event.windowID, event.data1, event.data2, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED);
              break;
            case SDL_WINDOWEVENT_MINIMIZED: Feed::Size(event.windowID, 0, 0, SIZE_MINIMIZED); break;
            // This event and the restored one carry no size of their own, so they use the one read
            // from the window above.
            case SDL_WINDOWEVENT_MAXIMIZED: Feed::Size(event.windowID, width, height, SIZE_MAXIMIZED); break;
            case SDL_WINDOWEVENT_RESTORED: Feed::Size(event.windowID, width, height, SIZE_RESTORED); break;
            // Activation belongs to the whole application, so the window's id is not passed on.
            case SDL_WINDOWEVENT_FOCUS_GAINED: Feed::Activation(true); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: Feed::Activation(false); break;
            default: break;
          }
        }

        // Owns the windows through plain pointers; the destructor destroys them.
        std::map<HWND, SDL_Window*> m_windows;
        std::optional<SdlErrorBox> m_box;
      };
    }

    std::unique_ptr<WindowBackend> CreateSdlWindowBackend() { return SdlWindowBackend::Create(); }
  }
}
