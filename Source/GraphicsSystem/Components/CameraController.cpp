/*
 * Turns stick events into movement and rotation of the owner's Transform. vInit subscribes OnInput
 * to the space's input event; each accepted event moves or turns the object by one step, with no
 * frame time involved, so speed follows the rate of events. Turning rotates the object's three
 * axes and converts them back to angles through AnglesOfBasis, because the Transform is set by
 * angle.
 */
#include "GraphicsSystem/Components/CameraController.h"

#include <cmath>

#include "Core/ComponentProperty.h"
#include "Core/ConnectMember.h"
#include "Core/GameObjectComposition.h"
#include "Core/Transform.h"
#include "Input/InputEvents.h"
#include "Input/InputSuperSystem.h"
#include "Math/MathUtils.h"
#include "Math/MatrixWithInverse.h"
#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  namespace
  {
    constexpr unsigned kEveryInputDevice = 2;
    constexpr unsigned kLeftStick = 0x40000;
    constexpr unsigned kRightStick = 0x80000;
    constexpr unsigned kLeftTrigger = 0x10000;
    constexpr unsigned kRightTrigger = 0x20000;
    constexpr float kHalfPi = 1.5707964f;

    bool FirstPadHolds(unsigned button)
    {
      InputSuperSystem* input = InputSuperSystem::GetInstance();
      return input && input->ButtonIsHeld(0, button);
    }

    // The angles (x, y, z) of Rz(z)·Ry(y)·Rx(x) whose columns are the three axes.
    void AnglesOfBasis(const Vector3& x, const Vector3& y, const Vector3& z, float& ax, float& ay, float& az)
    {
      // R's columns are X, Y, Z: R(row, column).
      const float r00 = x.x, r01 = y.x, r02 = z.x;
      const float r10 = x.y;
      const float r20 = x.z, r21 = y.z, r22 = z.z;
      // With y at 90 degrees, x and z turn about the same line and only their combination is
      // known. z is therefore fixed at 0, which leaves r01 = sin(ax) and r02 = cos(ax).
      if (Utils::FloatEquals(r20, -1.0f))
      {
        az = 0.0f;
        ay = kHalfPi;
        ax = std::atan2(r01, r02);
      }
      else if (Utils::FloatEquals(r20, 1.0f))
      {
        az = 0.0f;
        ay = -kHalfPi;
        ax = -std::atan2(-r01, -r02);
      }
      else
      {
        // r20 is -sin(ay), so r20 = -0.5 gives ay = 30 degrees (0.5236 radians). asin stays within
        // 90 degrees either way, so c is not negative and dividing by it keeps the signs atan2
        // needs to find the quadrant.
        ay = -std::asin(r20);
        const float c = std::cos(ay);
        ax = std::atan2(r21 / c, r22 / c);
        az = std::atan2(r10 / c, r00 / c);
      }
    }
  }

  CameraController::CameraController() { SetMeta(Glimmerfen::GetMeta<CameraController>()); }

  void CameraController::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<CameraController>(meta).Base<Component>().Component().Allocator().Register();
    AddComponentProperty<CameraController>("CameraController");
  }

  void CameraController::vInit() { ConnectMember(GetSpace(), "HardwareInputEvent", this, &CameraController::OnInput); }

  void CameraController::OnInput(HardwareInputEvent* event)
  {
    if (!event || event->deviceType != kEveryInputDevice || !GetParent().IsValid())
      return;
    GameObjectComposition* owner = GetOwner();
    Transform* transform = owner ? owner->FindComponent<Transform>() : nullptr;
    if (!transform)
      return;
    // A stick at rest has no direction; normalising it would put NaN into the Transform.
    const Vector3 stick(event->dirX, -event->dirY, 0.0f);
    if (Vector3Utils::MagnitudeSquared(stick) == 0.0f)
      return;
    const Matrix4 rotation = transform->GetRotationMatrix();
    // Only the direction of the stick counts, not how far it is pushed: an event of (0.3, 0.4)
    // becomes v = (0.6, -0.8).
    const Vector3 v = Vector3Utils::Normalize(stick);
    const float scale = FirstPadHolds(kRightTrigger) ? 10.0f : 1.0f;

    if (event->button == kLeftStick)
    {
      if (FirstPadHolds(kLeftTrigger))
        transform->ApplyTranslation(Vector3(0.0f, 0.0f, -v.y * scale));
      else
        transform->ApplyTranslation(Matrix4::TransformDirection(rotation, Vector3(v.x, 0.0f, v.y)) * scale);
    }
    else if (event->button == kRightStick)
    {
      Vector3 x = Matrix4::TransformDirection(rotation, Vector3(1.0f, 0.0f, 0.0f));
      Vector3 y = Matrix4::TransformDirection(rotation, Vector3(0.0f, 1.0f, 0.0f));
      Vector3 z = Matrix4::TransformDirection(rotation, Vector3(0.0f, 0.0f, 1.0f));
      // Both turns are built before any axis is overwritten, since b needs the x axis as it was on
      // entry. a turns about the world's z axis and is applied first. Normalising afterwards keeps
      // rounding from stretching the axes that AnglesOfBasis reads.
      const Matrix4 a = MatrixWithInverse::FromAxisAngle(Vector3(0.0f, 0.0f, 1.0f), -v.x).matrix;
      const Matrix4 b = MatrixWithInverse::FromAxisAngle(x, -v.y).matrix;
      z = Vector3Utils::Normalize(Matrix4::TransformDirection(b, Matrix4::TransformDirection(a, z)));
      y = Vector3Utils::Normalize(Matrix4::TransformDirection(b, Matrix4::TransformDirection(a, y)));
      x = Vector3Utils::Normalize(Matrix4::TransformDirection(b, Matrix4::TransformDirection(a, x)));
      float ax = 0.0f, ay = 0.0f, az = 0.0f;
      AnglesOfBasis(x, y, z, ax, ay, az);
      transform->SetRotationX(ax);
      transform->SetRotationY(ay);
      transform->SetRotationZ(az);
    }
  }
}
