#pragma once
// The value types of the sound layer: identifiers, result codes, positions. The engine passes
// plain unsigned identifiers, so every id here is 32 bits.
#include <cstdint>
#include <string_view>

namespace Sound
{
  using GameObjectId = uint32_t;
  using PlayingId = uint32_t;  // 0: nothing was played
  using BankId = uint32_t;
  using NameId = uint32_t;
  using PoolId = int32_t;
  using TimeMs = int32_t;

  constexpr PoolId kDefaultPool = -1;
  constexpr PoolId kInvalidPool = -1;
  constexpr PlayingId kInvalidPlayingId = 0;

  // 1 is success, the only code callers test; the others tell tests and the journal why.
  enum Result : int
  {
    kSuccess = 1,
    kFail = 2,
    kNotInitialized = 3,
    kAlreadyInitialized = 4,
    kInvalidParameter = 5,
    kFileNotFound = 6,
    kInvalidFile = 7,
    kIdNotFound = 8,
    kInsufficientMemory = 9,
    kBankAlreadyLoaded = 10,
  };

  enum class Curve
  {
    Linear,
  };

  struct Vector
  {
    float x = 0.0f, y = 0.0f, z = 0.0f;
  };

  // A game object's place: where it is and which way it faces.
  struct SoundPosition
  {
    Vector position;
    Vector orientation{0.0f, 0.0f, 1.0f};
  };

  // Ids of names (events, buses, banks, parameters, states): FNV-1 32 of the lower-cased name,
  // so that an id never depends on the run or the spelling's case.
  NameId GetNameId(std::string_view name);
}
