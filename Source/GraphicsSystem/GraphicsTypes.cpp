/*
 * Lists the graphics system's reflected types, pairing each with its name as text. Code that
 * registers types takes the list from GraphicsTypes and goes through it; nothing is registered
 * here. The order is components, then events, then the super system and the renderers.
 */
#include "GraphicsSystem/GraphicsTypes.h"

#include "GraphicsSystem/Components/BitmapComponent.h"
#include "GraphicsSystem/Components/Camera.h"
#include "GraphicsSystem/Components/CameraController.h"
#include "GraphicsSystem/Components/OrbitController.h"
#include "GraphicsSystem/Components/ParticleEmitter.h"
#include "GraphicsSystem/Components/Skeleton.h"
#include "GraphicsSystem/Device/GraphicsEvents.h"
#include "GraphicsSystem/Device/GraphicsSuperSystem.h"
#include "GraphicsSystem/Renderers/ParticleRenderSystem.h"
#include "GraphicsSystem/Renderers/BitmapRenderSystem.h"
#include "GraphicsSystem/Renderers/DebugRenderSystem.h"
#include "GraphicsSystem/Renderers/GuiRenderSystem.h"
#include "GraphicsSystem/Renderers/PostProcessSystem.h"
#include "GraphicsSystem/Components/DrawComponent.h"
#include "GraphicsSystem/Components/Light.h"
#include "GraphicsSystem/Renderers/SceneRenderSystem.h"

namespace Glimmerfen
{
  MetaTypeList GraphicsTypes()
  {
    // Static storage keeps the entries alive after the return, which matters if the returned list
    // refers to the array and does not copy it. A new graphics type needs a line here, with its
    // header included above, since MetaEntry takes the type as a template argument.
    static const MetaListEntry kTypes[] = {
        MetaEntry<DrawComponent>("DrawComponent"),
        MetaEntry<BitmapComponent>("BitmapComponent"),
        MetaEntry<Light>("Light"),
        MetaEntry<Camera>("Camera"),
        MetaEntry<CameraController>("CameraController"),
        MetaEntry<OrbitController>("OrbitController"),
        MetaEntry<Skeleton>("Skeleton"),
        MetaEntry<ParticleEmitter>("ParticleEmitter"),
        MetaEntry<GraphicsEvent>("GraphicsEvent"),
        MetaEntry<GraphicsPerformanceEvent>("GraphicsPerformanceEvent"),
        MetaEntry<GraphicsSuperSystem>("GraphicsSuperSystem"),
        MetaEntry<SceneRenderSystem>("SceneRenderSystem"),
        MetaEntry<GuiRenderSystem>("GuiRenderSystem"),
        MetaEntry<PostProcessSystem>("PostProcessSystem"),
        MetaEntry<BitmapRenderSystem>("BitmapRenderSystem"),
        MetaEntry<DebugRenderSystem>("DebugRenderSystem"),
        MetaEntry<ParticleRenderSystem>("ParticleRenderSystem"),
    };
    return kTypes;
  }
}
