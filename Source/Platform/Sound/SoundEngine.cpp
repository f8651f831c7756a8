/*
 * Puts the public sound, music and motion calls on top of one shared Engine state. Most calls that
 * change playback check their arguments at once, journal the outcome and queue a command;
 * RenderAudio later advances time, runs the queue and refreshes the voices. A successful result
 * therefore means the request was accepted, not that it has taken effect. Registration, bank
 * loading and the motion setup act immediately. SoundEngine::Init needs the memory and stream
 * managers to be up, and music and motion calls need SoundEngine::Init.
 */
#include "Platform/Sound/SoundEngine.h"

#include <new>

#include "Platform/Os.h"
#include "Platform/Sound/SoundEngineState.h"
#include "Platform/Sound/SoundFaults.h"
#include "Platform/Sound/SoundJournal.h"
#include "Platform/Sound/SoundMemory.h"
#include "Platform/Sound/SoundOutputHeadless.h"
#include "Platform/Sound/SoundStreaming.h"

namespace Sound
{
  namespace Detail
  {
    // The single Engine, built on first use. Term rebuilds it in place, so its address stays the
    // same for the whole run.
    Engine& State()
    {
      static Engine engine;
      return engine;
    }
    // Returned by reference so that the setter can assign through it. This pointer and the rumble
    // sink live outside Engine and so survive Term.
    SoundOutput*& DefaultOutput()
    {
      static SoundOutput* output = nullptr;
      return output;
    }
    RumbleSink*& CurrentRumbleSink()
    {
      static RumbleSink* sink = nullptr;
      return sink;
    }
  }

  using Detail::State;

  namespace
  {
    // Keeps a null name from reaching a %s in the journal lines.
    const char* Text(const char* name) { return name ? name : "(null)"; }

    // Null when the object is not registered. Queued commands call this again when they run,
    // because the object may have been unregistered since they were posted.
    Detail::GameObject* FindObject(GameObjectId object)
    {
      auto found = State().objects.find(object);
      return found == State().objects.end() ? nullptr : &found->second;
    }

    // The answer of a call that needs the engine and a registered object.
    Result CheckObject(GameObjectId object)
    {
      // Checked first, so that an engine that is down is not reported as an unknown object.
      if (!State().initialized)
        return kNotInitialized;
      return FindObject(object) ? kSuccess : kIdNotFound;
    }

    // The command runs in the next RenderAudio, long after the caller's arguments are gone, so it
    // has to capture by value.
    void Queue(std::function<void()> command) { State().pending.push_back(std::move(command)); }
  }

  void SetDefaultOutput(SoundOutput* output) { Detail::DefaultOutput() = output; }
  void SetRumbleSink(RumbleSink* sink) { Detail::CurrentRumbleSink() = sink; }

  namespace SoundEngine
  {
    void GetDefaultInitSettings(InitSettings& settings) { settings = InitSettings{}; }

    void GetDefaultPlatformInitSettings(PlatformInitSettings& settings)
    {
      settings = PlatformInitSettings{};
      // Null unless SetDefaultOutput was called; Init then creates an OpenAL output of its own.
      settings.output = Detail::DefaultOutput();
    }

    // Works in two stages that share `result`: first the voice memory, which can fail, then the
    // output, which cannot, because a headless one stands in for it. The engine counts as
    // initialized only after both.
    Result Init(const InitSettings& settings, const PlatformInitSettings& platform)
    {
      Detail::Engine& engine = State();
      Result result = kSuccess;
      if (engine.initialized)
        result = kAlreadyInitialized;
      else if (!MemoryMgr::IsInitialized() || !StreamManager::m_pStreamMgr)
        result = kNotInitialized;
      else if (settings.maxVoices == 0)
        result = kInvalidParameter;
      else if (TakeInjectedFailure("SoundEngine::Init"))
        result = kFail;
      if (result == kSuccess)
      {
        const PoolId pool = MemoryMgr::CreatePool(sizeof(Detail::Voice) * settings.maxVoices, kPoolMalloc, "Voices");
        void* room = pool == kInvalidPool ? nullptr : MemoryMgr::Malloc(pool, sizeof(Detail::Voice) * settings.maxVoices);
        if (!room)
        {
          // The pool may exist even though the allocation from it failed; it is given back so that
          // Init can be tried again.
          if (pool != kInvalidPool)
            MemoryMgr::DestroyPool(pool);
          result = kInsufficientMemory;
        }
        else
        {
          engine.voicePool = pool;
          // Builds the voices in the pool's memory. They must never be deleted; Term releases them
          // by destroying the pool.
          engine.voices = new (room) Detail::Voice[settings.maxVoices];
          engine.maxVoices = settings.maxVoices;
        }
      }
      if (result == kSuccess)
      {
        // A given output remains the caller's. Only one made here is held by ownedOutput, while
        // engine.output is the pointer to use in both cases.
        engine.output = platform.output;
        if (!engine.output)
        {
          engine.ownedOutput = CreateOpenAlOutput(platform.nullDriver);
          if (!engine.ownedOutput->Open())
          {
            // No device: the game goes on, silently.
            JournalLine("SoundEngine::Init: no sound device opened; the output is silent");
            engine.ownedOutput = std::make_unique<HeadlessOutput>();
            engine.ownedOutput->Open();
          }
          engine.output = engine.ownedOutput.get();
        }
        else if (!engine.output->Open())
        {
          JournalLine("SoundEngine::Init: the given output did not open; the output is silent");
          engine.ownedOutput = std::make_unique<HeadlessOutput>();
          engine.ownedOutput->Open();
          engine.output = engine.ownedOutput.get();
        }
        engine.initialized = true;
        // -1 marks that nothing has been rendered yet, so the first RenderAudio advances by zero
        // seconds instead of by the counter's whole value.
        engine.lastRender = -1;
      }
      // The output's name is read only on success, as engine.output may be null otherwise.
      JournalLine("SoundEngine::Init() -> %d%s%s", result, result == kSuccess ? " output " : "",
                  result == kSuccess ? engine.output->Name() : "");
      return result;
    }

    bool IsInitialized() { return State().initialized; }

    void Term()
    {
      Detail::Engine& engine = State();
      if (!engine.initialized)
        return;
      // The order matters: voices stop before the media they play is unloaded, and the buffers are
      // destroyed while the output is still open. The voice pool goes after StopAllVoices has
      // walked it.
      Detail::StopAllVoices();
      Detail::UnloadAllBanks();
      engine.output->Close();
      engine.ownedOutput.reset();
      engine.output = nullptr;
      MemoryMgr::DestroyPool(engine.voicePool);
      // The music engine goes down with it.
      engine.~Engine();
      // Resets all state at once: objects, tables, queued commands, plug-ins and the music flag. A
      // live object must be put back, because State() keeps handing out this address and the
      // static is destroyed again at exit.
      new (&engine) Detail::Engine();
      JournalLine("SoundEngine::Term()");
    }

    Result LoadBank(const std::string& path, PoolId pool, BankId& outBankId)
    {
      // Stays 0 on each failure, including kBankAlreadyLoaded.
      outBankId = 0;
      Result result = kNotInitialized;
      std::string text;
      if (State().initialized)
      {
        // Only the default pool is accepted; LoadBankText creates a pool of the bank's own for its
        // media.
        result = pool == kDefaultPool ? StreamMgr::ReadWholeFile(path, FileSystemFlags{FileSystemFlags::kBank, false}, text)
                                      : kInvalidParameter;
        if (result == kSuccess)
          result = Detail::LoadBankText(path, text, outBankId);
      }
      JournalLine("SoundEngine::LoadBank(\"%s\") -> %d", path.c_str(), result);
      return result;
    }

    // Reads "<id>.bnk" through the resolver. The bank is registered under the id of the name in
    // its text; if that differs from the requested id, the load still succeeds and the difference
    // is only journalled.
    Result LoadBank(BankId bankId, PoolId pool)
    {
      Result result = kNotInitialized;
      std::string text;
      if (State().initialized)
      {
        result = pool == kDefaultPool ? StreamMgr::ReadWholeFile(bankId, FileSystemFlags{FileSystemFlags::kBank, false}, text)
                                      : kInvalidParameter;
        BankId loaded = 0;
        if (result == kSuccess)
          result = Detail::LoadBankText(std::to_string(bankId) + ".bnk", text, loaded);
        if (result == kSuccess && loaded != bankId)
          JournalLine("SoundEngine::LoadBank: bank %u calls itself %u", bankId, loaded);
      }
      JournalLine("SoundEngine::LoadBank(%u) -> %d", bankId, result);
      return result;
    }

    Result RegisterGameObj(GameObjectId object)
    {
      Result result = State().initialized ? kSuccess : kNotInitialized;
      if (result == kSuccess)
        State().objects.try_emplace(object);  // registering again keeps the object as it is
      JournalLine("SoundEngine::RegisterGameObj(%u) -> %d", object, result);
      return result;
    }

    Result UnregisterGameObj(GameObjectId object)
    {
      // Acts at once, not through the queue. Position, listener, scaling and parameter changes
      // still waiting for this object then find nothing and are dropped, unless it is registered
      // again before the next render.
      Result result = CheckObject(object);
      if (result == kSuccess)
        State().objects.erase(object);
      JournalLine("SoundEngine::UnregisterGameObj(%u) -> %d", object, result);
      return result;
    }

    Result SetPosition(GameObjectId object, const SoundPosition& position, uint32_t listenerMask)
    {
      Result result = CheckObject(object);
      // GetPosition keeps returning the old position until RenderAudio has run this command.
      if (result == kSuccess)
        Queue([object, position] {
          if (Detail::GameObject* found = FindObject(object))
            found->position = position;
        });
      JournalLine("SoundEngine::SetPosition(%u, (%g, %g, %g), 0x%02X) -> %d", object, static_cast<double>(position.position.x),
                  static_cast<double>(position.position.y), static_cast<double>(position.position.z), listenerMask, result);
      return result;
    }

    Result SetActiveListeners(GameObjectId object, uint32_t listenerMask)
    {
      Result result = CheckObject(object);
      if (result == kSuccess)
        Queue([object, listenerMask] {
          if (Detail::GameObject* found = FindObject(object))
            found->listeners = listenerMask;
        });
      JournalLine("SoundEngine::SetActiveListeners(%u, 0x%02X) -> %d", object, listenerMask, result);
      return result;
    }

    Result SetAttenuationScalingFactor(GameObjectId object, float factor)
    {
      Result result = CheckObject(object);
      // Written as a negation so that NaN is refused along with zero and negative factors.
      if (result == kSuccess && !(factor > 0.0f))
        result = kInvalidParameter;
      if (result == kSuccess)
        Queue([object, factor] {
          if (Detail::GameObject* found = FindObject(object))
            found->attenuationScale = factor;
        });
      JournalLine("SoundEngine::SetAttenuationScalingFactor(%u, %g) -> %d", object, static_cast<double>(factor), result);
      return result;
    }

    Result SetListenerPipeline(unsigned listener, bool audio, bool motion)
    {
      Result result = State().initialized ? kSuccess : kNotInitialized;
      // Has to be checked before queuing, since the command indexes the listener array without
      // looking again.
      if (result == kSuccess && listener >= kMaxListeners)
        result = kInvalidParameter;
      if (result == kSuccess)
        Queue([listener, audio, motion] { State().listeners[listener] = Detail::Listener{audio, motion}; });
      JournalLine("SoundEngine::SetListenerPipeline(%u, %d, %d) -> %d", listener, audio, motion, result);
      return result;
    }

    Result RegisterPlugin(PluginType type, uint32_t company, uint32_t plugin, PluginFactory factory, PluginParamFactory params)
    {
      Detail::Engine& engine = State();
      Result result = engine.initialized ? kSuccess : kNotInitialized;
      // Exactly one plug-in is supported, the motion generator, and it needs both factories.
      if (result == kSuccess && (type != kPluginMotionSource || company != kRumbleCompany || plugin != kMotionGeneratorId ||
                                 !factory || !params))
        result = kInvalidParameter;
      if (result == kSuccess)
      {
        // The factories are called right here and the engine takes ownership of what they return,
        // replacing an earlier pair.
        engine.motionGenerator.reset(factory());
        engine.motionParams.reset(params());
        // Either both objects are kept or neither, so no generator is left without its parameters.
        if (!engine.motionGenerator || !engine.motionParams)
        {
          engine.motionGenerator.reset();
          engine.motionParams.reset();
          result = kFail;
        }
      }
      JournalLine("SoundEngine::RegisterPlugin(%u, %u, %u) -> %d", static_cast<unsigned>(type), company, plugin, result);
      return result;
    }

    // Returns 0 when the engine is down, the name is null or unknown, or the object is not
    // registered. Any other value is handed out before the event has started.
    PlayingId PostEvent(const char* eventName, GameObjectId object)
    {
      Detail::Engine& engine = State();
      PlayingId playing = 0;
      if (engine.initialized && eventName && FindObject(object))
      {
        auto found = engine.events.find(GetNameId(eventName));
        if (found != engine.events.end())
        {
          playing = engine.nextPlaying++;
          // 0 means failure, so the counter skips it when it wraps round.
          if (engine.nextPlaying == 0)
            engine.nextPlaying = 1;
          const NameId id = found->first;
          // Captures the id instead of a reference to the event, as a bank loaded before the next
          // render may change the table.
          Queue([id, object, playing] {
            auto event = State().events.find(id);
            if (event != State().events.end())
              Detail::StartEvent(event->second, object, playing);
          });
        }
      }
      JournalLine("SoundEngine::PostEvent(\"%s\", %u) -> %u", Text(eventName), object, playing);
      return playing;
    }

    Result PostTrigger(const char* trigger, GameObjectId object)
    {
      Detail::Engine& engine = State();
      Result result = CheckObject(object);
      if (result == kSuccess && (!trigger || !engine.triggers.count(GetNameId(trigger))))
        result = kIdNotFound;
      if (result == kSuccess)
      {
        // The check above guarantees the entry exists, so operator[] does not insert an empty one.
        // The event's name is copied now; loading another bank before the render does not change
        // what this trigger posts.
        const std::string event = engine.triggers[GetNameId(trigger)];
        Queue([event, object] { Detail::PostNamedEvent(event, object); });
      }
      JournalLine("SoundEngine::PostTrigger(\"%s\", %u) -> %d", Text(trigger), object, result);
      return result;
    }

    Result SetRTPCValue(const char* parameter, float value, GameObjectId object, TimeMs transition, Curve curve)
    {
      Detail::Engine& engine = State();
      Result result = CheckObject(object);
      if (result == kSuccess && (!parameter || !engine.parameters.count(GetNameId(parameter))))
        result = kIdNotFound;
      // value == value is false only for NaN, which is refused here before it can reach a curve.
      if (result == kSuccess && (transition < 0 || !(value == value)))
        result = kInvalidParameter;
      if (result == kSuccess)
      {
        const NameId id = GetNameId(parameter);
        // The value is stored per object under the parameter's name id, so the same parameter can
        // differ between objects.
        Queue([id, value, object] {
          if (Detail::GameObject* found = FindObject(object))
            found->parameters[id] = value;
        });
      }
      JournalLine("SoundEngine::SetRTPCValue(\"%s\", %g, %u, %d, %s) -> %d", Text(parameter), static_cast<double>(value), object,
                  transition, curve == Curve::Linear ? "linear" : "?", result);
      return result;
    }

    Result SetState(const char* group, const char* state)
    {
      Detail::Engine& engine = State();
      Result result = engine.initialized ? kSuccess : kNotInitialized;
      // Position of the state in its group, found by comparing name ids, not text. It can be
      // captured for later because it is what StateGroup::current stores.
      int index = -1;
      if (result == kSuccess)
      {
        auto found = group ? engine.stateGroups.find(GetNameId(group)) : engine.stateGroups.end();
        if (found == engine.stateGroups.end() || !state)
          result = kIdNotFound;
        else
        {
          const std::vector<std::string>& states = found->second.states;
          for (std::size_t i = 0; i < states.size(); ++i)
            if (GetNameId(states[i]) == GetNameId(state))
              index = static_cast<int>(i);
          if (index < 0)
            result = kIdNotFound;
        }
      }
      if (result == kSuccess)
      {
        const NameId groupId = GetNameId(group);
        const NameId stateId = GetNameId(state);
        Queue([groupId, stateId, index] {
          Detail::Engine& now = State();
          auto found = now.stateGroups.find(groupId);
          // Entering the current state again does nothing, so its reactions run only on a real
          // change. This is tested when the command runs: setting A and then B before one render
          // enters both in turn.
          if (found == now.stateGroups.end() || found->second.current == index)
            return;
          found->second.current = index;
          auto reactions = now.stateReactions.find((static_cast<uint64_t>(groupId) << 32) | stateId);
          // A state belongs to no game object, so its reactions are posted on object 0.
          if (reactions != now.stateReactions.end())
            for (const std::string& event : reactions->second)
              Detail::PostNamedEvent(event, 0);
        });
      }
      JournalLine("SoundEngine::SetState(\"%s\", \"%s\") -> %d", Text(group), Text(state), result);
      return result;
    }

    Result RenderAudio()
    {
      Detail::Engine& engine = State();
      if (!engine.initialized)
      {
        JournalLine("SoundEngine::RenderAudio() -> %d", kNotInitialized);
        return kNotInitialized;
      }
      // The performance counter, so that tests can drive the time with a fake one.
      const int64_t now = Platform::QueryPerformanceCounter();
      const double frequency = static_cast<double>(Platform::QueryPerformanceFrequency());
      // Zero on the first render, when the counter has gone backwards, or when the frequency is
      // unusable. Otherwise, a difference of 160000 at 10000000 ticks per second gives 0.016
      // seconds.
      const double seconds =
          engine.lastRender < 0 || now < engine.lastRender || frequency <= 0.0 ? 0.0 : (now - engine.lastRender) / frequency;
      engine.lastRender = now;
      // Time moves before the commands run, so a voice started below is not advanced by time that
      // passed before it existed.
      engine.output->Advance(seconds);
      Detail::AdvanceVoices(seconds);
      // Commands queued while these run (a state's reaction posting an event) run at once.
      for (std::size_t i = 0; i < engine.pending.size(); ++i)
      {
        // Moved out before the call: if the command queues another one, the vector may reallocate
        // and would destroy the function while it is running.
        std::function<void()> command = std::move(engine.pending[i]);
        command();
      }
      engine.pending.clear();
      // Comes last so that the voices take up the changes the commands have just made.
      Detail::RefreshVoices();
      return kSuccess;
    }

    SoundOutput* GetOutput() { return State().output; }
    bool IsGameObjectRegistered(GameObjectId object) { return FindObject(object) != nullptr; }

    // An unregistered object yields 0, the same answer as one with no listeners;
    // IsGameObjectRegistered tells them apart.
    uint32_t GetActiveListeners(GameObjectId object)
    {
      const Detail::GameObject* found = FindObject(object);
      return found ? found->listeners : 0;
    }

    // `out` is left untouched when the object is not registered.
    bool GetPosition(GameObjectId object, SoundPosition& out)
    {
      const Detail::GameObject* found = FindObject(object);
      if (found)
        out = found->position;
      return found != nullptr;
    }

    float GetAttenuationScalingFactor(GameObjectId object)
    {
      const Detail::GameObject* found = FindObject(object);
      return found ? found->attenuationScale : 0.0f;
    }

    std::string GetState(const char* group)
    {
      auto found = group ? State().stateGroups.find(GetNameId(group)) : State().stateGroups.end();
      // An unknown group and a group that has not entered a state both give an empty string.
      if (found == State().stateGroups.end() || found->second.current < 0)
        return {};
      return found->second.states[found->second.current];
    }

    bool IsBusMuted(const char* bus)
    {
      // A null or unknown name gives end() and so reads as not muted. The flag is the bus's own; a
      // muted parent is not looked at.
      auto found = bus ? State().busIndex.find(GetNameId(bus)) : State().busIndex.end();
      return found != State().busIndex.end() && State().buses[found->second].muted;
    }

    bool IsBusPaused(const char* bus)
    {
      auto found = bus ? State().busIndex.find(GetNameId(bus)) : State().busIndex.end();
      return found != State().busIndex.end() && State().buses[found->second].paused;
    }

    // With the engine down maxVoices has its initial value, as Term rebuilds the state, and the
    // loop follows that count.
    std::size_t PlayingVoiceCount()
    {
      std::size_t count = 0;
      for (unsigned i = 0; i < State().maxVoices; ++i)
        count += State().voices[i].used ? 1 : 0;
      return count;
    }
  }

  namespace MusicEngine
  {
    void GetDefaultInitSettings(InitSettings& settings) { settings = InitSettings{}; }

    // Sets a flag and nothing else. SoundEngine::Term clears it too, so music has to be
    // initialized again after the sound engine restarts.
    Result Init(const InitSettings&)
    {
      Detail::Engine& engine = State();
      Result result = kSuccess;
      if (!engine.initialized)
        result = kNotInitialized;
      else if (engine.musicInitialized)
        result = kAlreadyInitialized;
      else if (TakeInjectedFailure("MusicEngine::Init"))
        result = kFail;
      else
        engine.musicInitialized = true;
      JournalLine("MusicEngine::Init() -> %d", result);
      return result;
    }

    bool IsInitialized() { return State().musicInitialized; }

    void Term()
    {
      if (!State().musicInitialized)
        return;
      State().musicInitialized = false;
      JournalLine("MusicEngine::Term()");
    }
  }

  namespace MotionEngine
  {
    Result RegisterMotionDevice(uint32_t company, uint32_t device, MotionDeviceFactory factory)
    {
      Detail::Engine& engine = State();
      Result result = engine.initialized ? kSuccess : kNotInitialized;
      if (result == kSuccess && !factory)
        result = kInvalidParameter;
      // Company in the high 32 bits, device in the low ones; AddPlayerMotionDevice looks up the
      // same key. Registering a pair again replaces its factory, while devices already made stay.
      if (result == kSuccess)
        engine.motionDevices[(static_cast<uint64_t>(company) << 32) | device] = factory;
      JournalLine("MotionEngine::RegisterMotionDevice(%u, %u) -> %d", company, device, result);
      return result;
    }

    Result AddPlayerMotionDevice(unsigned player, uint32_t company, uint32_t device, void*)
    {
      Detail::Engine& engine = State();
      Result result = engine.initialized ? kSuccess : kNotInitialized;
      auto factory = engine.motionDevices.find((static_cast<uint64_t>(company) << 32) | device);
      if (result == kSuccess && player >= kMaxPlayers)
        result = kInvalidParameter;
      else if (result == kSuccess && factory == engine.motionDevices.end())
        result = kIdNotFound;
      if (result == kSuccess)
      {
        // Creates the device at once and drops the one the player had. If the factory returns
        // null, the player is left without a device and the call fails.
        engine.players[player].device.reset(factory->second());
        if (!engine.players[player].device)
          result = kFail;
      }
      JournalLine("MotionEngine::AddPlayerMotionDevice(%u, %u, %u) -> %d", player, company, device, result);
      return result;
    }

    Result SetPlayerListener(unsigned player, unsigned listener)
    {
      Detail::Engine& engine = State();
      Result result = engine.initialized ? kSuccess : kNotInitialized;
      if (result == kSuccess && (player >= kMaxPlayers || listener >= kMaxListeners))
        result = kInvalidParameter;
      // Takes effect immediately, without waiting for RenderAudio, and does not require the player
      // to have a device yet.
      if (result == kSuccess)
        engine.players[player].listener = static_cast<int>(listener);
      JournalLine("MotionEngine::SetPlayerListener(%u, %u) -> %d", player, listener, result);
      return result;
    }
  }
}
