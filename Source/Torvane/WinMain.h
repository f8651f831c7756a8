#pragma once
// The engine's process entry and the creation of its systems.

namespace Glimmerfen
{
  class KeyScript;

  // Builds the engine, runs the frame loop until the game ends and tears everything down.
  // The arguments are those of the Windows entry and are all ignored; options reach the engine
  // through GetPlatformOptions(). Returns 0 after an orderly shut-down.
  int WinMain(void* instance, void* previousInstance, char* commandLine, int showCommand);

  // Creates the Core, the clock and the super systems, publishes them and adds them to the Core
  // in update order.
  void CreateSystems();

  // Keys the game loop presses before the frames they name, through the window's message queue
  // as a player's keys arrive; null for none. The script must outlive WinMain.
  void UseKeyScript(const KeyScript* keys);
}
