#include "GraphicsSystem/GraphicsTypes.h"

#include "GraphicsSystem/Components/Camera.h"
#include "GraphicsSystem/Components/DrawComponent.h"
#include "GraphicsSystem/Components/Light.h"
#include "GraphicsSystem/Components/Skeleton.h"
#include "GraphicsSystem/Device/GraphicsEvents.h"
#include "GraphicsSystem/Device/GraphicsSuperSystem.h"
#include "GraphicsSystem/GraphicsEvent.h"
#include "GraphicsSystem/Renderers/SceneRenderSystem.h"

namespace Glimmerfen
{
  MetaTypeList GraphicsTypes()
  {
    static const MetaListEntry kTypes[] = {
        MetaEntry<DrawComponent>("DrawComponent"),
        MetaEntry<Light>("Light"),
        MetaEntry<Camera>("Camera"),
        MetaEntry<Skeleton>("Skeleton"),
        MetaEntry<GraphicsEvent>("GraphicsEvent"),
        MetaEntry<GraphicsPerformanceEvent>("GraphicsPerformanceEvent"),
        MetaEntry<GraphicsSuperSystem>("GraphicsSuperSystem"),
        MetaEntry<SceneRenderSystem>("SceneRenderSystem"),
    };
    return kTypes;
  }
}
