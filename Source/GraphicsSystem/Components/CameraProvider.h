#pragma once
// What a render system that owns the space's view offers the others: its camera. The scene
// renderer of a space provides it; the particle emitters of the space look it up by that
// system's name ("SceneRenderSystem").
namespace Glimmerfen
{
  class Camera;
  class Space;

  class CameraProvider
  {
  public:
    virtual ~CameraProvider() = default;
    // Null while the system has no camera.
    virtual Camera* GetCamera() = 0;
  };

  // The camera of the space's "SceneRenderSystem"; null when it has none or is not a provider.
  Camera* FindSpaceCamera(Space* space);
}
