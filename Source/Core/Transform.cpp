/*
 * Builds a game object's matrices from its position, angles and scale factors, and caches them in
 * two layers. UpdateTransform makes the local pair, guarded by m_dirty; the world pair also needs
 * m_hierarchyValid and multiplies in the parent's matrices, recursing up the chain of objects
 * local to their parents. Setters go through Changed, which marks the local pair stale and clears
 * the hierarchy flag down the tree. The rebuild waits for a read, so several setters in a row cost
 * one.
 */
#include "Core/Transform.h"

#include <cmath>

#include "Core/BonePoseSource.h"
#include "Core/GameObjectComposition.h"
#include "Meta/MetaData.h"
#include "Meta/MetaType.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    // The game object an object hangs under, while it lives; null when it has none.
    GameObjectComposition* ObjectOf(Object* object)
    {
      // Null is accepted and passed on, so ObjectOf(ObjectOf(this)) needs no check in between: the
      // inner call gives the owner, the outer one the owner's parent.
      Object* parent = object ? object->GetParentObject() : nullptr;
      MetaData* type = parent ? parent->GetMeta() : nullptr;
      return type && type->IsGameObjectComposition() ? static_cast<GameObjectComposition*>(parent) : nullptr;
    }

    const char* TrueFalse(bool value) { return value ? "True" : "False"; }
  }

  Transform::Transform() { SetMeta(Glimmerfen::GetMeta<Transform>()); }

  Transform* Transform::ParentTransform()
  {
    GameObjectComposition* parent = ObjectOf(ObjectOf(this));
    return parent ? parent->GetComponent<Transform>() : nullptr;
  }

  bool Transform::FollowsBone()
  {
    if (m_lockToBone.HasText())
      return true;
    if (!m_isLocalToParent)
      return false;
    GameObjectComposition* parent = ObjectOf(ObjectOf(this));
    Transform* parentTransform = parent ? parent->FindComponent<Transform>() : nullptr;
    return parentTransform && parentTransform->FollowsBone();
  }

  void Transform::UpdateTransform()
  {
    if (m_lockToBone.HasText())
    {
      Component* skeleton = nullptr;
      BonePoseSource* source = GetBonePoseSource();
      // The search starts at the owner's parent, and the nearest skeleton wins. Without a pose
      // source the loop body never runs, so skeleton stays null and source is not dereferenced
      // below.
      for (GameObjectComposition* ancestor = ObjectOf(ObjectOf(this)); ancestor && source && !skeleton;
           ancestor = ObjectOf(ancestor))
      {
        const ObjectHandle found = ancestor->GetChild("Skeleton", "");
        if (found.IsValid())
          skeleton = static_cast<Component*>(*found);
      }
      // The pose goes into the same position and angle fields the setters write; the scale factors
      // are untouched. When no skeleton is found, the matrices are built from the values already
      // stored.
      if (skeleton)
        source->GetBonePositionAndRotation(skeleton, m_lockToBone, m_position, m_rotX, m_rotY, m_rotZ);
      else
        GF_ERROR("Glimmerfen::Transform::UpdateTransform", "Failed to find a parent with a skeleton when locked to bone %s.",
                 m_lockToBone.GetCString());
    }
    const Matrix4 rotation = Matrix4::FromEuler(m_rotX, m_rotY, m_rotZ);
    const float scale[3] = {m_scaleX * m_scale, m_scaleY * m_scale, m_scaleZ * m_scale};
    m_matrixNoScale = rotation;
    m_matrix = rotation;
    // Scaling columns applies the scale before the rotation. With m_scale 2 and m_scaleX 3, column
    // 0 (elements 0, 4 and 8) is multiplied by 6.
    for (unsigned row = 0; row < 3; ++row)
      for (unsigned col = 0; col < 3; ++col)
        m_matrix.m[4 * row + col] *= scale[col];
    const float translation[3] = {m_position.x, m_position.y, m_position.z};
    for (unsigned row = 0; row < 3; ++row)
    {
      m_matrixNoScale.m[4 * row + 3] = translation[row];
      m_matrix.m[4 * row + 3] = translation[row];
    }
    m_dirty = false;
  }

  Matrix4 Transform::GetMatrix()
  {
    GF_ERROR_CONTEXT("Getting matrix, localToParent = %s.", TrueFalse(m_isLocalToParent));
    if (m_isLocalToParent)
    {
      if (m_lockToBone.HasText())
        GF_ERROR("Glimmerfen::Transform::GetMatrix",
                 "Cannot be local to parent and lock to a bone. They are mutually exclusive.");
      return GetMatrixAfterHierarchy();
    }
    // A bone can move without any setter being called, so a locked Transform rebuilds on every
    // call.
    if (m_dirty || m_lockToBone.HasText())
      UpdateTransform();
    return m_matrix;
  }

  Matrix4 Transform::GetMatrixNoScale()
  {
    GF_ERROR_CONTEXT("Getting matrix no scale, localToParent = %s.", TrueFalse(m_isLocalToParent));
    if (m_isLocalToParent)
    {
      if (m_lockToBone.HasText())
        GF_ERROR("Glimmerfen::Transform::GetMatrixNoScale",
                 "Cannot be local to parent and lock to a bone. They are mutually exclusive.");
      // Called for its side effect of refreshing both world matrices; the scaled one it returns is
      // dropped.
      GetMatrixAfterHierarchy();
      return m_worldMatrixNoScale;
    }
    if (m_dirty)
      UpdateTransform();
    return m_matrixNoScale;
  }

  Matrix4 Transform::GetMatrixAfterHierarchy()
  {
    // A parent that follows a bone moves without any setter telling its children, so its
    // children cannot trust their cached world matrices.
    const bool recompute = m_dirty || !m_hierarchyValid || FollowsBone();
    if (!recompute)
      return m_worldMatrix;
    UpdateTransform();
    // Starting from the local matrices gives the early returns below a result. Those returns do
    // not set m_hierarchyValid.
    m_worldMatrix = m_matrix;
    m_worldMatrixNoScale = m_matrixNoScale;
    GameObjectComposition* owner = ObjectOf(this);
    if (!owner || !owner->HasParent())
    {
      GF_ERROR("Glimmerfen::Transform::GetMatrixAfterHierarchy", "Can't get parent of parent in GetMatrix");
      return m_worldMatrix;
    }
    Transform* parent = ParentTransform();
    if (!parent)
      return m_worldMatrix;
    // The parent stands on the left, so a point passes through this object's matrix first. With an
    // unrotated parent at the origin scaled by 2 and a child at x = 1, the world x is 2 here and 1
    // in the unscaled matrix below.
    m_worldMatrix = parent->GetMatrix() * m_matrix;
    m_worldMatrixNoScale = parent->GetMatrixNoScale() * m_matrixNoScale;
    m_hierarchyValid = true;
    return m_worldMatrix;
  }

  Vector3 Transform::GetWorldPosition()
  {
    const Matrix4 matrix = GetMatrix();
    return Vector3(matrix.m[3], matrix.m[7], matrix.m[11]);
  }

  void Transform::GetRotationAngles(float& x, float& y, float& z) const
  {
    x = m_rotX;
    y = m_rotY;
    z = m_rotZ;
  }

  Matrix4 Transform::GetRotationMatrix() const { return Matrix4::FromEuler(m_rotX, m_rotY, m_rotZ); }

  Vector3 Transform::GetHeading()
  {
    if (m_dirty || (m_isLocalToParent && !m_hierarchyValid))
      GetMatrix();
    return Vector3(m_matrix.m[1], m_matrix.m[5], m_matrix.m[9]);
  }

  float Transform::GetHeadingAngle()
  {
    const Matrix4 matrix = GetMatrix();
    // atan2 gives -pi to pi, so the sum lies between about 1.571 and 7.854 and one subtraction is
    // enough. With m[5] = 0 and m[1] = -1, 3.142 + 4.712 = 7.854 becomes 1.571.
    const float angle = std::atan2(matrix.m[5], matrix.m[1]) + 4.712389f;
    return angle > 6.2831855f ? angle - 6.2831855f : angle;
  }

  // Each caller passes itself as parentGetter, so one factor multiplies up the chain until a
  // Transform that is not local to its parent: own 2, parent 3 and grandparent 0.5 give 3.
  float Transform::ScaleFromHierarchy(float own, float (Transform::*parentGetter)(), const char* function)
  {
    if (!m_isLocalToParent)
      return own;
    GameObjectComposition* owner = ObjectOf(this);
    if (!owner || !owner->HasParent())
    {
      GF_ERROR(function, "An object named %s is local to parent when it has no parent.",
               owner ? owner->GetName().GetCString() : "");
      return own;
    }
    Transform* parent = ParentTransform();
    return parent ? own * (parent->*parentGetter)() : own;
  }

  float Transform::GetScale() { return ScaleFromHierarchy(m_scale, &Transform::GetScale, "Glimmerfen::Transform::GetScale"); }
  float Transform::GetScaleX() { return ScaleFromHierarchy(m_scaleX, &Transform::GetScaleX, "Glimmerfen::Transform::GetScaleX"); }
  float Transform::GetScaleY() { return ScaleFromHierarchy(m_scaleY, &Transform::GetScaleY, "Glimmerfen::Transform::GetScaleY"); }
  float Transform::GetScaleZ() { return ScaleFromHierarchy(m_scaleZ, &Transform::GetScaleZ, "Glimmerfen::Transform::GetScaleZ"); }

  bool Transform::IsIdentity() const
  {
    // Exact comparison of the stored fields, so a scale of 1.0001 is not identity; parent and bone
    // are not considered.
    return m_rotX == 0.0f && m_rotY == 0.0f && m_rotZ == 0.0f && m_scale == 1.0f && m_scaleX == 1.0f &&
           m_scaleY == 1.0f && m_scaleZ == 1.0f && m_position.x == 0.0f && m_position.y == 0.0f && m_position.z == 0.0f;
  }

  void Transform::Changed()
  {
    // Children only lose their hierarchy flag, because their local matrices do not depend on this
    // one. This object's own flag can stay, since GetMatrixAfterHierarchy tests m_dirty too.
    m_dirty = true;
    InvalidateChildren();
  }

  void Transform::SetTranslation(const Vector3& position) { m_position = position; Changed(); }
  void Transform::ApplyTranslation(const Vector3& offset) { m_position += offset; Changed(); }
  void Transform::SetScale(float scale) { m_scale = scale; Changed(); }
  void Transform::SetScaleX(float scale) { m_scaleX = scale; Changed(); }
  void Transform::SetScaleY(float scale) { m_scaleY = scale; Changed(); }
  void Transform::SetScaleZ(float scale) { m_scaleZ = scale; Changed(); }

  void Transform::SetRotation(const Vector3& angles)
  {
    m_rotX = angles.x;
    m_rotY = angles.y;
    m_rotZ = angles.z;
    Changed();
  }

  void Transform::SetRotationX(float angle) { m_rotX = angle; Changed(); }
  void Transform::SetRotationY(float angle) { m_rotY = angle; Changed(); }
  void Transform::SetRotationZ(float angle) { m_rotZ = angle; Changed(); }

  void Transform::ApplyRotation(const Vector3& angles)
  {
    m_rotX += angles.x;
    m_rotY += angles.y;
    m_rotZ += angles.z;
    Changed();
  }

  void Transform::ApplyRotationX(float angle) { m_rotX += angle; Changed(); }
  void Transform::ApplyRotationY(float angle) { m_rotY += angle; Changed(); }
  void Transform::ApplyRotationZ(float angle) { m_rotZ += angle; Changed(); }

  void Transform::SetToIdentity()
  {
    // m_isLocalToParent and m_lockToBone keep their values.
    m_rotX = m_rotY = m_rotZ = 0.0f;
    m_scale = m_scaleX = m_scaleY = m_scaleZ = 1.0f;
    m_position = Vector3();
    Changed();
  }

  void Transform::InvalidateChildren()
  {
    GameObjectComposition* owner = ObjectOf(this);
    if (!owner)
      return;
    for (const auto& [nameHash, children] : owner->GetChildren())
      for (const GameObjectComposition::Child& child : children)
      {
        // Must come before child.object is used. Further down, a child without a Transform ends
        // the descent on its branch.
        if (!child.handle.IsValid())
          continue;
        if (Transform* transform = child.object->FindComponent<Transform>())
        {
          transform->m_hierarchyValid = false;
          transform->InvalidateChildren();
        }
      }
  }
}
