// Reflection of the GUI render system: what level documents create and scripts call. It has a
// copier: a copy takes the system's lists (see the copy constructor).
#include "GraphicsSystem/Renderers/GuiRenderSystem.h"
#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  void GuiRenderSystem::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<GuiRenderSystem>(meta)
      .Base<SubSystem>()
      .SubSystem()
      .Allocator()
      .Copier()
      .Method<&GuiRenderSystem::AddToDrawQueue>("AddToDrawQueue")
      .Register();
  }
}
