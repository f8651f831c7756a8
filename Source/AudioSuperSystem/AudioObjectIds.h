#pragma once
// Sound-engine game-object ids come from one process-wide counter that starts at 4: the audio
// system's own object takes the value current at its start-up, each audio component the next.
namespace Glimmerfen
{
  // The current value; the counter moves on by one.
  unsigned NextAudioObjectId();
  // The value the next call returns.
  unsigned PeekAudioObjectId();
  // Back to 4 (tests, which build several audio systems in one process).
  void ResetAudioObjectIds();
}
