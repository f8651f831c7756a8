/*
 * Keeps one process-wide hook in a function-local static, built on first use, and setting a hook
 * replaces the previous one.
 */
#include "GraphicsSystem/Device/DisplayModeHook.h"

namespace Glimmerfen
{
  namespace
  {
    DisplayModeHook& Hook()
    {
      static DisplayModeHook hook;
      return hook;
    }
  }

  void SetDisplayModeHook(DisplayModeHook hook) { Hook() = std::move(hook); }

  void RequestDisplayMode(int mode, int width, int height)
  {
    if (Hook())
      Hook()(mode, width, height);
  }
}
