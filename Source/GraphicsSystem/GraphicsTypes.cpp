#include "GraphicsSystem/GraphicsTypes.h"

#include "GraphicsSystem/Components/Camera.h"
#include "GraphicsSystem/Components/Skeleton.h"
#include "GraphicsSystem/Device/GraphicsEvents.h"
#include "GraphicsSystem/Device/GraphicsSuperSystem.h"
#include "GraphicsSystem/GraphicsEvent.h"

namespace Glimmerfen
{
  MetaTypeList GraphicsTypes()
  {
    static const MetaListEntry kTypes[] = {
        MetaEntry<Camera>("Camera"),
        MetaEntry<Skeleton>("Skeleton"),
        MetaEntry<GraphicsEvent>("GraphicsEvent"),
        MetaEntry<GraphicsPerformanceEvent>("GraphicsPerformanceEvent"),
        MetaEntry<GraphicsSuperSystem>("GraphicsSuperSystem"),
    };
    return kTypes;
  }
}
