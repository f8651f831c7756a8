/*
 * Defines the payloads that carry audio requests: a hashed name, the id of a game object and, for
 * a parameter, its new value. Each constructor passes its own type's record to BaseEvent, whose
 * base also takes a slot for the event, so scripts can hold it only until it is destroyed. An
 * event made with the default constructor needs its fields filled in before it is sent.
 */
#pragma once
// The events of the audio layer. "PlaySoundEvent", "UpdateRTPC" and "PostSoundTrigger" sent
// through the Core reach the sound engine through the AudioSuperSystem; the rest are reflected
// for scripts and sent by nothing.
#include "Core/BaseEvent.h"
#include "Meta/MetaType.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class PlaySoundEvent : public BaseEvent
  {
  public:
    PlaySoundEvent() : BaseEvent(MetaType<PlaySoundEvent>::Get()) {}
    PlaySoundEvent(HashString event, unsigned object) : BaseEvent(MetaType<PlaySoundEvent>::Get()), eventName(event), gameObject(object) {}
    static void RegisterMeta(MetaData& meta);

    HashString eventName;
    // A plain number, not an ObjectHandle, so the event cannot tell whether the object still
    // exists. It stays 0 unless the sender sets it.
    unsigned gameObject = 0;
  };

  class UpdateRTPCEvent : public BaseEvent
  {
  public:
    UpdateRTPCEvent() : BaseEvent(MetaType<UpdateRTPCEvent>::Get()) {}
    UpdateRTPCEvent(HashString parameter, float newValue, unsigned object)
      : BaseEvent(MetaType<UpdateRTPCEvent>::Get()), name(parameter), value(newValue), gameObject(object)
    {
    }
    static void RegisterMeta(MetaData& meta);

    HashString name;
    float value = 0.0f;
    unsigned gameObject = 0;
  };

  class PostSoundTriggerEvent : public BaseEvent
  {
  public:
    PostSoundTriggerEvent() : BaseEvent(MetaType<PostSoundTriggerEvent>::Get()) {}
    PostSoundTriggerEvent(HashString trigger, unsigned object) : BaseEvent(MetaType<PostSoundTriggerEvent>::Get()), name(trigger), objId(object) {}
    static void RegisterMeta(MetaData& meta);

    HashString name;
    // The same kind of id that the two events above call gameObject; code that fills this event
    // must use this name.
    unsigned objId = 0;
  };

  class SetSoundStateEvent : public BaseEvent
  {
  public:
    // Carries no group or state, unlike AudioSuperSystem::SetSoundState, which takes both as
    // arguments.
    SetSoundStateEvent() : BaseEvent(MetaType<SetSoundStateEvent>::Get()) {}
    static void RegisterMeta(MetaData& meta);
  };

  // The audio components' lifetime events: reflected for scripts, sent by nothing.
  template <int Kind>
  class AudioComponentLifetimeEvent : public BaseEvent
  {
  public:
    // Inside the template the bare class name includes Kind, so each alias asks for its own type
    // record: kinds 0 and 1 do not share one.
    AudioComponentLifetimeEvent() : BaseEvent(MetaType<AudioComponentLifetimeEvent>::Get()) {}
    static void RegisterMeta(MetaData& meta);
  };
  using CreateSoundEmitterEvent = AudioComponentLifetimeEvent<0>;
  using DestroySoundEmitterEvent = AudioComponentLifetimeEvent<1>;
  using CreateSoundListenerEvent = AudioComponentLifetimeEvent<2>;
  using DestroySoundListenerEvent = AudioComponentLifetimeEvent<3>;
  using CreateMotionEmitterEvent = AudioComponentLifetimeEvent<4>;
  using DestroyMotionEmitterEvent = AudioComponentLifetimeEvent<5>;
  using CreateMotionListenerEvent = AudioComponentLifetimeEvent<6>;
  using DestroyMotionListenerEvent = AudioComponentLifetimeEvent<7>;
}
