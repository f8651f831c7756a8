/*
 * Keeps one process-wide finder pointer, which is null until the drawing layer installs one.
 */
#include "Physics/DebugDrawSink.h"

namespace Glimmerfen
{
  namespace
  {
    DebugDrawSinkFinder g_finder = nullptr;
  }

  void InstallDebugDrawSinkFinder(DebugDrawSinkFinder finder) { g_finder = finder; }
  DebugDrawSinkFinder GetDebugDrawSinkFinder() { return g_finder; }
}
