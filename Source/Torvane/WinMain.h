#pragma once
// The engine's process entry and the creation of its systems.

namespace Glimmerfen
{
  // Builds the engine, runs the frame loop until the game ends and tears everything down.
  // The arguments are those of the Windows entry and are all ignored; options reach the engine
  // through GetPlatformOptions(). Returns 0 after an orderly shut-down.
  int WinMain(void* instance, void* previousInstance, char* commandLine, int showCommand);

  // Creates the Core, the clock and the super systems, publishes them and adds them to the Core
  // in update order.
  void CreateSystems();
}
