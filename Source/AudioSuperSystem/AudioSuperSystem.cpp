/*
 * Runs the sound engine for the game and routes sound requests to it, whether they come as direct
 * calls or as events sent to Core. Start-up connects the handlers, brings the engine up, loads the
 * banks, registers one engine object for the system itself, and then applies the configured mutes
 * as events on that object. Each update renders audio, and shutdown ends the layers. A
 * process-wide pointer lets the components find the system and post through it on their own
 * objects.
 */
#include "AudioSuperSystem/AudioSuperSystem.h"

#include "AudioSuperSystem/AudioComponents.h"
#include "AudioSuperSystem/AudioHooks.h"
#include "AudioSuperSystem/AudioMethods.h"
#include "AudioSuperSystem/AudioObjectIds.h"
#include "AudioSuperSystem/SoundEvents.h"
#include "Core/AudioConfig.h"
#include "Core/ConnectMember.h"
#include "Core/Core.h"
#include "Core/CoreEvents.h"
#include "Core/Factory.h"
#include "Core/GameObjectComposition.h"
#include "Platform/Sound/SoundEngine.h"
#include "Platform/Sound/SoundMemory.h"
#include "Platform/Sound/SoundMotion.h"
#include "Platform/Sound/SoundStreaming.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    // Does not own the system; null before one is constructed and after the current one is
    // destroyed.
    AudioSuperSystem* g_audioSuperSystem = nullptr;

    constexpr const char* kBanksAfterInit[] = {"SoundBanks/GameplaySound.bnk", "SoundBanks/MenuSound.bnk"};
    constexpr const char* kIndependentBanks[] = {"SoundBanks/MotionBank.bnk", "SoundBanks/MusicBank.bnk"};

    bool LoadBank(const char* path)
    {
      // The engine fills in the bank's id, which is not kept: callers learn only whether the load
      // succeeded.
      Sound::BankId id = 0;
      return Sound::SoundEngine::LoadBank(path, Sound::kDefaultPool, id) == Sound::kSuccess;
    }

    // Adds the component under its id, or removes every entry of its id.
    template <typename T>
    void Track(std::unordered_multimap<unsigned, T*>& table, ComponentLifetimeEvent* event, bool created)
    {
      // A null event, a null component and a component of another type all end up as null here and
      // are ignored.
      T* component = event ? dynamic_cast<T*>(event->comp) : nullptr;
      if (!component)
        return;
      if (created)
      {
        // Replaces the id the constructor drew, so a tracked component moves to a new engine
        // object. One built as 8 with the counter then at 9 becomes 9, and 9 is its key in the
        // table.
        component->m_AkID = NextAudioObjectId();
        Sound::SoundEngine::RegisterGameObj(component->m_AkID);
        table.emplace(component->m_AkID, component);
      }
      else
      {
        Sound::SoundEngine::UnregisterGameObj(component->m_AkID);
        table.erase(component->m_AkID);
      }
    }
  }

  AudioSuperSystem::AudioSuperSystem()
  {
    SetName("AudioSystem");
    SetMeta(Glimmerfen::GetMeta<AudioSuperSystem>());
    // A second system is reported but still takes over the pointer on the next line.
    if (g_audioSuperSystem)
      GF_ERROR("Glimmerfen::AudioSuperSystem::AudioSuperSystem", "AudioSuperSystem already created.");
    g_audioSuperSystem = this;
  }

  AudioSuperSystem::~AudioSuperSystem()
  {
    // If B was constructed after A, destroying A must leave B published, so only the current
    // holder clears the pointer.
    if (g_audioSuperSystem == this)
      g_audioSuperSystem = nullptr;
  }

  AudioSuperSystem* AudioSuperSystem::GetInstance() { return g_audioSuperSystem; }

  void AudioSuperSystem::vStartUp(ObjectHandle configuration)
  {
    Core* core = Core::Get();
    // Senders must use these exact names. Each handler drops a null event and passes the fields of
    // any other on to the method that also serves direct calls.
    ConnectMember(static_cast<Object*>(core), "PlaySoundEvent", this, &AudioSuperSystem::OnPlaySoundEvent);
    ConnectMember(static_cast<Object*>(core), "UpdateRTPC", this, &AudioSuperSystem::OnUpdateRTPC);
    ConnectMember(static_cast<Object*>(core), "PostSoundTrigger", this, &AudioSuperSystem::OnPostSoundTrigger);

    // On the Factory's own dispatcher, where components do not announce themselves: these run
    // only for events sent to the Factory.
    if (Factory* factory = Core::GetSuperSystem<Factory>())
    {
      ConnectMember(static_cast<Object*>(factory), "SoundEmitterComponentCreated", this, &AudioSuperSystem::OnSoundEmitterCreated);
      ConnectMember(static_cast<Object*>(factory), "SoundEmitterComponentDestroyed", this, &AudioSuperSystem::OnSoundEmitterDestroyed);
      ConnectMember(static_cast<Object*>(factory), "SoundListenerComponentCreated", this, &AudioSuperSystem::OnSoundListenerCreated);
      ConnectMember(static_cast<Object*>(factory), "SoundListenerComponentDestroyed", this, &AudioSuperSystem::OnSoundListenerDestroyed);
      ConnectMember(static_cast<Object*>(factory), "MotionEmitterComponentCreated", this, &AudioSuperSystem::OnMotionEmitterCreated);
      ConnectMember(static_cast<Object*>(factory), "MotionEmitterComponentDestroyed", this, &AudioSuperSystem::OnMotionEmitterDestroyed);
      ConnectMember(static_cast<Object*>(factory), "MotionListenerComponentCreated", this, &AudioSuperSystem::OnMotionListenerCreated);
      ConnectMember(static_cast<Object*>(factory), "MotionListenerComponentDestroyed", this, &AudioSuperSystem::OnMotionListenerDestroyed);
    }

    // Must precede InitAudio, whose first step starts the memory manager that these hooks serve.
    InstallAudioMemoryHooks();
    AudioMethods::InitAudio(m_ioHook);
    // Set whatever InitAudio returned, so that vShutDown also takes down a start-up that stopped
    // part of the way.
    m_started = true;

    // Banks live one level above the working directory, which holds "Resources/".
    m_ioHook.SetBasePath("../");
    // Needs the base path set just before: "SoundBanks/Init.bnk" is then looked for at
    // "../SoundBanks/Init.bnk".
    LoadBanks();

    // Not always 4: if two audio components were constructed earlier they took 4 and 5, and the
    // system gets 6.
    m_gameObjectId = NextAudioObjectId();
    Sound::SoundEngine::RegisterGameObj(m_gameObjectId);
    Sound::SoundEngine::SetPosition(m_gameObjectId, Sound::SoundPosition{}, Sound::kAllListeners);

    // Comes after the registration above because it sets the listeners of m_gameObjectId.
    SetUpMotion();

    m_configuration = configuration;
    // Cleared first so that no pointer from an earlier start survives. The cast below is made only
    // once the meta confirms a composition; without one, or without an AudioConfig in it, the
    // pointer stays null and the toggles only warn.
    m_audioConfig = nullptr;
    if (Object* object = configuration.Get(); object && object->GetMeta() && object->GetMeta()->IsGameObjectComposition())
      m_audioConfig = static_cast<GameObjectComposition*>(object)->FindComponent<AudioConfig>();
    if (m_audioConfig)
    {
      // The mutes come last since they are posted on the system's own object, which must be
      // registered by now. A false setting posts nothing.
      if (m_audioConfig->muteSound)
        PostOnOwnObject("MuteAllSound");
      if (m_audioConfig->muteMusic)
        PostOnOwnObject("MuteAllMusic");
    }
  }

  void AudioSuperSystem::LoadBanks()
  {
    // The gameplay and menu banks build on the buses of the first.
    if (LoadBank("SoundBanks/Init.bnk"))
      for (const char* bank : kBanksAfterInit)
        LoadBank(bank);
    // These load even when the first bank failed, and a bank that fails does not stop the next.
    for (const char* bank : kIndependentBanks)
      LoadBank(bank);
  }

  void AudioSuperSystem::SetUpMotion()
  {
    // The device and its generator plug-in are registered before the loop attaches the device to
    // each player.
    Sound::MotionEngine::RegisterMotionDevice(Sound::kRumbleCompany, Sound::kRumbleDeviceId, &Sound::CreateRumbleDevice);
    Sound::SoundEngine::RegisterPlugin(Sound::kPluginMotionSource, Sound::kRumbleCompany, Sound::kMotionGeneratorId,
                                       &Sound::CreateMotionGenerator, &Sound::CreateMotionGeneratorParams);
    // Listener 0 belongs to no player, and the loop starts at listener 1, so it is set up here.
    Sound::SoundEngine::SetListenerPipeline(0, true, true);
    for (unsigned player = 0; player < Sound::kMaxPlayers; ++player)
    {
      Sound::MotionEngine::AddPlayerMotionDevice(player, Sound::kRumbleCompany, Sound::kRumbleDeviceId, nullptr);
      // Player 0 gets listener 1, the one PostSoundEventToListener selects with mask 0x02; the
      // offset of one must stay the same in both places.
      Sound::MotionEngine::SetPlayerListener(player, player + 1);
      Sound::SoundEngine::SetListenerPipeline(player + 1, true, true);
    }
    // Every listener hears the system's own object, so motion posted on it reaches all pads.
    Sound::SoundEngine::SetActiveListeners(m_gameObjectId, Sound::kAllListeners);
  }

  // The event is ignored: audio is rendered once per call, however much time has passed.
  void AudioSuperSystem::vUpdate(UpdateEvent*) { Sound::SoundEngine::RenderAudio(); }

  void AudioSuperSystem::vShutDown()
  {
    // Makes a second shutdown, or one without a start-up, do nothing.
    if (!m_started)
      return;
    m_started = false;
    // The reverse of InitAudio's order: users go before what they use, and the memory manager goes
    // last. The stream manager is tested for null because start-up may have failed before creating
    // it.
    Sound::MusicEngine::Term();
    Sound::SoundEngine::Term();
    m_ioHook.Term();
    if (Sound::StreamManager::m_pStreamMgr)
      Sound::StreamManager::m_pStreamMgr->Destroy();
    Sound::MemoryMgr::Term();
  }

  // The playing id is dropped, so a name the engine refuses gets neither a report nor the silence
  // event.
  void AudioSuperSystem::PostOnOwnObject(const char* event) { Sound::SoundEngine::PostEvent(event, m_gameObjectId); }

  void AudioSuperSystem::PlaySoundDirect(HashString event) { PostEventOrSilence(event, m_gameObjectId); }

  // A refused motion event is reported as an error instead of being replaced by silence.
  void AudioSuperSystem::PlayMotionDirect(HashString event)
  {
    if (Sound::SoundEngine::PostEvent(event.GetCString(), m_gameObjectId) == Sound::kInvalidPlayingId)
      GF_ERROR("Glimmerfen::AudioSuperSystem::PlayMotionDirect", "Invalid playing ID on PlayMotionDirect.");
  }

  // The silence event is tried once on the same object, and its own result is not checked.
  void AudioSuperSystem::PostEventOrSilence(HashString event, unsigned gameObject)
  {
    if (Sound::SoundEngine::PostEvent(event.GetCString(), gameObject) == Sound::kInvalidPlayingId)
      Sound::SoundEngine::PostEvent("silence", gameObject);
  }

  void AudioSuperSystem::PostSoundTriggerDirect(HashString trigger, unsigned gameObject)
  {
    Sound::SoundEngine::PostTrigger(trigger.GetCString(), gameObject);
  }

  // These post without touching AudioConfig. If muteMusic is false there, MuteMusic leaves it
  // false, and a following ToggleMuteMusic turns it true and posts the mute again.
  void AudioSuperSystem::MuteMusic() { PostOnOwnObject("MuteAllMusic"); }
  void AudioSuperSystem::UnMuteMusic() { PostOnOwnObject("UnMuteAllMusic"); }
  void AudioSuperSystem::MuteSound() { PostOnOwnObject("MuteAllSound"); }
  void AudioSuperSystem::UnMuteSound() { PostOnOwnObject("UnMuteAllSound"); }
  void AudioSuperSystem::StopAllGameSound() { PostOnOwnObject("StopAllGameSound"); }

  // Checks the configuration's handle on each call, so use the result at once and do not store it.
  // The function name passed in labels the warning.
  AudioConfig* AudioSuperSystem::Config(const char* function)
  {
    // The configuration object may be gone (a script deleted it); its component goes with it.
    if (m_audioConfig && !m_configuration.IsValid())
      m_audioConfig = nullptr;
    if (!m_audioConfig)
      GF_WARNING(function, "There is no AudioConfig to keep the mute setting in; nothing is toggled.");
    return m_audioConfig;
  }

  void AudioSuperSystem::ToggleMuteMusic()
  {
    AudioConfig* config = Config("Glimmerfen::AudioSuperSystem::ToggleMuteMusic");
    if (!config)
      return;
    // The setting flips first and the event follows its new value: false becomes true and posts
    // the mute, true becomes false and posts the unmute.
    config->muteMusic = !config->muteMusic;
    PostOnOwnObject(config->muteMusic ? "MuteAllMusic" : "UnMuteAllMusic");
  }

  void AudioSuperSystem::ToggleMuteSound()
  {
    AudioConfig* config = Config("Glimmerfen::AudioSuperSystem::ToggleMuteSound");
    if (!config)
      return;
    config->muteSound = !config->muteSound;
    PostOnOwnObject(config->muteSound ? "MuteAllSound" : "UnMuteAllSound");
  }

  // Emitters arrive here with their own id and OnUpdateRTPC with the event's, so the value applies
  // to that one object.
  void AudioSuperSystem::UpdateRTPCDirect(HashString parameter, float value, unsigned gameObject)
  {
    Sound::SoundEngine::SetRTPCValue(parameter.GetCString(), value, gameObject, 0, Sound::Curve::Linear);
  }

  // Takes no game object, unlike the RTPC and trigger calls: the state belongs to the group.
  void AudioSuperSystem::SetSoundState(HashString group, HashString state)
  {
    Sound::SoundEngine::SetState(group.GetCString(), state.GetCString());
  }

  void AudioSuperSystem::OnPlaySoundEvent(PlaySoundEvent* event)
  {
    if (event)
      PostEventOrSilence(event->eventName, event->gameObject);
  }

  void AudioSuperSystem::OnUpdateRTPC(UpdateRTPCEvent* event)
  {
    if (event)
      UpdateRTPCDirect(event->name, event->value, event->gameObject);
  }

  void AudioSuperSystem::OnPostSoundTrigger(PostSoundTriggerEvent* event)
  {
    if (event)
      PostSoundTriggerDirect(event->name, event->objId);
  }

  // Each created and destroyed pair must name the same table; otherwise the entry, with its raw
  // component pointer, would outlive the component.
  void AudioSuperSystem::OnSoundEmitterCreated(ComponentLifetimeEvent* event) { Track(m_soundEmitters, event, true); }
  void AudioSuperSystem::OnSoundEmitterDestroyed(ComponentLifetimeEvent* event) { Track(m_soundEmitters, event, false); }
  void AudioSuperSystem::OnSoundListenerCreated(ComponentLifetimeEvent* event) { Track(m_soundListeners, event, true); }
  void AudioSuperSystem::OnSoundListenerDestroyed(ComponentLifetimeEvent* event) { Track(m_soundListeners, event, false); }
  void AudioSuperSystem::OnMotionEmitterCreated(ComponentLifetimeEvent* event) { Track(m_motionEmitters, event, true); }
  void AudioSuperSystem::OnMotionEmitterDestroyed(ComponentLifetimeEvent* event) { Track(m_motionEmitters, event, false); }
  void AudioSuperSystem::OnMotionListenerCreated(ComponentLifetimeEvent* event) { Track(m_motionListeners, event, true); }
  void AudioSuperSystem::OnMotionListenerDestroyed(ComponentLifetimeEvent* event) { Track(m_motionListeners, event, false); }
}
