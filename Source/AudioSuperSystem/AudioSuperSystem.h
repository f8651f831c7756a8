#pragma once
// The game's layer over the sound engine: brings it up at start-up (memory, streaming, I/O hook,
// sound and music engines, the five banks, its own game object, rumble for four players), posts
// events, triggers, game parameters and states by name from scripts and from events sent through
// the Core, and renders audio once per frame.
#include <unordered_map>

#include "Core/ObjectHandle.h"
#include "Core/SuperSystem.h"
#include "Platform/Sound/BlockingIoHook.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class AudioConfig;
  class ComponentLifetimeEvent;
  class MotionEmitterComponent;
  class MotionListenerComponent;
  class PlaySoundEvent;
  class PostSoundTriggerEvent;
  class SoundEmitterComponent;
  class SoundListenerComponent;
  class UpdateRTPCEvent;

  class AudioSuperSystem : public SuperSystem
  {
  public:
    // Becomes the process-wide instance; a second one reports and replaces the first.
    AudioSuperSystem();
    ~AudioSuperSystem() override;

    // The process-wide instance the components use; null when there is none.
    static AudioSuperSystem* GetInstance();

    // Posts the event on the system's own object; "silence" there when nothing played.
    void PlaySoundDirect(HashString event);
    // Posts the event on the system's own object, which every motion listener hears.
    void PlayMotionDirect(HashString event);
    void PostSoundTriggerDirect(HashString trigger, unsigned gameObject);
    void MuteMusic();
    void UnMuteMusic();
    void ToggleMuteMusic();
    void MuteSound();
    void UnMuteSound();
    void ToggleMuteSound();
    void UpdateRTPCDirect(HashString parameter, float value, unsigned gameObject);
    void StopAllGameSound();
    // Posts the event on the object; "silence" on the same object when nothing played.
    void PostEventOrSilence(HashString event, unsigned gameObject);

    virtual void SetSoundState(HashString group, HashString state);
    virtual void OnPlaySoundEvent(PlaySoundEvent* event);
    virtual void OnUpdateRTPC(UpdateRTPCEvent* event);
    virtual void OnPostSoundTrigger(PostSoundTriggerEvent* event);
    virtual void OnSoundEmitterCreated(ComponentLifetimeEvent* event);
    virtual void OnSoundEmitterDestroyed(ComponentLifetimeEvent* event);
    virtual void OnSoundListenerCreated(ComponentLifetimeEvent* event);
    virtual void OnSoundListenerDestroyed(ComponentLifetimeEvent* event);
    virtual void OnMotionEmitterCreated(ComponentLifetimeEvent* event);
    virtual void OnMotionEmitterDestroyed(ComponentLifetimeEvent* event);
    virtual void OnMotionListenerCreated(ComponentLifetimeEvent* event);
    virtual void OnMotionListenerDestroyed(ComponentLifetimeEvent* event);

    unsigned GetGameObjectId() const { return m_gameObjectId; }

    const std::unordered_multimap<unsigned, SoundEmitterComponent*>& GetSoundEmitters() const { return m_soundEmitters; }
    const std::unordered_multimap<unsigned, SoundListenerComponent*>& GetSoundListeners() const { return m_soundListeners; }
    const std::unordered_multimap<unsigned, MotionEmitterComponent*>& GetMotionEmitters() const { return m_motionEmitters; }
    const std::unordered_multimap<unsigned, MotionListenerComponent*>& GetMotionListeners() const { return m_motionListeners; }

    static void RegisterMeta(MetaData& meta);

  protected:
    void vStartUp(ObjectHandle configuration) override;
    void vShutDown() override;
    void vStartOfFrame() override {}
    void vUpdate(UpdateEvent* event) override;
    void vEndOfFrame() override {}

  private:
    void PostOnOwnObject(const char* event);
    // The configuration's AudioConfig while the configuration object lives; null otherwise.
    AudioConfig* Config(const char* function);
    void LoadBanks();
    void SetUpMotion();

    std::unordered_multimap<unsigned, SoundEmitterComponent*> m_soundEmitters;
    std::unordered_multimap<unsigned, SoundListenerComponent*> m_soundListeners;
    std::unordered_multimap<unsigned, MotionEmitterComponent*> m_motionEmitters;
    std::unordered_multimap<unsigned, MotionListenerComponent*> m_motionListeners;
    AudioConfig* m_audioConfig = nullptr;
    unsigned m_gameObjectId = 0;
    ObjectHandle m_configuration;
    Sound::BlockingIoHook m_ioHook;
    bool m_started = false;
  };
}
