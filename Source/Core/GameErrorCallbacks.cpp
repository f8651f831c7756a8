#include "Core/GameErrorCallbacks.h"

#include "Core/FullscreenSwitch.h"
#include "Core/GameSound.h"

namespace Glimmerfen
{
  namespace
  {
    // A report raised while a callback runs would run the callbacks again.
    bool g_inCallback = false;

    void PostSoundEvent(const char* event)
    {
      if (g_inCallback)
        return;
      g_inCallback = true;
      PlaySoundDirect(event);
      g_inCallback = false;
    }
  }

  // The box must be seen, so full screen is left first, when there is a swap chain to leave it.
  void PauseGameForErrorBox()
  {
    if (!g_inCallback)
      if (FullscreenSwitch* fullscreen = FullscreenSwitch::Get())
      {
        g_inCallback = true;
        fullscreen->SetFullscreenState(false);
        g_inCallback = false;
      }
    PostSoundEvent("PauseAllGameSound");
  }

  void ResumeGameAfterError()
  {
    PostSoundEvent("UnPauseAllGameSound");
  }
}
