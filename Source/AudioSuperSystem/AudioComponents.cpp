/*
 * Gives each audio component its sound-engine object and turns an emitter's calls into engine
 * calls on that object. Every post follows one path: find the audio system, move the object to the
 * owner's Transform, choose who hears it, then hand the event to the system, which substitutes a
 * silence event if the engine refuses the name. Listeners and motion components add no behaviour
 * of their own here beyond their meta.
 */
#include "AudioSuperSystem/AudioComponents.h"

#include "AudioSuperSystem/AudioObjectIds.h"
#include "AudioSuperSystem/AudioSuperSystem.h"
#include "Core/Transform.h"
#include "Meta/MetaType.h"
#include "Platform/Sound/SoundEngine.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    // PostSoundEventToListener's listener numbers: 0 is every listener, 1 to 4 one each.
    constexpr uint32_t kListenerMasks[] = {0xFF, 0x02, 0x04, 0x08, 0x10};
  }

  AudioComponent::AudioComponent() : m_AkID(NextAudioObjectId()) { Sound::SoundEngine::RegisterGameObj(m_AkID); }

  SoundEmitterComponent::SoundEmitterComponent() { SetMeta(Glimmerfen::GetMeta<SoundEmitterComponent>()); }
  SoundListenerComponent::SoundListenerComponent() { SetMeta(Glimmerfen::GetMeta<SoundListenerComponent>()); }
  MotionEmitterComponent::MotionEmitterComponent() { SetMeta(Glimmerfen::GetMeta<MotionEmitterComponent>()); }
  MotionListenerComponent::MotionListenerComponent() { SetMeta(Glimmerfen::GetMeta<MotionListenerComponent>()); }

  void SoundEmitterComponent::vInit()
  {
    // Only reports; the component stays as it is, and each later post looks for the system again.
    if (!AudioSuperSystem::GetInstance())
      GF_ERROR("Glimmerfen::SoundEmitterComponent::vInit",
               "Attempted to initialize component, but AudioSuperSystem global pointer no initialized.");
  }

  void SoundEmitterComponent::UpdatePosition()
  {
    // Comes before the Transform check, so the scaling is set even when the position cannot be.
    Sound::SoundEngine::SetAttenuationScalingFactor(m_AkID, 0.001f);
    // Without a Transform the lookup has reported; the object stays where it was.
    Transform* transform = GetTransform();
    if (!transform)
      return;
    const Vector3 translation = transform->GetTranslation();
    Sound::SoundPosition position;
    position.position = Sound::Vector{translation.x, translation.y, translation.z};
    Sound::SoundEngine::SetPosition(m_AkID, position, Sound::kAllListeners);
  }

  void SoundEmitterComponent::PostSoundEvent(HashString event)
  {
    AudioSuperSystem* audio = AudioSuperSystem::GetInstance();
    if (!audio)
    {
      GF_ERROR("Glimmerfen::SoundEmitterComponent::PostSoundEvent",
               "Attempted to play sound from SoundEmitterComponent, but global AudioSuperSys pointer not initialized.");
      return;
    }
    // The position is sampled at the post; a sound already playing follows its owner only when
    // UpdatePosition runs again.
    UpdatePosition();
    // Replaces a narrower mask that an earlier PostSoundEventToListener may have left on the
    // object.
    Sound::SoundEngine::SetActiveListeners(m_AkID, Sound::kAllListeners);
    audio->PostEventOrSilence(event, m_AkID);
  }

  void SoundEmitterComponent::PostSoundEventToListener(HashString event, int listener)
  {
    AudioSuperSystem* audio = AudioSuperSystem::GetInstance();
    if (!audio)
    {
      GF_ERROR("Glimmerfen::SoundEmitterComponent::PostSoundEventToListener",
               "Attempted to play sound from SoundEmitterComponent, but global AudioSuperSys pointer not initialized.");
      return;
    }
    UpdatePosition();
    // The mask outlives this post. Listener 2 sets 0x04; 5 or -1 fails the range test, and the
    // event goes out under the last mask set.
    if (listener >= 0 && listener < static_cast<int>(std::size(kListenerMasks)))
      Sound::SoundEngine::SetActiveListeners(m_AkID, kListenerMasks[listener]);
    audio->PostEventOrSilence(event, m_AkID);
  }

  void SoundEmitterComponent::UpdateRTPC(HashString parameter, float value)
  {
    // Unlike a post, an update without an audio system is dropped with no report.
    if (AudioSuperSystem* audio = AudioSuperSystem::GetInstance())
      audio->UpdateRTPCDirect(parameter, value, m_AkID);
  }
}
