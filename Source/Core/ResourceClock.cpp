/*
 * Reads the game clock's last time step, answering 0 while the Core or its clock is absent.
 */
#include "Core/Core.h"
#include "Core/GameClock.h"
#include "Core/ResourceManager.h"

namespace Glimmerfen
{
  float GameClockTimeStep()
  {
    Core* core = Core::Get();
    GameClock* clock = core ? core->GetGameClock() : nullptr;
    return clock ? clock->GetLastDelta() : 0.0f;
  }
}
