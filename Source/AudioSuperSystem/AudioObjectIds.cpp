/*
 * Hands out rising ids by post-increment, 4 then 5 then 6, without a lock; a reset starts them
 * over.
 */
#include "AudioSuperSystem/AudioObjectIds.h"

namespace Glimmerfen
{
  namespace
  {
    constexpr unsigned kFirstAudioObjectId = 4;
    unsigned g_nextAudioObjectId = kFirstAudioObjectId;
  }

  unsigned NextAudioObjectId() { return g_nextAudioObjectId++; }
  unsigned PeekAudioObjectId() { return g_nextAudioObjectId; }
  void ResetAudioObjectIds() { g_nextAudioObjectId = kFirstAudioObjectId; }
}
