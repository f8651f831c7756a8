#pragma once
// What a window back-end does for the layer: make and place the native window and turn what the
// devices did into messages through WindowFeed.h. Records, the queue and the key tables stay in
// the layer, so every back-end answers the engine's calls alike.
#include <memory>

#include "Platform/Window/Window.h"

namespace Platform
{
  namespace Win32
  {
    class WindowBackend
    {
    public:
      virtual ~WindowBackend() = default;
      // The new window's id, or 0 when no window could be made.
      virtual HWND CreateNative(const char* title, int clientWidth, int clientHeight, bool framed) = 0;
      virtual void SetFramed(HWND window, bool framed) = 0;
      virtual void Place(HWND window, int x, int y, int clientWidth, int clientHeight) = 0;
      // SW_SHOWNORMAL, SW_SHOWMAXIMIZED, SW_SHOWMINNOACTIVE, ... after the layer changed its record.
      virtual void Show(HWND window, int command) = 0;
      // The client size the window gets when maximised; false when the back-end cannot tell.
      virtual bool MaximizedClientSize(HWND window, int& width, int& height) = 0;
      // Full screen on the window's display, or back; false when the back-end cannot.
      virtual bool SetFullscreen(HWND window, bool fullscreen) = 0;
      // The size of the window's display; false when the back-end cannot tell.
      virtual bool DisplaySize(HWND window, int& width, int& height) = 0;
      virtual void SetCursorVisible(bool visible) = 0;
      // Reads the devices and feeds what happened since the last call.
      virtual void PumpDevices() = 0;
      virtual ErrorBox* NativeErrorBox() = 0;
    };

    std::unique_ptr<WindowBackend> CreateHeadlessWindowBackend();
    // Null when SDL's video cannot start.
    std::unique_ptr<WindowBackend> CreateSdlWindowBackend();
  }
}
