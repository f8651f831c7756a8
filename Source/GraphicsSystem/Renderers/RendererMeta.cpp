// Reflection of the render systems of this folder: what level documents create and scripts call.
// No copiers: a sub system is an Object, which is never copied.
#include "Core/GameObjectComposition.h"
#include "GraphicsSystem/Components/BitmapComponent.h"
#include "GraphicsSystem/Renderers/BitmapRenderSystem.h"
#include "GraphicsSystem/Renderers/DebugRenderSystem.h"
#include "GraphicsSystem/Renderers/PostProcessSystem.h"
#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  // The strings are the names the reflection data is searched by. Renaming a C++ member does not
  // change them, and changing a string breaks whoever looks it up.
  void BitmapComponent::RegisterMeta(MetaData& meta)
  {
    using Self = BitmapComponent;
    // This property is added to the record of GameObjectComposition, not to this type's own, so
    // that a game object offers its BitmapComponent by name. It is skipped when that record does
    // not exist.
    if (MetaData* goc = Glimmerfen::GetMeta<GameObjectComposition>())
      Meta::TypeBuilder<GameObjectComposition>(*goc).ReadOnlyProperty<&ComponentGetter<Self>>("BitmapComponent", "ComponentGetter");
    // Members and setters are both listed. Writing a member such as m_tint through its record goes
    // to the field itself, not through SetTint.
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

  // SceneRenderSystem finds this type by name and reads "m_renderHDR" and "m_renderDOF" from it.
  // If either were dropped or were no longer a bool, that lookup would give false.
  void PostProcessSystem::RegisterMeta(MetaData& meta)
  {
    using Self = PostProcessSystem;
    // The reflected base is SubSystem, although the C++ base is GraphicsSubSystem. The inherited
    // AddToDrawQueue is therefore listed here explicitly.
    Meta::TypeBuilder<Self>(meta)
      .Base<SubSystem>()
      .SubSystem()
      .Allocator()
      .Member<&Self::m_instagramness>("m_instagramness")
      .Member<&Self::m_exposure>("m_exposure")
      .Member<&Self::m_brightCutOff>("m_brightCutOff")
      .Member<&Self::m_renderDOF>("m_renderDOF")
      .Member<&Self::m_renderHDR>("m_renderHDR")
      .Member<&Self::m_renderGlow>("m_renderGlow")
      .Member<&Self::m_focusDistance>("m_focusDistance")
      .Member<&Self::m_FocusRadius>("m_FocusRadius")
      .Method<&Self::AddToDrawQueue>("AddToDrawQueue")
      .Method<&Self::SetDOF_Distance>("SetDOF_Distance")
      .Method<&Self::GetDOF_Distance>("GetDOF_Distance")
      .Method<&Self::SetDOF_Range>("SetDOF_Range")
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
    // The casts name the exact signatures to reflect. Should DrawLine or DrawSphere have several
    // overloads, a bare member address could not tell them apart.
    Meta::TypeBuilder<Self>(meta)
      .Base<SubSystem>()
      .SubSystem()
      .Allocator()
      .Method<static_cast<void (Self::*)(Vector3, Vector3)>(&Self::DrawLine)>("DrawLine")
      .Method<static_cast<void (Self::*)(Vector3, float)>(&Self::DrawSphere)>("DrawSphere")
      .Register();
  }
}
