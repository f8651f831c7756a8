#pragma once
// The sound engine, music engine and motion engine: banks, game objects, listeners, events,
// triggers, states and game parameters. Every call is checked and answered at once (a playing
// id, a result); what it changes is heard from the next RenderAudio on. Calls before Init or
// after Term fail cleanly. Every call and its answer goes into the journal.
#include <cstdint>
#include <string>

#include "Platform/Sound/SoundTypes.h"

namespace Sound
{
  class SoundOutput;
  class RumbleSink;

  constexpr unsigned kMaxListeners = 8;
  constexpr unsigned kMaxPlayers = 4;
  constexpr uint32_t kAllListeners = 0xFF;

  struct InitSettings
  {
    unsigned maxVoices = 128;  // voice records live in one pool of the memory manager
  };

  struct PlatformInitSettings
  {
    // Where voices play; null: OpenAL Soft, or the silent headless output when no device opens.
    SoundOutput* output = nullptr;
    // OpenAL Soft's null back-end instead of a device (headless runs).
    bool nullDriver = false;
  };

  // What GetDefaultPlatformInitSettings hands out as the output (tests install a headless one);
  // null restores OpenAL Soft.
  void SetDefaultOutput(SoundOutput* output);
  // Where the rumble devices send their motor speeds (the pad layer); null drops them.
  void SetRumbleSink(RumbleSink* sink);

  enum PluginType : uint32_t
  {
    kPluginMotionSource = 5,
  };

  class MotionDevice;
  class MotionGenerator;
  struct MotionGeneratorParams;
  // Each returns a new object the engine owns (deleted with delete).
  using MotionDeviceFactory = MotionDevice* (*)();
  using PluginFactory = MotionGenerator* (*)();
  using PluginParamFactory = MotionGeneratorParams* (*)();

  // The rumble device (company 0, device 406) and the motion generator (company 0, plug-in 405).
  constexpr uint32_t kRumbleCompany = 0;
  constexpr uint32_t kRumbleDeviceId = 406;
  constexpr uint32_t kMotionGeneratorId = 405;
  MotionDevice* CreateRumbleDevice();
  MotionGenerator* CreateMotionGenerator();
  MotionGeneratorParams* CreateMotionGeneratorParams();

  namespace SoundEngine
  {
    void GetDefaultInitSettings(InitSettings& settings);
    void GetDefaultPlatformInitSettings(PlatformInitSettings& settings);
    // Needs the memory manager and the stream manager.
    Result Init(const InitSettings& settings, const PlatformInitSettings& platform);
    bool IsInitialized();
    // Stops every voice, unloads every bank and forgets every object; a no-op when not initialised.
    void Term();

    // A bank by path (opened through the stream manager's resolver) or by id ("<id>.bnk"). A
    // bank that does not read, names an unknown bus or media that does not load fails whole,
    // with its line and reason in the journal.
    Result LoadBank(const std::string& path, PoolId pool, BankId& outBankId);
    Result LoadBank(BankId bankId, PoolId pool);

    Result RegisterGameObj(GameObjectId object);
    Result UnregisterGameObj(GameObjectId object);
    // The mask names the listeners the position is for; every listener sees one position here.
    Result SetPosition(GameObjectId object, const SoundPosition& position, uint32_t listenerMask = kAllListeners);
    Result SetActiveListeners(GameObjectId object, uint32_t listenerMask);
    Result SetAttenuationScalingFactor(GameObjectId object, float factor);
    Result SetListenerPipeline(unsigned listener, bool audio, bool motion);
    Result RegisterPlugin(PluginType type, uint32_t company, uint32_t plugin, PluginFactory factory, PluginParamFactory params);

    // A fresh playing id when a loaded bank defines the event and the object is registered, else 0.
    PlayingId PostEvent(const char* eventName, GameObjectId object);
    Result PostTrigger(const char* trigger, GameObjectId object);
    Result SetRTPCValue(const char* parameter, float value, GameObjectId object, TimeMs transition = 0, Curve curve = Curve::Linear);
    Result SetState(const char* group, const char* state);
    Result RenderAudio();

    // What tests look at.
    SoundOutput* GetOutput();
    bool IsGameObjectRegistered(GameObjectId object);
    uint32_t GetActiveListeners(GameObjectId object);
    bool GetPosition(GameObjectId object, SoundPosition& out);
    float GetAttenuationScalingFactor(GameObjectId object);
    std::string GetState(const char* group);  // empty before a state is set
    bool IsBusMuted(const char* bus);
    bool IsBusPaused(const char* bus);
    std::size_t PlayingVoiceCount();
  }

  namespace MusicEngine
  {
    struct InitSettings
    {
    };
    void GetDefaultInitSettings(InitSettings& settings);
    // Needs the sound engine.
    Result Init(const InitSettings& settings);
    bool IsInitialized();
    void Term();
  }

  namespace MotionEngine
  {
    Result RegisterMotionDevice(uint32_t company, uint32_t device, MotionDeviceFactory factory);
    // The player's device, made by the factory registered under (company, device).
    Result AddPlayerMotionDevice(unsigned player, uint32_t company, uint32_t device, void* deviceData = nullptr);
    // The listener whose motion the player's device renders.
    Result SetPlayerListener(unsigned player, unsigned listener);
  }
}
