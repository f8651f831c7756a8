#include "Core/GameErrorCallbacks.h"

#include "Core/Core.h"
#include "Core/ReflectedCall.h"
#include "Core/SuperSystem.h"
#include "Meta/Variant.h"

namespace Glimmerfen
{
  namespace
  {
    // A report raised while a callback runs would run the callbacks again.
    bool g_inCallback = false;

    // The audio system sits above the core; its reflected "PlaySoundDirect" posts the event.
    void PostSoundEvent(const char* event)
    {
      Core* core = Core::Get();
      SuperSystem* audio = core ? core->FindSuperSystemOfType("AudioSuperSystem") : nullptr;
      if (!audio || g_inCallback)
        return;
      g_inCallback = true;
      HashString name(event);
      const VariantRef argument = VariantRef::Of(name);
      CallReflectedMethod(*audio, "PlaySoundDirect", &argument, 1);
      g_inCallback = false;
    }
  }

  // Leaving full screen belongs to the graphics system, which this build does not have yet.
  void PauseGameForErrorBox()
  {
    PostSoundEvent("PauseAllGameSound");
  }

  void ResumeGameAfterError()
  {
    PostSoundEvent("UnPauseAllGameSound");
  }
}
