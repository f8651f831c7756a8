#pragma once
// Posting one of the sound engine's events directly ("PauseAllGameSound", "UnPauseAllGameSound").
// The audio system sits above the core and the window system; it is reached through its
// reflected "PlaySoundDirect" (one HashString argument), found by its type name.
namespace Glimmerfen
{
  // False, quietly, when no audio system is there (or it cannot take the call).
  bool PlaySoundDirect(const char* event);
}
