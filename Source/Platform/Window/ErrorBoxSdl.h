#pragma once
// The "Break!" box as SDL's message box over the game window: Yes, No and Cancel, with Return
// answering Yes and Escape Cancel as the Windows box does.
#include <cstdint>

#include "Platform/ErrorBox.h"

namespace Platform
{
  namespace Win32
  {
    class SdlErrorBox final : public ErrorBox
    {
    public:
      // The box stands over the window of that id (none when 0 or gone).
      void SetParentWindow(uint32_t sdlWindowId) { m_parent = sdlWindowId; }
      // When SDL cannot show the box (the display went away), the console box answers.
      BoxAnswer Show(const ErrorBoxRequest& request) override;

    private:
      uint32_t m_parent = 0;
    };
  }
}
