/*
 * Describes Transform to the reflection system: its base, its callable methods and its data
 * members, each under a string name, followed by a component property. The names are what outside
 * users look up, so renaming a string breaks them even though the code still compiles. The matrix
 * getters, the cached matrices and the two stale flags are not registered.
 */
#include "Core/ComponentProperty.h"
#include "Core/Transform.h"
#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  void Transform::RegisterMeta(MetaData& meta)
  {
    // Methods are passed by address as template arguments, so each name must keep a single
    // overload: a second SetScale would make &Transform::SetScale ambiguous. The Set and Apply
    // methods mark the matrices stale through Changed, while the members are the bare fields.
    Meta::TypeBuilder<Transform>(meta)
      .Base<Component>()
      .Component()
      .Allocator()
      .Method<&Transform::IsIdentity>("IsIdentity")
      .Method<&Transform::SetToIdentity>("SetToIdentity")
      .Method<&Transform::ApplyTranslation>("ApplyTranslation")
      .Method<&Transform::SetTranslation>("SetTranslation")
      .Method<&Transform::GetTranslation>("GetTranslation")
      .Method<&Transform::GetWorldPosition>("GetWorldPosition")
      .Method<&Transform::GetRotationVector>("GetRotationVector")
      .Method<&Transform::GetScaleX>("GetScaleX")
      .Method<&Transform::GetScaleY>("GetScaleY")
      .Method<&Transform::GetScaleZ>("GetScaleZ")
      .Method<&Transform::GetScale>("GetScale")
      .Method<&Transform::SetScale>("SetScale")
      .Method<&Transform::SetScaleX>("SetScaleX")
      .Method<&Transform::SetScaleY>("SetScaleY")
      .Method<&Transform::SetScaleZ>("SetScaleZ")
      .Method<&Transform::ApplyRotation>("ApplyRotation")
      .Method<&Transform::ApplyRotationX>("ApplyRotationX")
      .Method<&Transform::ApplyRotationY>("ApplyRotationY")
      .Method<&Transform::ApplyRotationZ>("ApplyRotationZ")
      .Method<&Transform::SetRotation>("SetRotation")
      .Method<&Transform::SetRotationX>("SetRotationX")
      .Method<&Transform::SetRotationY>("SetRotationY")
      .Method<&Transform::SetRotationZ>("SetRotationZ")
      .Method<&Transform::GetHeadingAngle>("GetHeadingAngle")
      .Method<&Transform::GetHeading>("GetHeading")
      .Member<&Transform::m_rotX>("m_rotX")
      .Member<&Transform::m_rotY>("m_rotY")
      .Member<&Transform::m_rotZ>("m_rotZ")
      .Member<&Transform::m_position>("m_position")
      .Member<&Transform::m_scale>("m_scale")
      .Member<&Transform::m_scaleX>("m_scaleX")
      .Member<&Transform::m_scaleY>("m_scaleY")
      .Member<&Transform::m_scaleZ>("m_scaleZ")
      .Member<&Transform::m_isLocalToParent>("m_isLocalToParent")
      .Member<&Transform::m_lockToBone>("m_lockToBone")
      .Register();
    // Added once the type's own chain has ended in Register.
    AddComponentProperty<Transform>("Transform");
  }
}
