#pragma once
// The sound engine's rumble reaches the game controllers through the pad layer.
namespace Glimmerfen
{
  // Hands the sound engine a sink that sets the vibration of pads 0 to 3; lives until the process ends.
  void InstallPadRumble();
}
