#pragma once
// The physics system draws its colliders through the debug renderer of its space.
namespace Glimmerfen
{
  // Installs the finder that gives the physics system a space's "DebugRenderSystem" as its sink.
  void InstallDebugDrawLink();
}
