/*
 * Builds the table of audio types offered for reflection: the components, their lifetime events,
 * the request events and the system itself. Each entry ties a C++ type to the name it is listed
 * under, and AudioTypes hands the whole table to its caller.
 */
#include "AudioSuperSystem/AudioTypes.h"

#include "AudioSuperSystem/AudioComponents.h"
#include "AudioSuperSystem/AudioSuperSystem.h"
#include "AudioSuperSystem/SoundEvents.h"

namespace Glimmerfen
{
  MetaTypeList AudioTypes()
  {
    // Static, so the array outlives the call and a list that refers to it stays good. The lifetime
    // entries are aliases of one template with different numbers, so each names a type of its own.
    static const MetaListEntry kTypes[] = {
        MetaEntry<SoundEmitterComponent>("SoundEmitterComponent"),
        MetaEntry<SoundListenerComponent>("SoundListenerComponent"),
        MetaEntry<MotionEmitterComponent>("MotionEmitterComponent"),
        MetaEntry<MotionListenerComponent>("MotionListenerComponent"),
        MetaEntry<CreateSoundEmitterEvent>("CreateSoundEmitterEvent"),
        MetaEntry<DestroySoundEmitterEvent>("DestroySoundEmitterEvent"),
        MetaEntry<CreateSoundListenerEvent>("CreateSoundListenerEvent"),
        MetaEntry<DestroySoundListenerEvent>("DestroySoundListenerEvent"),
        MetaEntry<CreateMotionEmitterEvent>("CreateMotionEmitterEvent"),
        MetaEntry<DestroyMotionEmitterEvent>("DestroyMotionEmitterEvent"),
        MetaEntry<CreateMotionListenerEvent>("CreateMotionListenerEvent"),
        MetaEntry<DestroyMotionListenerEvent>("DestroyMotionListenerEvent"),
        MetaEntry<SetSoundStateEvent>("SetSoundStateEvent"),
        MetaEntry<PlaySoundEvent>("PlaySoundEvent"),
        MetaEntry<UpdateRTPCEvent>("UpdateRTPCEvent"),
        MetaEntry<PostSoundTriggerEvent>("PostSoundTriggerEvent"),
        MetaEntry<AudioSuperSystem>("AudioSuperSystem"),
    };
    return kTypes;
  }
}
