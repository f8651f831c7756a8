// Reflection of the graphics types: what documents set and scripts reach.
#include "Core/BonePoseSource.h"
#include "Core/GameObjectComposition.h"
#include "GraphicsSystem/Components/Camera.h"
#include "GraphicsSystem/Components/Skeleton.h"
#include "GraphicsSystem/Device/GraphicsEvents.h"
#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  void Camera::RegisterMeta(MetaData& meta)
  {
    // The quoted names are the keys that documents and scripts use, separate from the C++
    // identifiers, so changing one breaks data that names it while renaming a member does not.
    Meta::TypeBuilder<Camera>(meta)
      .Base<Component>()
      .Component()
      .Allocator()
      .Member<&Camera::m_fogColor>("m_fogColor")
      .Member<&Camera::m_fogStart>("m_fogStart")
      .Member<&Camera::m_fogEnd>("m_fogEnd")
      .Register();
    // The getter is added to the GameObjectComposition description, which has to exist by now.
    // When GetMeta returns null the property is left out without a report, and Camera itself stays
    // registered.
    if (MetaData* goc = Glimmerfen::GetMeta<GameObjectComposition>())
      Meta::TypeBuilder<GameObjectComposition>(*goc).ReadOnlyProperty<&ComponentGetter<Camera>>("Camera", "ComponentGetter");
  }

  // Registration does more than describe the type: its last step installs the bone pose source,
  // whether or not the composition's description was found. Running it is therefore what connects
  // bone-locked Transforms to skeletons.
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
    // The same order holds as for Camera: GameObjectComposition must be described before this
    // runs, or compositions get no "Skeleton" property from here.
    if (MetaData* goc = Glimmerfen::GetMeta<GameObjectComposition>())
      Meta::TypeBuilder<GameObjectComposition>(*goc).ReadOnlyProperty<&ComponentGetter<Skeleton>>("Skeleton", "ComponentGetter");
    // From here on, Transforms locked to a bone follow Skeleton components.
    SetBonePoseSource(&SkeletonBonePoseSource());
  }
}
