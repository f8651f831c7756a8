#pragma once
// The callbacks the program entry installs around error boxes once start-up is done: before a
// box the game's sound is paused (and full screen left, so the box can be seen), after every
// report it is resumed.
namespace Glimmerfen
{
  void PauseGameForErrorBox();
  void ResumeGameAfterError();
}
