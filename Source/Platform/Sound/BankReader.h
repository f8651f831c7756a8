#pragma once
// Reads sound banks of our own text format (BankFormat.md): buses, events with their actions,
// game-parameter curves, state groups and triggers. The reader checks the text only; names
// that refer to other banks are resolved when the bank is loaded.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Sound
{
  struct BankBus
  {
    std::string name;
    std::string parent;  // empty for a top bus
    float volumeDb = 0.0f;
    int line = 0;
  };

  struct BankAction
  {
    enum Kind
    {
      kPlay,
      kStop,
      kPause,
      kResume,
      kMute,
      kUnmute,
      kMotion,
    };
    Kind kind = kPlay;
    std::string bus;  // every kind but motion names one; motion may
    // Play: the media by path below the base path, or by id ("<id>.wem").
    std::string file;
    uint32_t mediaId = 0;
    bool localized = false;
    bool loop = false;
    float volumeDb = 0.0f;
    float pitch = 1.0f;
    float maxDistance = 0.0f;  // 0: heard everywhere at full level; otherwise fades to silence there
    // Motion: motor speeds 0..1 and how long they last.
    float low = 0.0f;
    float high = 0.0f;
    int durationMs = 0;
    int line = 0;
  };

  struct BankEvent
  {
    std::string name;
    std::vector<BankAction> actions;  // may be empty: the event is defined and does nothing
  };

  struct BankParameter
  {
    enum Target
    {
      kVolume,  // curve output in dB, added to the voice's volume
      kPitch,   // curve output multiplies the voice's pitch
    };
    std::string name;
    Target target = kVolume;
    std::vector<std::pair<float, float>> points;  // ascending x
    std::string bus;                              // empty: every voice of the object
    int line = 0;
  };

  struct BankStateGroup
  {
    std::string name;
    std::vector<std::string> states;
  };

  // Posts an event when a group enters a state, or when a trigger is posted.
  struct BankPost
  {
    std::string group;  // state reactions only
    std::string name;   // the state, or the trigger's name
    std::string event;
  };

  struct BankDefinition
  {
    std::string name;
    std::vector<BankBus> buses;
    std::vector<BankEvent> events;
    std::vector<BankParameter> parameters;
    std::vector<BankStateGroup> stateGroups;
    std::vector<BankPost> stateReactions;
    std::vector<BankPost> triggers;
  };

  struct BankError
  {
    int line = 0;
    std::string reason;
  };

  // False with the first error's line and reason; `out` is then left empty.
  bool ReadBank(std::string_view text, BankDefinition& out, BankError& error);
}
