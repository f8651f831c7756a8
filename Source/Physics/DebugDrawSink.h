#pragma once
// Where the physics system draws its debug lines and spheres. The renderer that draws them
// (the space's debug render system) installs a finder that gives the sink of a space; without
// one, or when the finder has none for the space, debug drawing draws nothing.
#include "Math/GfColor.h"
#include "Math/Vector3.h"

namespace Glimmerfen
{
  class Space;

  class DebugDrawSink
  {
  public:
    virtual ~DebugDrawSink() = default;
    virtual void DrawLine(const Vector3& from, const Vector3& to, const GfColor& color) = 0;
    virtual void DrawSphere(const Vector3& centre, float radius, const GfColor& color) = 0;
  };

  // Gives the debug-draw sink of a space, or null.
  using DebugDrawSinkFinder = DebugDrawSink* (*)(Space& space);
  // Installed once by the layer that draws; null removes it.
  void InstallDebugDrawSinkFinder(DebugDrawSinkFinder finder);
  DebugDrawSinkFinder GetDebugDrawSinkFinder();
}
