#pragma once
// The engine's tables, shared by its call, bank and render parts. Internal to the layer.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Sound/BankReader.h"
#include "Platform/Sound/SoundEngine.h"
#include "Platform/Sound/SoundMotion.h"
#include "Platform/Sound/SoundOutput.h"

namespace Sound::Detail
{
  struct Bus
  {
    std::string name;
    int parent = -1;
    float volumeDb = 0.0f;
    bool muted = false;
    bool paused = false;
  };

  struct Media
  {
    BufferHandle buffer = 0;
  };

  struct Action
  {
    BankAction def;
    int bus = -1;    // index into buses; -1 only for motion without a bus
    int media = -1;  // index into media, play only
  };

  struct Event
  {
    std::string name;
    std::vector<Action> actions;
  };

  struct Parameter
  {
    BankParameter def;
    int bus = -1;  // -1: every voice of the object
  };

  struct StateGroup
  {
    std::string name;
    std::vector<std::string> states;
    int current = -1;
  };

  struct GameObject
  {
    SoundPosition position;
    uint32_t listeners = 0x01;  // the audio listener until told otherwise
    float attenuationScale = 1.0f;
    std::unordered_map<NameId, float> parameters;
  };

  struct Listener
  {
    bool audio = true;
    bool motion = true;
  };

  struct Player
  {
    std::unique_ptr<MotionDevice> device;
    int listener = -1;
  };

  // A voice record; the table of them lives in the engine's pool, so it is plain data.
  struct Voice
  {
    bool used = false;
    bool motion = false;
    PlayingId playing = 0;
    GameObjectId object = 0;
    int bus = -1;
    VoiceHandle output = 0;
    float volumeDb = 0.0f;
    float pitch = 1.0f;
    float maxDistance = 0.0f;
    bool loop = false;
    bool paused = false;
    uint8_t players = 0;  // motion: bit p for player p
    float low = 0.0f, high = 0.0f;
    double elapsed = 0.0, duration = 0.0;
  };

  struct LoadedBank
  {
    BankId id = 0;
    std::string name;
    PoolId pool = kInvalidPool;
    std::vector<int> media;
  };

  struct Engine
  {
    bool initialized = false;
    bool musicInitialized = false;
    std::unique_ptr<SoundOutput> ownedOutput;
    SoundOutput* output = nullptr;
    PoolId voicePool = kInvalidPool;
    Voice* voices = nullptr;
    unsigned maxVoices = 0;
    PlayingId nextPlaying = 1;

    std::vector<Bus> buses;
    std::unordered_map<NameId, int> busIndex;
    std::vector<Media> media;
    std::unordered_map<NameId, Event> events;
    std::unordered_map<NameId, Parameter> parameters;
    std::unordered_map<NameId, StateGroup> stateGroups;
    std::unordered_map<uint64_t, std::vector<std::string>> stateReactions;  // (group id << 32) | state id
    std::unordered_map<NameId, std::string> triggers;
    std::vector<LoadedBank> banks;

    std::unordered_map<GameObjectId, GameObject> objects;
    std::array<Listener, kMaxListeners> listeners;
    std::array<Player, kMaxPlayers> players;
    std::unordered_map<uint64_t, MotionDeviceFactory> motionDevices;  // (company << 32) | device
    std::unique_ptr<MotionGenerator> motionGenerator;
    std::unique_ptr<MotionGeneratorParams> motionParams;

    // Calls wait here for the next RenderAudio.
    std::vector<std::function<void()>> pending;
    int64_t lastRender = -1;  // performance-counter count; -1 before the first render
  };

  Engine& State();
  SoundOutput*& DefaultOutput();
  RumbleSink*& CurrentRumbleSink();

  // Bank loading (SoundBanks.cpp).
  Result LoadBankText(const std::string& source, const std::string& text, BankId& outBankId);
  void UnloadAllBanks();

  // Render (SoundRender.cpp).
  void StartEvent(const Event& event, GameObjectId object, PlayingId playing);
  void PostNamedEvent(const std::string& name, GameObjectId object);
  // Time passes for the voices (before the render's commands), then every voice is brought in
  // step with its bus, object and parameters and the rumble is summed (after them).
  void AdvanceVoices(double seconds);
  void RefreshVoices();
  void StopAllVoices();
  bool BusWithin(int bus, int ancestor);
}
