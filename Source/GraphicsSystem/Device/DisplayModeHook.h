#pragma once
// How the graphics system asks the window system, a layer below it, to follow a full-screen
// toggle or a resolution change (the window system's SetDisplayMode). The window system installs
// the hook at start-up; without one the request goes nowhere.
#include <functional>

namespace Glimmerfen
{
  // mode 1 full screen, 0 windowed.
  using DisplayModeHook = std::function<void(int mode, int width, int height)>;
  void SetDisplayModeHook(DisplayModeHook hook);
  void RequestDisplayMode(int mode, int width, int height);
}
