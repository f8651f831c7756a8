// Reflection of the scene renderer's types: what level documents set and scripts reach.
#include "Core/GameObjectComposition.h"
#include "GraphicsSystem/Components/DrawComponent.h"
#include "GraphicsSystem/Components/Light.h"
#include "GraphicsSystem/Renderers/SceneRenderSystem.h"
#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  // Lists what documents and scripts can use of a draw component, then adds a property to
  // GameObjectComposition for reaching the component from its owner. The template arguments are
  // checked by the compiler, but the strings are not: renaming a member breaks the build here,
  // while changing only its string breaks whatever looks it up by the old name.
  void DrawComponent::RegisterMeta(MetaData& meta)
  {
    // Each call returns the builder for the next one, and Register closes the chain. Strings
    // repeat the C++ spelling exactly, so a document has to write "m_emmisiveMaterial" although
    // the matching methods are SetEmissive and GetEmissive. Entries such as m_shadowCaster,
    // m_normalMap and m_modelScale have no method of their own in this list and are reached as
    // members only.
    Meta::TypeBuilder<DrawComponent>(meta)
      .Base<Component>()
      .Component()
      .Allocator()
      .Member<&DrawComponent::m_mesh>("m_mesh")
      .Member<&DrawComponent::m_tint>("m_tint")
      .Member<&DrawComponent::m_shadowCaster>("m_shadowCaster")
      .Member<&DrawComponent::m_diffuseMaterial>("m_diffuseMaterial")
      .Member<&DrawComponent::m_diffuseMaterial2>("m_diffuseMaterial2")
      .Member<&DrawComponent::m_diffuseBlendAmount>("m_diffuseBlendAmount")
      .Member<&DrawComponent::m_normalMap>("m_normalMap")
      .Member<&DrawComponent::m_useNormalMap>("m_useNormalMap")
      .Member<&DrawComponent::m_emmisiveMaterial>("m_emmisiveMaterial")
      .Member<&DrawComponent::m_glowBrightness>("m_glowBrightness")
      .Member<&DrawComponent::m_applyGlow>("m_applyGlow")
      .Member<&DrawComponent::m_specularMaterial>("m_specularMaterial")
      .Member<&DrawComponent::m_isTransparent>("m_isTransparent")
      .Member<&DrawComponent::m_applyLighting>("m_applyLighting")
      .Member<&DrawComponent::m_isVisible>("m_isVisible")
      .Member<&DrawComponent::m_skinned>("m_skinned")
      .Member<&DrawComponent::m_modelRotation>("m_modelRotation")
      .Member<&DrawComponent::m_modelTranslation>("m_modelTranslation")
      .Member<&DrawComponent::m_modelScale>("m_modelScale")
      .Member<&DrawComponent::m_ambientMaterial>("m_ambientMaterial")
      .Member<&DrawComponent::m_billBoard>("m_billBoard")
      .Member<&DrawComponent::m_guiElement>("m_guiElement")
      .Method<&DrawComponent::GetNormal>("GetNormal")
      .Method<&DrawComponent::GetDiffuse>("GetDiffuse")
      .Method<&DrawComponent::SetDiffuse>("SetDiffuse")
      .Method<&DrawComponent::SetDiffuse2>("SetDiffuse2")
      .Method<&DrawComponent::SetEmissive>("SetEmissive")
      .Method<&DrawComponent::GetAmbient>("GetAmbient")
      .Method<&DrawComponent::GetSpecular>("GetSpecular")
      .Method<&DrawComponent::GetEmissive>("GetEmissive")
      .Method<&DrawComponent::SetApplyGlow>("SetApplyGlow")
      .Method<&DrawComponent::SetIsVisible>("SetIsVisible")
      .Method<&DrawComponent::SetDiffuseBlendAmount>("SetDiffuseBlendAmount")
      .Method<&DrawComponent::SetTint>("SetTint")
      .Method<&DrawComponent::GetTint>("GetTint")
      .Method<&DrawComponent::SetGlowBrightness>("SetGlowBrightness")
      .Method<&DrawComponent::GetGlowBrightness>("GetGlowBrightness")
      .Method<&DrawComponent::SetMesh>("SetMesh")
      .Method<&DrawComponent::GetMeshName>("GetMeshName")
      .Method<&DrawComponent::SetModelRotation>("SetModelRotation")
      .Register();
    // Extends the description of another type, so it depends on that description being available
    // at this moment; if GetMeta gives null, the property is left out without a report. The
    // Glimmerfen:: prefix selects the namespace's function even if the class or a base has a
    // member called GetMeta.
    if (MetaData* goc = Glimmerfen::GetMeta<GameObjectComposition>())
      Meta::TypeBuilder<GameObjectComposition>(*goc)
        .ReadOnlyProperty<&ComponentGetter<DrawComponent>>("DrawComponent", "ComponentGetter");
  }

  // Follows the same two steps as DrawComponent: describe the type itself, then give
  // GameObjectComposition a read-only property named "Light".
  void Light::RegisterMeta(MetaData& meta)
  {
    // Type, position, direction, diffuse and radius are listed both as members and through
    // setters. Specular, ambient and the two angles appear as members only, so a new setter for
    // one of them needs its own Method entry before scripts can call it.
    Meta::TypeBuilder<Light>(meta)
      .Base<Component>()
      .Component()
      .Allocator()
      .Member<&Light::m_type>("m_type")
      .Member<&Light::m_position>("m_position")
      .Member<&Light::m_direction>("m_direction")
      .Member<&Light::m_diffuse>("m_diffuse")
      .Member<&Light::m_specular>("m_specular")
      .Member<&Light::m_ambient>("m_ambient")
      .Member<&Light::m_radius>("m_radius")
      .Member<&Light::m_innerAngle>("m_innerAngle")
      .Member<&Light::m_outerAngle>("m_outerAngle")
      .Method<&Light::SetDiffuse>("SetDiffuse")
      .Method<&Light::SetPosition>("SetPosition")
      .Method<&Light::SetDirection>("SetDirection")
      .Method<&Light::SetType>("SetType")
      .Method<&Light::SetRadius>("SetRadius")
      .Register();
    // Read-only means that the property gives access to the light but cannot be assigned to put
    // another in its place.
    if (MetaData* goc = Glimmerfen::GetMeta<GameObjectComposition>())
      Meta::TypeBuilder<GameObjectComposition>(*goc).ReadOnlyProperty<&ComponentGetter<Light>>("Light", "ComponentGetter");
  }

  // No copier: a copy would hold the same component and light lists without hearing their
  // destruction, and its pointers would dangle.
  void SceneRenderSystem::RegisterMeta(MetaData& meta)
  {
    // Described as a SubSystem rather than a Component, and so without a property on
    // GameObjectComposition. Shadow quality is the one data member exposed; the component and
    // light lists are left out, and of the drawing work only AddToDrawQueue can be called by name.
    Meta::TypeBuilder<SceneRenderSystem>(meta)
      .Base<SubSystem>()
      .SubSystem()
      .Allocator()
      .Member<&SceneRenderSystem::m_shadowQuality>("m_shadowQuality")
      .Method<&SceneRenderSystem::AddToDrawQueue>("AddToDrawQueue")
      .Method<&SceneRenderSystem::GetScreenResolution>("GetScreenResolution")
      .Register();
  }
}
