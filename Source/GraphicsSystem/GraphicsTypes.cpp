#include "GraphicsSystem/GraphicsTypes.h"

#include "GraphicsSystem/Components/Camera.h"
#include "GraphicsSystem/Components/CameraController.h"
#include "GraphicsSystem/Components/OrbitController.h"
#include "GraphicsSystem/Components/ParticleEmitter.h"
#include "GraphicsSystem/Components/Skeleton.h"
#include "GraphicsSystem/Device/GraphicsEvents.h"
#include "GraphicsSystem/Device/GraphicsSuperSystem.h"
#include "GraphicsSystem/Renderers/ParticleRenderSystem.h"

namespace Glimmerfen
{
  MetaTypeList GraphicsTypes()
  {
    static const MetaListEntry kTypes[] = {
        MetaEntry<Camera>("Camera"),
        MetaEntry<CameraController>("CameraController"),
        MetaEntry<OrbitController>("OrbitController"),
        MetaEntry<Skeleton>("Skeleton"),
        MetaEntry<ParticleEmitter>("ParticleEmitter"),
        MetaEntry<GraphicsEvent>("GraphicsEvent"),
        MetaEntry<GraphicsPerformanceEvent>("GraphicsPerformanceEvent"),
        MetaEntry<GraphicsSuperSystem>("GraphicsSuperSystem"),
        MetaEntry<ParticleRenderSystem>("ParticleRenderSystem"),
    };
    return kTypes;
  }
}
