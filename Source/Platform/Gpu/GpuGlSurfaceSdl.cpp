/*
 * Puts an OpenGL context on an existing SDL window, found by its id, and presents through it.
 * CreateSdlSurface checks the window, creates the context, wraps both in an SdlSurface and makes
 * it current through the shared GlSurface bookkeeping. The surface owns the context but not the
 * window, which must outlive it because the destructor still uses it.
 */
#include <SDL2/SDL.h>

#include "Platform/Gpu/GlSurface.h"

namespace Gpu
{
  namespace
  {
    class SdlSurface : public GlSurface
    {
    public:
      SdlSurface(SDL_Window* window, SDL_GLContext context) : m_window(window), m_context(context) {}
      ~SdlSurface() override
      {
        Forget();
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
      }
      bool IsWindow() const override { return true; }
      void DrawableSize(int& width, int& height) override { SDL_GL_GetDrawableSize(m_window, &width, &height); }
      void Swap(int interval) override
      {
        // SDL is told of the interval only when it changes: Swap(1) twice sets it once and
        // presents twice.
        if (interval != m_interval)
        {
          SDL_GL_SetSwapInterval(interval);  // may be refused (GLX under Xvfb); harmless
          m_interval = interval;
        }
        SDL_GL_SwapWindow(m_window);
      }
      void SetFullscreen(bool fullscreen, unsigned width, unsigned height) override
      {
        // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit too, so both kinds of fullscreen count.
        // Width and height matter only when going from windowed to fullscreen.
        const bool now = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0;
        if (now == fullscreen)
          return;
        if (!fullscreen)
        {
          SDL_SetWindowFullscreen(m_window, 0);
          return;
        }
        // The display mode nearest the buffer size, as a mode switch would pick it; the desktop's
        // own mode when none fits.
        SDL_DisplayMode wanted{SDL_PIXELFORMAT_UNKNOWN, static_cast<int>(width), static_cast<int>(height), 0, nullptr};
        SDL_DisplayMode closest;
        const int display = SDL_GetWindowDisplayIndex(m_window);
        // SDL looks for a mode at least as large as the one wanted, so 1280x720 can yield
        // 1920x1080; it returns null when every mode is too small.
        if (display >= 0 && SDL_GetClosestDisplayMode(display, &wanted, &closest))
        {
          SDL_SetWindowDisplayMode(m_window, &closest);
          SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN);
        }
        else
          SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
      }

    protected:
      void vMakeCurrent() override { SDL_GL_MakeCurrent(m_window, m_context); }

    private:
      SDL_Window* m_window;
      SDL_GLContext m_context;
      // Lies outside SDL's intervals of -1, 0 and 1, so the first Swap with one of those sets it.
      int m_interval = -2;
    };
  }

  std::unique_ptr<GlSurface> CreateSdlSurface(uintptr_t windowId, std::string& error)
  {
    SDL_Window* window = SDL_GetWindowFromID(static_cast<Uint32>(windowId));
    if (!window)
    {
      error = "there is no window " + std::to_string(windowId);
      return nullptr;
    }
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL))
    {
      error = "the window was not made for OpenGL";
      return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context)
    {
      error = std::string("SDL could not make an OpenGL context: ") + SDL_GetError();
      return nullptr;
    }
    auto surface = std::make_unique<SdlSurface>(window, context);
    surface->MakeCurrent();
    return surface;
  }

  bool ProbeSdlGl(std::string& reason)
  {
    // Remembered so that the probe shuts video down only if it started it, leaving a running
    // program's windows alone.
    const bool started = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!started && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
      reason = std::string("no display: ") + SDL_GetError();
      return false;
    }
    const bool ok = SDL_GL_LoadLibrary(nullptr) == 0;
    if (!ok)
      reason = std::string("the display offers no OpenGL: ") + SDL_GetError();
    else
      SDL_GL_UnloadLibrary();
    if (!started)
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
  }
}
