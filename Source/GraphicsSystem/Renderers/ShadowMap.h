#pragma once
// The depth of the shadow casters as the first directional light sees them, in one of three
// square depth targets, with an orthographic projection fitted around the first 250 units of the
// camera's view. The final passes read its matrices and target.
#include <array>

#include "GraphicsSystem/Device/ShaderHandle.h"
#include "Math/Vector3.h"
#include "Platform/D3dx/D3dx.h"

namespace Glimmerfen
{
  class Camera;
  class DeferredTechnique;
  class SkinnedDeferredTechnique;
  struct DepthTarget;

  // The eight corners of a slice of the camera's view, from near to far distance along the
  // camera's negated forward axis (where it really looks), with the field of view pi/4.
  struct ShadowFrustumSlice
  {
    ShadowFrustumSlice(const Vector3& eye, const Vector3& right, const Vector3& up, const Vector3& forward,
                       float nearDistance, float farDistance, float aspect);
    Vector3 Centre() const;

    // Far rectangle (top left, top right, bottom left, bottom right), then the near one.
    std::array<Vector3, 8> corners;
  };

  class ShadowMap
  {
  public:
    // Loads "ShadowPass.hlsl" and then "ShadowPassSkinned.hlsl".
    void Load();

    // 0: no target; 1 to 3: "shadow1024", "shadow2048", "shadow4096" with viewport 1 to 3;
    // any other value changes nothing.
    void SetQuality(unsigned quality);
    DepthTarget* GetDepthTarget() const { return m_depthTarget; }
    // The light view from the slice centre c, looking along d from D units away. False (the map
    // is skipped this frame) for a direction of no length.
    bool SetLightView(const Vector3& direction, const Vector3& centre, float distance);
    // False when the corners span nothing on an axis (the projection would divide by zero).
    bool FitToCorners(const std::array<Vector3, 8>& corners);
    void Begin();
    void DrawCasters(DeferredTechnique& technique);
    void DrawSkinnedCasters(SkinnedDeferredTechnique& technique);

    const D3dx::D3DXMATRIX& GetLightView() const { return m_lightView; }
    const D3dx::D3DXMATRIX& GetLightProjection() const { return m_lightProjection; }
    const std::array<float, 6>& GetBounds() const { return m_bounds; }

  private:
    D3dx::D3DXMATRIX m_lightView{};
    D3dx::D3DXMATRIX m_lightProjection{};
    D3dx::D3DXPLANE m_lightFrustum[6]{};
    std::array<float, 6> m_bounds{};  // min x, max x, min y, max y, min z, max z
    DepthTarget* m_depthTarget = nullptr;
    ShaderHandle m_skinnedShader;
    ShaderHandle m_shader;
  };
}
