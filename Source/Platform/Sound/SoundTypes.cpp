/*
 * Folds a name into its 32-bit id byte by byte; an empty name yields the starting value.
 */
#include "Platform/Sound/SoundTypes.h"

namespace Sound
{
  NameId GetNameId(std::string_view name)
  {
    uint32_t hash = 2166136261u;
    for (char c : name)
    {
      const unsigned char byte = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      hash = (hash * 16777619u) ^ byte;
    }
    return hash;
  }
}
