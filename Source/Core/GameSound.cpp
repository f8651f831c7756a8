/*
 * Looks the audio system up by type name on every call, so no pointer to it is kept that could
 * outlive it.
 */
#include "Core/GameSound.h"

#include "Core/Core.h"
#include "Core/ReflectedCall.h"
#include "Core/SuperSystem.h"
#include "Meta/Variant.h"

namespace Glimmerfen
{
  bool PlaySoundDirect(const char* event)
  {
    Core* core = Core::Get();
    SuperSystem* audio = core ? core->FindSuperSystemOfType("AudioSuperSystem") : nullptr;
    if (!audio)
      return false;
    HashString name(event);
    const VariantRef argument = VariantRef::Of(name);
    return CallReflectedMethod(*audio, "PlaySoundDirect", &argument, 1);
  }
}
