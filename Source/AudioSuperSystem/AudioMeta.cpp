// The audio layer's reflection: the system with its script methods, the four components, and
// the sound events.
#include "Core/ComponentProperty.h"
#include "AudioSuperSystem/AudioComponents.h"
#include "AudioSuperSystem/AudioSuperSystem.h"
#include "AudioSuperSystem/SoundEvents.h"
#include "Core/GameObjectComposition.h"
#include "Core/SuperSystemGetter.h"
#include "Core/SuperSystemPublishing.h"
#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  namespace
  {
    // A copy is a new component (with the engine object its constructor registered) that takes
    // over the source's id, so both play on one engine object.
    template <typename T>
    class AudioComponentCopier : public Meta::Copier
    {
    public:
      // The caller gets a component from the engine allocator and owns it.
      void* NewCopy(const void* source) override
      {
        // The constructor draws and registers an id of its own before the next line replaces it.
        // With the counter at 12 and a source on 7, the copy is built as 12, ends as 7, and the
        // counter stands at 13, so ids held by live components can have gaps.
        T* copy = GF_NEW(T)();
        copy->m_AkID = static_cast<const T*>(source)->m_AkID;
        return copy;
      }
      // Builds in memory the caller provides and keeps; null storage builds nothing, so no id is
      // drawn either.
      void CopyConstruct(void* storage, const void* source) override
      {
        if (storage)
          (new (storage) T())->m_AkID = static_cast<const T*>(source)->m_AkID;
      }
      // Both components must already exist. Only the id moves across: nothing is registered, and
      // the destination's other state, such as its base Component's, is not touched here.
      void Assign(void* destination, const void* source) override
      {
        static_cast<T*>(destination)->m_AkID = static_cast<const T*>(source)->m_AkID;
      }
    };

    // The part of the registration the four components share. The builder comes back unfinished so
    // that a caller can chain its own methods, and the caller must end the chain with Register().
    template <typename T>
    Meta::TypeBuilder<T> AudioComponentType(MetaData& meta)
    {
      Meta::TypeBuilder<T> builder(meta);
      builder.template Base<Component>()
        .Component()
        .Allocator()
        .template Copier<AudioComponentCopier<T>>()
        .template Member<&T::m_AkID>("m_AkID");
      return builder;
    }

    // The events' counterpart of AudioComponentType, also left for the caller to finish. It names
    // no copier class, since an event has no engine object whose id must be taken over.
    template <typename T>
    Meta::TypeBuilder<T> EventType(MetaData& meta)
    {
      Meta::TypeBuilder<T> builder(meta);
      builder.template Base<BaseEvent>().Allocator().Copier();
      return builder;
    }
  }

  // The strings are the names the methods are looked up by, so changing one breaks its callers
  // even though the C++ still compiles. PostEventOrSilence is absent from the list and is reached
  // through PlaySoundDirect.
  void AudioSuperSystem::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<AudioSuperSystem>(meta)
      .Base<SuperSystem>()
      .HandleConverter<SuperSystemHandleConverter<AudioSuperSystem>>()
      .Method<&AudioSuperSystem::PlaySoundDirect>("PlaySoundDirect")
      .Method<&AudioSuperSystem::PlayMotionDirect>("PlayMotionDirect")
      .Method<&AudioSuperSystem::PostSoundTriggerDirect>("PostSoundTriggerDirect")
      .Method<&AudioSuperSystem::MuteMusic>("MuteMusic")
      .Method<&AudioSuperSystem::UnMuteMusic>("UnMuteMusic")
      .Method<&AudioSuperSystem::ToggleMuteMusic>("ToggleMuteMusic")
      .Method<&AudioSuperSystem::MuteSound>("MuteSound")
      .Method<&AudioSuperSystem::UnMuteSound>("UnMuteSound")
      .Method<&AudioSuperSystem::ToggleMuteSound>("ToggleMuteSound")
      .Method<&AudioSuperSystem::UpdateRTPCDirect>("UpdateRTPCDirect")
      .Method<&AudioSuperSystem::StopAllGameSound>("StopAllGameSound")
      .Method<&AudioSuperSystem::SetSoundState>("SetSoundState")
      .Register();
    AddSuperSystemGetter<AudioSuperSystem>(meta.GetName());
  }

  // The one component of the four with methods to register. UpdatePosition is left out because
  // both posts call it themselves.
  void SoundEmitterComponent::RegisterMeta(MetaData& meta)
  {
    AudioComponentType<SoundEmitterComponent>(meta)
      .Method<&SoundEmitterComponent::PostSoundEvent>("PostSoundEvent")
      .Method<&SoundEmitterComponent::PostSoundEventToListener>("PostSoundEventToListener")
      .Method<&SoundEmitterComponent::UpdateRTPC>("UpdateRTPC")
      .Register();
    AddComponentProperty<SoundEmitterComponent>(meta.GetName());
  }

  // Adds nothing to the shared part, so the chain is finished at once; the two motion components
  // do the same.
  void SoundListenerComponent::RegisterMeta(MetaData& meta)
  {
    AudioComponentType<SoundListenerComponent>(meta).Register();
    AddComponentProperty<SoundListenerComponent>(meta.GetName());
  }

  void MotionEmitterComponent::RegisterMeta(MetaData& meta)
  {
    AudioComponentType<MotionEmitterComponent>(meta).Register();
    AddComponentProperty<MotionEmitterComponent>(meta.GetName());
  }

  void MotionListenerComponent::RegisterMeta(MetaData& meta)
  {
    AudioComponentType<MotionListenerComponent>(meta).Register();
    AddComponentProperty<MotionListenerComponent>(meta.GetName());
  }

  // No members are listed; OnPlaySoundEvent reads eventName and gameObject straight from the C++
  // object.
  void PlaySoundEvent::RegisterMeta(MetaData& meta) { EventType<PlaySoundEvent>(meta).Register(); }

  void UpdateRTPCEvent::RegisterMeta(MetaData& meta)
  {
    EventType<UpdateRTPCEvent>(meta).Member<&UpdateRTPCEvent::name>("name").Member<&UpdateRTPCEvent::value>("value").Register();
  }

  void PostSoundTriggerEvent::RegisterMeta(MetaData& meta)
  {
    EventType<PostSoundTriggerEvent>(meta)
      .Member<&PostSoundTriggerEvent::name>("name")
      .Member<&PostSoundTriggerEvent::objId>("objId")
      .Register();
  }

  void SetSoundStateEvent::RegisterMeta(MetaData& meta) { EventType<SetSoundStateEvent>(meta).Register(); }

  // Each Kind is a distinct type with its own meta, though all share this body. Inside the class
  // the bare name means the current Kind, so EventType receives the right one.
  template <int Kind>
  void AudioComponentLifetimeEvent<Kind>::RegisterMeta(MetaData& meta)
  {
    EventType<AudioComponentLifetimeEvent>(meta).Register();
  }
  // The definition above is visible only in this source file, so each Kind must be instantiated
  // here for other files to link against it. The eight match in number the created and destroyed
  // events the audio system connects; a ninth would need its own line.
  template class AudioComponentLifetimeEvent<0>;
  template class AudioComponentLifetimeEvent<1>;
  template class AudioComponentLifetimeEvent<2>;
  template class AudioComponentLifetimeEvent<3>;
  template class AudioComponentLifetimeEvent<4>;
  template class AudioComponentLifetimeEvent<5>;
  template class AudioComponentLifetimeEvent<6>;
  template class AudioComponentLifetimeEvent<7>;
}
