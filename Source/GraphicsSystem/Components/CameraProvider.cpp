/*
 * Finds a space's camera through its render system, looked up by name hash; the dynamic_cast turns
 * a system that is not a CameraProvider into null.
 */
#include "GraphicsSystem/Components/CameraProvider.h"

#include "Core/Space.h"
#include "Core/SubSystem.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  Camera* FindSpaceCamera(Space* space)
  {
    if (!space)
      return nullptr;
    SubSystem* const* system = space->GetSystems().Find(Utils::StringHash("SceneRenderSystem"));
    CameraProvider* provider = system ? dynamic_cast<CameraProvider*>(*system) : nullptr;
    return provider ? provider->GetCamera() : nullptr;
  }
}
