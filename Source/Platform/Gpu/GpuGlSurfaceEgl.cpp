/*
 * Makes an OpenGL 4.5 core debug context that draws without any window, and tracks which surface
 * is current for the surfaces here and elsewhere. CreateEglSurface opens the display, binds
 * desktop OpenGL, creates the context and hands both to an EglSurface, filling the error text at
 * whichever step fails. GlSurface::MakeCurrent goes through the virtual vMakeCurrent, so each kind
 * of surface supplies its own switch.
 */
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "Platform/Gpu/GlSurface.h"

namespace Gpu
{
  namespace
  {
    // One record shared by every kind of GlSurface; it is not per thread, whereas a GL context is
    // current per thread.
    GlSurface* g_current = nullptr;

    class EglSurface : public GlSurface
    {
    public:
      EglSurface(EGLDisplay display, EGLContext context) : m_display(display), m_context(context) {}
      ~EglSurface() override
      {
        Forget();
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_display, m_context);
      }
      bool IsWindow() const override { return false; }
      void DrawableSize(int& width, int& height) override { width = height = 0; }
      void Swap(int) override {}
      void SetFullscreen(bool, unsigned, unsigned) override {}

    protected:
      void vMakeCurrent() override { eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context); }

    private:
      EGLDisplay m_display;
      EGLContext m_context;
    };

    EGLDisplay OpenDisplay(std::string& error)
    {
      auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
          eglGetProcAddress("eglGetPlatformDisplayEXT"));
      if (!getPlatformDisplay)
      {
        error = "EGL offers no platform displays";
        return EGL_NO_DISPLAY;
      }
      EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
      EGLint major = 0, minor = 0;
      if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
      {
        error = "EGL's surfaceless platform could not be opened";
        return EGL_NO_DISPLAY;
      }
      return display;
    }
  }

  void GlSurface::MakeCurrent()
  {
    if (g_current == this)
      return;
    vMakeCurrent();
    g_current = this;
  }

  // Clears the record as a surface dies; otherwise a new surface allocated at the same address
  // would pass for current and MakeCurrent would skip the real switch.
  void GlSurface::Forget()
  {
    if (g_current == this)
      g_current = nullptr;
  }

  std::unique_ptr<GlSurface> CreateEglSurface(std::string& error)
  {
    EGLDisplay display = OpenDisplay(error);
    if (display == EGL_NO_DISPLAY)
      return nullptr;
    // EGL starts out bound to OpenGL ES, so this has to come before eglCreateContext.
    if (!eglBindAPI(EGL_OPENGL_API))
    {
      error = "EGL cannot bind OpenGL";
      return nullptr;
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_CONTEXT_OPENGL_DEBUG, EGL_TRUE, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT)
    {
      error = "EGL could not make an OpenGL 4.5 core context";
      return nullptr;
    }
    auto surface = std::make_unique<EglSurface>(display, context);
    // Called directly because the result is needed here; on failure the unique_ptr destroys the
    // context on return.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
    {
      error = "EGL could not make its context current without a surface";
      return nullptr;
    }
    // Enters the surface in g_current, which the direct call above bypassed.
    surface->MakeCurrent();
    return surface;
  }

  bool ProbeEgl(std::string& reason)
  {
    return CreateEglSurface(reason) != nullptr;
  }
}
