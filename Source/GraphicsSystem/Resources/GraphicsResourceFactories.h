#pragma once
// Registers the graphics resource factories with the ResourceManager: skeletons, animations,
// textures, meshes and particle emitters (the graphics system does this at start-up).
namespace Glimmerfen
{
  class ResourceManager;

  // The texture and mesh factories register themselves with the published ResourceManager,
  // which should be `resources`.
  void RegisterGraphicsResourceFactories(ResourceManager& resources);
}
