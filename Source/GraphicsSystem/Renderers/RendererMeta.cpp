// Reflection of the render systems of this folder: what level documents create and scripts call.
// No copiers: a sub system is an Object, which is never copied.
#include "GraphicsSystem/Renderers/DebugRenderSystem.h"
#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  void DebugRenderSystem::RegisterMeta(MetaData& meta)
  {
    using Self = DebugRenderSystem;
    Meta::TypeBuilder<Self>(meta)
      .Base<SubSystem>()
      .SubSystem()
      .Allocator()
      .Method<static_cast<void (Self::*)(Vector3, Vector3)>(&Self::DrawLine)>("DrawLine")
      .Method<static_cast<void (Self::*)(Vector3, float)>(&Self::DrawSphere)>("DrawSphere")
      .Register();
  }
}
