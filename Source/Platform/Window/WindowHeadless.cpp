// The back-end without a display: windows are the layer's records alone, and the devices are
// whatever a test feeds (WindowFeed.h).
#include "Platform/Window/WindowBackend.h"

namespace Platform
{
  namespace Win32
  {
    namespace
    {
      class HeadlessWindowBackend final : public WindowBackend
      {
      public:
        HWND CreateNative(const char*, int, int, bool) override { return ++m_lastId; }
        void SetFramed(HWND, bool) override {}
        void Place(HWND, int, int, int, int) override {}
        void Show(HWND, int) override {}
        bool MaximizedClientSize(HWND, int&, int&) override { return false; }
        bool SetFullscreen(HWND, bool) override { return true; }
        bool DisplaySize(HWND, int&, int&) override { return false; }
        void SetCursorVisible(bool) override {}
        void PumpDevices() override {}
        ErrorBox* NativeErrorBox() override { return nullptr; }

      private:
        HWND m_lastId = 0;
      };
    }

    std::unique_ptr<WindowBackend> CreateHeadlessWindowBackend() { return std::make_unique<HeadlessWindowBackend>(); }
  }
}
