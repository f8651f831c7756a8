/*
 * Moves the owner around the world origin from the keys held during each update. Every update
 * reads the position from the Transform, turns it about the vertical, then pitches it, scales its
 * distance and writes it back. Only the position is set, so the object's facing is left to others.
 */
#include "GraphicsSystem/Components/OrbitController.h"

#include "Core/ComponentProperty.h"
#include "Core/ConnectMember.h"
#include "Core/CoreEvents.h"
#include "Core/GameObjectComposition.h"
#include "Core/Transform.h"
#include "Input/InputSuperSystem.h"
#include "Math/MatrixWithInverse.h"
#include "Meta/TypeBuilder.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    constexpr unsigned kKeyboard = 4;
    constexpr float kDegreesPerSecond = 50.0f;
    constexpr float kZoomPerSecond = 1.5f;
  }

  OrbitController::OrbitController() { SetMeta(Glimmerfen::GetMeta<OrbitController>()); }

  void OrbitController::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<OrbitController>(meta).Base<Component>().Component().Allocator().Register();
    AddComponentProperty<OrbitController>("OrbitController");
  }

  void OrbitController::vInit() { ConnectMember(GetSpace(), "OnUpdate", this, &OrbitController::Update); }

  void OrbitController::Update(UpdateEvent* event)
  {
    GameObjectComposition* owner = GetOwner();
    Transform* transform = owner ? owner->FindComponent<Transform>() : nullptr;
    if (!transform)
    {
      GF_ERROR("Glimmerfen::OrbitController::Update", "An orbit controller can do nothing without a trasform!");
      return;
    }
    // Without an event dt is 0, which makes both angles 0 and the zoom factor 1.
    const float dt = event ? event->dt : 0.0f;
    const Vector3 up(0.0f, 1.0f, 0.0f);
    const Vector3 toOrigin = Vector3Utils::Normalize(-transform->GetTranslation());
    // From (0, 0, -5) the direction to the origin is (0, 0, 1) and right is (1, 0, 0). Straight
    // above or below the origin the cross product is zero, and the pitch further down is skipped.
    const Vector3 right = Vector3Utils::Cross(up, toOrigin);

    // A later key of a pair overrides an earlier one, so D wins over A and E over Q.
    float yaw = 0.0f, pitch = 0.0f, zoom = 1.0f;
    // At dt = 0.02 a held key turns by 1 degree, and Q or E scales the distance by 1.03 or 0.97.
    // Zoom is a factor, so steps shrink as the object nears the origin.
    if (InputSuperSystem* input = InputSuperSystem::GetInstance())
    {
      if (input->ButtonIsHeld(kKeyboard, 'A'))
        yaw = -dt * kDegreesPerSecond;
      if (input->ButtonIsHeld(kKeyboard, 'D'))
        yaw = dt * kDegreesPerSecond;
      if (input->ButtonIsHeld(kKeyboard, 'W'))
        pitch = dt * kDegreesPerSecond;
      if (input->ButtonIsHeld(kKeyboard, 'S'))
        pitch = -dt * kDegreesPerSecond;
      if (input->ButtonIsHeld(kKeyboard, 'Q'))
        zoom = 1.0f + dt * kZoomPerSecond;
      if (input->ButtonIsHeld(kKeyboard, 'E'))
        zoom = 1.0f - dt * kZoomPerSecond;
    }

    Vector3 position = transform->GetTranslation();
    position = Matrix4::TransformDirection(MatrixWithInverse::FromAxisAngle(up, yaw).matrix, position);
    // At the origin there is no direction to pitch about; turning about a zero axis would give NaN.
    if (Vector3Utils::MagnitudeSquared(right) > 0.0f)
      position = Matrix4::TransformDirection(MatrixWithInverse::FromAxisAngle(right, pitch).matrix, position);
    transform->SetTranslation(position * zoom);
  }
}
