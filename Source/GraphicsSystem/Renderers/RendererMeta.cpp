// Reflection of the render systems of this folder: what level documents create and scripts call.
// No copiers: a sub system is an Object, which is never copied.
#include "Core/GameObjectComposition.h"
#include "GraphicsSystem/Components/BitmapComponent.h"
#include "GraphicsSystem/Renderers/BitmapRenderSystem.h"
#include "GraphicsSystem/Renderers/DebugRenderSystem.h"
#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  void BitmapComponent::RegisterMeta(MetaData& meta)
  {
    using Self = BitmapComponent;
    if (MetaData* goc = Glimmerfen::GetMeta<GameObjectComposition>())
      Meta::TypeBuilder<GameObjectComposition>(*goc).ReadOnlyProperty<&ComponentGetter<Self>>("BitmapComponent", "ComponentGetter");
    Meta::TypeBuilder<Self>(meta)
      .Base<Component>()
      .Component()
      .Allocator()
      .Copier()
      .Member<&Self::m_texture>("m_texture")
      .Member<&Self::m_width>("m_width")
      .Member<&Self::m_height>("m_height")
      .Member<&Self::m_x>("m_x")
      .Member<&Self::m_y>("m_y")
      .Member<&Self::m_alpha>("m_alpha")
      .Member<&Self::m_tint>("m_tint")
      .Member<&Self::m_isVisible>("m_isVisible")
      .Member<&Self::m_depth>("m_depth")
      .Method<&Self::SetTexture>("SetTexture")
      .Method<&Self::SetVisibility>("SetVisibility")
      .Method<&Self::UpdateSizeAndPosition>("UpdateSizeAndPosition")
      .Method<&Self::SetWidth>("SetWidth")
      .Method<&Self::SetHeight>("SetHeight")
      .Method<&Self::SetTint>("SetTint")
      .Method<&Self::GetTint>("GetTint")
      .Method<&Self::SetAlpha>("SetAlpha")
      .Method<&Self::GetAlpha>("GetAlpha")
      .Register();
  }

  // m_fps is reflected so that the Core can write the frame rate into it by name.
  void BitmapRenderSystem::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<BitmapRenderSystem>(meta)
      .Base<SubSystem>()
      .SubSystem()
      .Allocator()
      .Member<&BitmapRenderSystem::m_fps>("m_fps")
      .Register();
  }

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
