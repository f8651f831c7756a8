/*
 * Keeps a light's direction and position in step with its owner. vInit subscribes to the space's
 * updates only if a Transform is present by then; OnUpdate then turns the direction of point and
 * spot lights, while a directional light keeps the values it was given.
 */
#include "GraphicsSystem/Components/Light.h"

#include <cmath>

#include "Core/ConnectMember.h"
#include "Core/CoreEvents.h"
#include "Core/GameObjectComposition.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "Math/Matrix4.h"

namespace Glimmerfen
{
  Light::Light() { SetMeta(Glimmerfen::GetMeta<Light>()); }

  void Light::vInit()
  {
    GameObjectComposition* owner = GetOwner();
    if (owner && owner->FindComponent<Transform>())
      ConnectMember(static_cast<Object*>(GetSpaceObject()), HashString("OnUpdate"), this, &Light::OnUpdate);
  }

  void Light::OnUpdate(UpdateEvent*)
  {
    if (m_type == kDirectional)
      return;
    GameObjectComposition* owner = GetOwner();
    Transform* transform = owner ? owner->FindComponent<Transform>() : nullptr;
    if (!transform)
      return;
    const Vector3 turned = Matrix4::TransformDirection(transform->GetMatrixNoScale(), Vector3(0.0f, 0.0f, -1.0f));
    const float length = std::sqrt(turned.x * turned.x + turned.y * turned.y + turned.z * turned.z);
    // Dividing by a zero length would give NaN, so a zero vector is stored as it is.
    m_direction = length > 0.0f ? Vector3(turned.x / length, turned.y / length, turned.z / length) : turned;
  }

  Vector3 Light::GetWorldPosition()
  {
    GameObjectComposition* owner = GetOwner();
    Transform* transform = owner ? owner->FindComponent<Transform>() : nullptr;
    if (m_type == kDirectional || !transform)
      return m_position;
    // m_position is an offset along the world axes; the owner's rotation does not turn it.
    return m_position + transform->GetWorldPosition();
  }
}
