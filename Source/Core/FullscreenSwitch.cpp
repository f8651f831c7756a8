/*
 * Holds one process-wide pointer without owning it; the latest Install replaces the former, and
 * installing null clears it.
 */
#include "Core/FullscreenSwitch.h"

namespace Glimmerfen
{
  namespace
  {
    FullscreenSwitch* g_switch = nullptr;
  }

  FullscreenSwitch* FullscreenSwitch::Get() { return g_switch; }

  void FullscreenSwitch::Install(FullscreenSwitch* fullscreenSwitch) { g_switch = fullscreenSwitch; }
}
