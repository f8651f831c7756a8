/*
 * Keeps a camera's view, projection and culling planes in step with its object, the configuration
 * and the screen size, and tests cubes against those planes. The constructor sets everything up
 * from the settings, vInit subscribes to graphics events, and OnGraphicsEvent then rebuilds the
 * projection. UpdateView has to run before UpdateFrustum, because the planes are taken from
 * m_viewMatrix. The 2D screen matrices are shared by the whole process, so a camera that is built
 * or resized overwrites them for the others.
 */
#include "GraphicsSystem/Components/Camera.h"

#include "Core/ConnectMember.h"
#include "Core/GameObjectComposition.h"
#include "Core/GraphicsConfig.h"
#include "Core/Transform.h"
#include "GraphicsSystem/Components/CameraSettings.h"
#include "GraphicsSystem/Components/ScreenMatrices.h"
#include "GraphicsSystem/Device/GraphicsEvents.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  using namespace D3dx;

  namespace
  {
    constexpr float kFieldOfView = 0.7853982f;  // pi / 4

    // The screen and depth settings of the installed graphics system, or GraphicsConfig's defaults.
    struct ScreenSettings
    {
      float width = 800.0f;
      float height = 600.0f;
      float nearPlane = 0.1f;
      float depth = 1000.0f;
    };

    // Width and height are replaced together or not at all, so the aspect never mixes a configured
    // side with a default one; near and depth come from the configuration even when its size is
    // refused.
    ScreenSettings CurrentSettings()
    {
      ScreenSettings settings;
      CameraSettingsSource* source = GetCameraSettingsSource();
      if (GraphicsConfig* config = source ? source->GetGraphicsConfig() : nullptr)
      {
        // A zero-sized screen (a minimised window) would make the aspect infinite.
        if (config->screenWidth > 0 && config->screenHeight > 0)
        {
          settings.width = static_cast<float>(static_cast<unsigned>(config->screenWidth));
          settings.height = static_cast<float>(static_cast<unsigned>(config->screenHeight));
        }
        settings.nearPlane = config->screenNear;
        settings.depth = config->screenDepth;
      }
      return settings;
    }

    D3DXVECTOR3 ToD3dx(const Vector3& v) { return D3DXVECTOR3{v.x, v.y, v.z}; }
  }

  Camera::Camera()
  {
    SetMeta(Glimmerfen::GetMeta<Camera>());
    const ScreenSettings settings = CurrentSettings();
    m_near = settings.nearPlane;
    D3DXMatrixPerspectiveFovRH(&m_projectionMatrix, kFieldOfView, settings.width / settings.height, settings.nearPlane,
                               settings.depth);
    UpdateScreenMatrices(settings.width, settings.height, settings.nearPlane, settings.depth);
    m_fogStart = settings.nearPlane;
    m_fogEnd = settings.depth;
    // A camera drawn before its first update still has a view and planes.
    UpdateView();
    UpdateFrustum(nullptr);
  }

  void Camera::vInit()
  {
    CameraSettingsSource* source = GetCameraSettingsSource();
    if (Object* sender = source ? source->GetGraphicsEventSender() : nullptr)
      ConnectMember(sender, HashString("GraphicsEvent"), this, &Camera::OnGraphicsEvent);
  }

  void Camera::UpdateView()
  {
    GameObjectComposition* owner = GetOwner();
    if (Transform* transform = owner ? owner->FindComponent<Transform>() : nullptr)
    {
      m_eye = transform->GetTranslation();
      const Matrix4 r = transform->GetRotationMatrix();
      // Matrix4 stores row after row for column vectors, so elements 1, 5, 9 are the second
      // column, the object's turned y axis, and 2, 6, 10 the third, its turned z axis.
      m_upAxis = Vector3(r.m[1], r.m[5], r.m[9]);
      m_forwardAxis = Vector3(r.m[2], r.m[6], r.m[10]);
    }
    // A camera that never had a Transform has no forward axis yet: it looks along +z.
    const bool noForward = m_forwardAxis.x == 0.0f && m_forwardAxis.y == 0.0f && m_forwardAxis.z == 0.0f;
    const Vector3 look = noForward ? Vector3(0.0f, 0.0f, 1.0f) : m_forwardAxis;
    const D3DXVECTOR3 eye = ToD3dx(m_eye), at = ToD3dx(m_eye + look), up = ToD3dx(m_upAxis);
    // This view puts the look point at positive z, while the right-handed projection sets w to -z,
    // so the two together show what lies at negative view z.
    D3DXMatrixLookAtLH(&m_viewMatrix, &eye, &at, &up);
  }

  void Camera::UpdateFrustum(const D3DXMATRIX* projection)
  {
    // The depth terms change in a copy, so m_projectionMatrix and the caller's matrix stay as they
    // are. With near 0.1 and depth 1000 the camera's own projection gives zMin = -0.1 and r = 1000
    // / 1000.1, about 0.9999.
    D3DXMATRIX p = projection ? *projection : m_projectionMatrix;
    const float depth = CurrentSettings().depth;
    const float zMin = -p._43 / p._33;
    const float r = depth / (depth - zMin);
    p._33 = r;
    p._43 = -r * zMin;
    ExtractFrustumPlanes(m_frustum, p, m_viewMatrix);
  }

  void ExtractFrustumPlanes(D3DXPLANE (&planes)[6], const D3DXMATRIX& a, const D3DXMATRIX& b)
  {
    D3DXMATRIX m;
    D3DXMatrixMultiply(&m, &b, &a);
    // Each plane combines the fourth column with one of the first three.
    const int column[6] = {2, 2, 0, 0, 1, 1};
    const float sign[6] = {1, -1, 1, -1, -1, 1};
    // A point's dot product with plane i is w plus or minus one clip coordinate, so zero or more
    // means inside: i = 2 tests w + x, i = 4 tests w - y. Normalising makes the result a distance.
    for (int i = 0; i < 6; ++i)
    {
      const D3DXPLANE plane{m.m[0][3] + sign[i] * m.m[0][column[i]], m.m[1][3] + sign[i] * m.m[1][column[i]],
                            m.m[2][3] + sign[i] * m.m[2][column[i]], m.m[3][3] + sign[i] * m.m[3][column[i]]};
      D3DXPlaneNormalize(&planes[i], &plane);
    }
  }

  bool FrustumContainsCube(const D3DXPLANE (&planes)[6], const Vector3& centre, const Vector3& size)
  {
    float largest = size.x;
    if (size.y > largest)
      largest = size.y;
    if (size.z > largest)
      largest = size.z;
    const float h = 1.4142135627f * largest;
    // One plane with all eight corners behind it rejects the cube. A cube just outside an edge of
    // the frustum can still pass, which costs a draw but loses nothing visible. The low bits of
    // corner pick the signs: 5 is +x, -y, +z.
    for (const D3DXPLANE& plane : planes)
    {
      bool anyInside = false;
      for (int corner = 0; corner < 8 && !anyInside; ++corner)
      {
        const D3DXVECTOR3 point{centre.x + (corner & 1 ? h : -h), centre.y + (corner & 2 ? h : -h),
                                centre.z + (corner & 4 ? h : -h)};
        anyInside = D3DXPlaneDotCoord(&plane, &point) >= 0.0f;
      }
      if (!anyInside)
        return false;
    }
    return true;
  }

  bool Camera::InFrustum(const Vector3& centre, const Vector3& size)
  {
    GF_ERROR_CONTEXT("Calculating InFrustum");
    return FrustumContainsCube(m_frustum, centre, size);
  }

  void Camera::OnGraphicsEvent(GraphicsEvent* event)
  {
    // A minimised window reports a zero size; the projection of the last real size stays.
    if (!event || event->width == 0 || event->height == 0)
      return;
    const float w = static_cast<float>(event->width), h = static_cast<float>(event->height);
    const ScreenSettings settings = CurrentSettings();
    D3DXMatrixPerspectiveFovRH(&m_projectionMatrix, kFieldOfView, w / h, settings.nearPlane, settings.depth);
    UpdateScreenMatrices(w, h, settings.nearPlane, settings.depth);
  }

  void Camera::UpdateScreenMatrices(float width, float height, float nearPlane, float farPlane)
  {
    // The box is centred, so a width of 800 spans x from -400 to 400. With the eye at z = -1,
    // things drawn at z = 0 are 1 away and show only if that lies between the two planes.
    D3DXMatrixOrthoLH(&ScreenProjectionMatrix, width, height, nearPlane, farPlane);
    const D3DXVECTOR3 eye{0.0f, 0.0f, -1.0f}, at{0.0f, 0.0f, 1.0f}, up{0.0f, 1.0f, 0.0f};
    D3DXMatrixLookAtLH(&ScreenViewMatrix, &eye, &at, &up);
  }
}
