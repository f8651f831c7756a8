#pragma once
// The component that places a game object: position, three angles and four scale factors,
// optionally relative to the parent object's Transform or following a bone of an ancestor's
// skeleton. Matrices are cached and recomputed only when a flag says they are stale.
#include <cstdint>

#include "Core/Component.h"
#include "Math/Matrix4.h"
#include "Math/Vector3.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class MetaData;

  class Transform : public Component
  {
  public:
    static constexpr uint32_t kTypeCode = 0x7472346D;  // 'tr4m'

    Transform();

    uint32_t GetTypeCode() override { return kTypeCode; }
    static void RegisterMeta(MetaData& meta);

    // The world matrix for an object local to its parent, the local matrix otherwise.
    Matrix4 GetMatrix();
    Matrix4 GetMatrixNoScale();
    Matrix4 GetMatrixAfterHierarchy();
    void UpdateTransform();

    Vector3 GetWorldPosition();
    Vector3 GetTranslation() const { return m_position; }
    Vector3 GetRotationVector() const { return Vector3(m_rotX, m_rotY, m_rotZ); }
    void GetRotationAngles(float& x, float& y, float& z) const;
    Matrix4 GetRotationMatrix() const;
    Vector3 GetHeading();
    float GetHeadingAngle();
    float GetScale();
    float GetScaleX();
    float GetScaleY();
    float GetScaleZ();
    bool IsIdentity() const;

    void SetTranslation(const Vector3& position);
    void ApplyTranslation(const Vector3& offset);
    void SetScale(float scale);
    void SetScaleX(float scale);
    void SetScaleY(float scale);
    void SetScaleZ(float scale);
    void SetRotation(const Vector3& angles);
    void SetRotationX(float angle);
    void SetRotationY(float angle);
    void SetRotationZ(float angle);
    void ApplyRotation(const Vector3& angles);
    void ApplyRotationX(float angle);
    void ApplyRotationY(float angle);
    void ApplyRotationZ(float angle);
    void SetToIdentity();

    // Clears the hierarchy flag of every descendant Transform reached through child objects that have one.
    void InvalidateChildren();

    Vector3 m_position;
    float m_rotX = 0.0f;
    float m_rotY = 0.0f;
    float m_rotZ = 0.0f;
    float m_scale = 1.0f;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_scaleZ = 1.0f;
    bool m_isLocalToParent = false;
    HashString m_lockToBone;

  private:
    // The parent game object's Transform, or null (with the lookup's warning when the parent has none).
    Transform* ParentTransform();
    // Whether this Transform or one it is local to follows a bone, so its pose may change at any call.
    bool FollowsBone();
    void Changed();
    float ScaleFromHierarchy(float own, float (Transform::*parentGetter)(), const char* function);

    Matrix4 m_matrix;
    Matrix4 m_worldMatrix;
    Matrix4 m_matrixNoScale;
    Matrix4 m_worldMatrixNoScale;
    bool m_dirty = true;
    bool m_hierarchyValid = false;
  };

}
