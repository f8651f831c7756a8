#pragma once
// Where a GL device's context lives: EGL's surfaceless platform (offscreen, no display needed) or
// an SDL window made with SDL_WINDOW_OPENGL. Everything the GL back-end draws goes into our own
// framebuffers; a window only receives the flipped back buffer at Present.
#include <cstdint>
#include <memory>
#include <string>

namespace Gpu
{
  class GlSurface
  {
  public:
    virtual ~GlSurface() = default;
    // Makes the context current on this thread when it is not already.
    void MakeCurrent();
    virtual bool IsWindow() const = 0;
    virtual void DrawableSize(int& width, int& height) = 0;
    // Shows the window's back buffer; the interval is applied only when it changes.
    virtual void Swap(int interval) = 0;
    virtual void SetFullscreen(bool fullscreen, unsigned width, unsigned height) = 0;

  protected:
    virtual void vMakeCurrent() = 0;
    // The surface forgets being current when it dies.
    void Forget();
  };

  std::unique_ptr<GlSurface> CreateEglSurface(std::string& error);
  std::unique_ptr<GlSurface> CreateSdlSurface(uintptr_t window, std::string& error);
  bool ProbeEgl(std::string& reason);
  bool ProbeSdlGl(std::string& reason);
}
