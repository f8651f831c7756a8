#pragma once
// What the window layer recorded, for tests (and for the headless back-end, where nothing else
// shows it): the classes, the windows with their styles and sizes, and a journal of the calls
// that change a window or a timer.
#include <string>
#include <vector>

#include "Platform/Window/Window.h"

namespace Platform
{
  namespace Win32
  {
    namespace Headless
    {
      struct WindowRecord
      {
        std::string className;
        std::string title;
        DWORD style = 0;
        DWORD exStyle = 0;
        int x = 0, y = 0;                      // window position
        int width = 0, height = 0;             // window size, frame included
        int clientWidth = 0, clientHeight = 0;
        bool visible = false;
        bool maximized = false;
        bool minimized = false;
        bool fullscreen = false;
      };

      const WindowRecord* FindWindow(HWND window);
      const WNDCLASSEXA* FindClass(const char* className);
      // "ShowWindow <cmd>", "UpdateWindow", "SetWindowPos x y w h flags", "SetStyle <hex>",
      // "SetTimer <id> <ms>", "KillTimer <id>", "UnregisterClassA <name>", "SetCursor <id>",
      // "ShowCursor <count>"; taken and cleared.
      std::vector<std::string> TakeCalls();
      // Messages waiting in the queue.
      std::size_t QueuedMessages();
      // The headless screen: a full-screen window covers it, a maximised one gets it less the
      // frame (1920 by 1080 at first).
      void SetScreenSize(int width, int height);
      // The next CreateWindowExA fails as if the system had no memory for it.
      void FailNextWindowCreation();
      int CursorDisplayCount();
    }
  }
}
