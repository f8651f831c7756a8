// Reflection of the graphics types: what documents set and scripts reach.
#include "Core/ComponentProperty.h"
#include "Core/BonePoseSource.h"
#include "Core/GameObjectComposition.h"
#include "GraphicsSystem/Components/Camera.h"
#include "GraphicsSystem/Components/ParticleEmitter.h"
#include "GraphicsSystem/Components/Skeleton.h"
#include "GraphicsSystem/Device/GraphicsEvents.h"
#include "GraphicsSystem/Renderers/ParticleRenderSystem.h"
#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  void Camera::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<Camera>(meta)
      .Base<Component>()
      .Component()
      .Allocator()
      .Member<&Camera::m_fogColor>("m_fogColor")
      .Member<&Camera::m_fogStart>("m_fogStart")
      .Member<&Camera::m_fogEnd>("m_fogEnd")
      .Register();
    AddComponentProperty<Camera>("Camera");
  }

  void Skeleton::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<Skeleton>(meta)
      .Base<Component>()
      .Component()
      .Allocator()
      .Member<&Skeleton::m_skeletonFile>("m_skeletonFile")
      .Member<&Skeleton::m_currAnimation>("m_currAnimation")
      .Member<&Skeleton::m_idleAnimation>("m_idleAnimation")
      .Member<&Skeleton::m_nextAnimation>("m_nextAnimation")
      .Member<&Skeleton::m_loopAnimation>("m_loopAnimation")
      .Member<&Skeleton::m_blendTime>("m_blendTime")
      .Method<&Skeleton::Update>("Update")
      .Method<&Skeleton::GetBonePosition>("GetBonePosition")
      .Method<&Skeleton::SetCurrentAnimation>("SetCurrentAnimation")
      .Method<&Skeleton::SetNextAnimation>("SetNextAnimation")
      .Method<&Skeleton::SetIdleAnimation>("SetIdleAnimation")
      .Method<&Skeleton::ResetAnimationTime>("ResetAnimationTime")
      .Method<&Skeleton::EndAnimation>("EndAnimation")
      .Method<&Skeleton::GetBoneOffsetPosition>("GetBoneOffsetPosition")
      .Method<&Skeleton::GetBoneOffsetRotation>("GetBoneOffsetRotation")
      .Method<&Skeleton::SetBoneOffsetPosition>("SetBoneOffsetPosition")
      .Method<&Skeleton::SetBoneOffsetRotation>("SetBoneOffsetRotation")
      .Register();
    AddComponentProperty<Skeleton>("Skeleton");
    // From here on, Transforms locked to a bone follow Skeleton components.
    SetBonePoseSource(&SkeletonBonePoseSource());
  }
}

namespace Glimmerfen
{
  // No copier: a copy would share the particles, buffers and animator it owns.
  void ParticleEmitter::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<ParticleEmitter>(meta)
      .Base<Component>()
      .Component()
      .Allocator()
      .Member<&ParticleEmitter::m_emitterProperties>("m_emitterProperties")
      .Member<&ParticleEmitter::m_priority>("m_priority")
      .Method<&ParticleEmitter::SetActive>("SetActive")
      .Method<&ParticleEmitter::SetInitialVelocity>("SetInitialVelocity")
      .Method<&ParticleEmitter::GetVelocityOverLife>("GetVelocityOverLife")
      .Method<&ParticleEmitter::SetColor>("SetColor")
      .Register();
    if (MetaData* goc = Glimmerfen::GetMeta<GameObjectComposition>())
      Meta::TypeBuilder<GameObjectComposition>(*goc).ReadOnlyProperty<&ComponentGetter<ParticleEmitter>>(
          "ParticleEmitter", "ComponentGetter");
  }

  // No copier, as for every system: the emitters it lists belong to its space.
  void ParticleRenderSystem::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<ParticleRenderSystem>(meta).Base<SubSystem>().SubSystem().Allocator().Register();
  }
}
