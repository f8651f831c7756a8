#pragma once
// The component the scene is seen through: eye and axes from its object's Transform, a
// left-handed look-at view, a right-handed perspective projection from the screen size and
// depth range, six frustum planes for culling, and the fog settings. Its matrices are in D3DX's
// row-vector order.
#include <cstdint>

#include "Core/Component.h"
#include "Math/Vector3.h"
#include "Platform/D3dx/D3dx.h"

namespace Glimmerfen
{
  class GraphicsEvent;
  class MetaData;

  class Camera : public Component
  {
  public:
    static constexpr uint32_t kTypeCode = 0x63616D30;  // 'cam0'

    Camera();
    uint32_t GetTypeCode() override { return kTypeCode; }
    static void RegisterMeta(MetaData& meta);

    Vector3 GetPosition() const { return m_eye; }
    Vector3 GetRight() const { return m_rightAxis; }
    Vector3 GetUp() const { return m_upAxis; }
    Vector3 GetForward() const { return m_forwardAxis; }
    float GetNear() const { return m_near; }
    D3dx::D3DXMATRIX GetViewMatrix() const { return m_viewMatrix; }
    D3dx::D3DXMATRIX GetProjectionMatrix() const { return m_projectionMatrix; }

    // Eye and axes from the owner's Transform (kept when there is none), then the view.
    void UpdateView();
    // The planes of the view with the projection (null: the camera's own).
    void UpdateFrustum(const D3dx::D3DXMATRIX* projection);
    // Whether the cube around the centre, of half-size √2 × the largest of size, may be seen.
    bool InFrustum(const Vector3& centre, const Vector3& size);
    void OnGraphicsEvent(GraphicsEvent* event);
    // The process-wide matrices of 2D drawing for a screen of that size and depth range.
    static void UpdateScreenMatrices(float width, float height, float nearPlane, float farPlane);

    Vector3 m_eye{0.0f, 0.0f, -4.5f};
    Vector3 m_rightAxis{1.0f, 0.0f, 0.0f};
    Vector3 m_upAxis{0.0f, 1.0f, 0.0f};
    Vector3 m_forwardAxis{0.0f, 0.0f, 0.0f};
    D3dx::D3DXPLANE m_frustum[6];  // near, far, left, right, top, bottom
    float m_near = 0.1f;
    D3dx::D3DXMATRIX m_viewMatrix;
    Vector3 m_fogColor{0.0f, 0.0f, 0.0f};
    float m_fogStart = 0.1f;
    float m_fogEnd = 1000.0f;
    D3dx::D3DXMATRIX m_projectionMatrix;

  protected:
    void vInit() override;
  };

  // The six planes of b × a, in the order and by the rule of Camera::UpdateFrustum.
  void ExtractFrustumPlanes(D3dx::D3DXPLANE (&planes)[6], const D3dx::D3DXMATRIX& a, const D3dx::D3DXMATRIX& b);
  // Camera::InFrustum's test against a caller's planes.
  bool FrustumContainsCube(const D3dx::D3DXPLANE (&planes)[6], const Vector3& centre, const Vector3& size);
}
