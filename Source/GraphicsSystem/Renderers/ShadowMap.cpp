/*
 * Fits an orthographic light camera around a slice of the view and draws the casters' depth
 * through it. SetLightView aims at the slice's centre, FitToCorners measures the corners in that
 * light space, and Begin clears the target and takes the culling planes from both matrices. Each
 * step reads members the one before it stored, so the order matters. Both draw calls then go
 * through DrawCasterList and differ in shader and per-object work.
 */
#include "GraphicsSystem/Renderers/ShadowMap.h"

#include <cmath>

#include "GraphicsSystem/Components/Camera.h"
#include "GraphicsSystem/Components/DrawComponent.h"
#include "GraphicsSystem/Components/Skeleton.h"
#include "GraphicsSystem/Device/DeviceContext.h"
#include "GraphicsSystem/Device/RenderTargetManager.h"
#include "GraphicsSystem/Renderers/DeferredTechnique.h"
#include "GraphicsSystem/Renderers/MeshDrawing.h"
#include "GraphicsSystem/Resources/MeshResource.h"

namespace Glimmerfen
{
  using namespace D3dx;

  namespace
  {
    const float kHalfFieldTan = std::tan(3.14159265f / 8.0f);

    Vector3 Scaled(const Vector3& v, float s) { return Vector3(v.x * s, v.y * s, v.z * s); }

    // A vector of no length takes the fallback, which avoids a division by zero.
    void NormaliseOr(Vector3& v, const Vector3& fallback)
    {
      const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
      v = length > 0.0f ? Scaled(v, 1.0f / length) : fallback;
    }
  }

  ShadowFrustumSlice::ShadowFrustumSlice(const Vector3& eye, const Vector3& right, const Vector3& up,
                                         const Vector3& forward, float nearDistance, float farDistance, float aspect)
  {
    Vector3 d = Scaled(forward, -1.0f);
    NormaliseOr(d, Vector3(0.0f, 0.0f, -1.0f));
    // Far comes first, so corners 0 to 3 are the far rectangle and 4 to 7 the near one.
    const float distances[2] = {farDistance, nearDistance};
    for (int i = 0; i < 2; ++i)
    {
      const Vector3 c = eye + Scaled(d, distances[i]);
      // At distance 250 the height is 2 × 0.4142 × 250, about 207; an aspect of 2 makes the width
      // about 414. Up and right are not normalised here, so they must come in with unit length.
      const float h = 2.0f * kHalfFieldTan * distances[i], w = h * aspect;
      const Vector3 u = Scaled(up, h / 2.0f), r = Scaled(right, w / 2.0f);
      corners[i * 4 + 0] = c + u - r;
      corners[i * 4 + 1] = c + u + r;
      corners[i * 4 + 2] = c - u - r;
      corners[i * 4 + 3] = c - u + r;
    }
  }

  Vector3 ShadowFrustumSlice::Centre() const
  {
    Vector3 sum(0.0f, 0.0f, 0.0f);
    for (const Vector3& corner : corners)
      sum = sum + corner;
    // The mean of eight corners lies on the view axis, halfway between the two distances: 125
    // units out for a slice from 0 to 250.
    return Scaled(sum, 0.125f);
  }

  void ShadowMap::Load()
  {
    m_shader.Load(HashString("ShadowPass.hlsl"), HashString("ShadowVS"), HashString("ShadowPS"));
    m_skinnedShader.Load(HashString("ShadowPassSkinned.hlsl"), HashString("ShadowVS"), HashString("ShadowPS"));
  }

  void ShadowMap::SetQuality(unsigned quality)
  {
    static const char* const kTargets[] = {"shadow1024", "shadow2048", "shadow4096"};
    if (quality == 0)
    {
      // Without a target, Begin and both draw calls return at once.
      m_depthTarget = nullptr;
      return;
    }
    if (quality > 3)
      return;
    m_depthTarget = RenderTargetManager::GetDepthTarget(HashString(kTargets[quality - 1]));
    if (DeviceContext* context = DeviceContext::Get())
      context->SetViewport(quality);
  }

  bool ShadowMap::SetLightView(const Vector3& direction, const Vector3& centre, float distance)
  {
    Vector3 d = direction;
    // The zero fallback marks a direction of no length, which the next test turns into false,
    // leaving the previous light view in place.
    NormaliseOr(d, Vector3(0.0f, 0.0f, 0.0f));
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f)
      return false;
    const D3DXVECTOR3 at{centre.x, centre.y, centre.z};
    // For direction (0, 0, -2), centre (0, 0, 0) and distance 100, d is (0, 0, -1) and the eye (0,
    // 0, 100); up then becomes (0, 1, 0).
    const D3DXVECTOR3 eye{centre.x - distance * d.x, centre.y - distance * d.y, centre.z - distance * d.z};
    // A sun straight up or down makes the usual up (0, 0, 1) parallel to the view.
    const D3DXVECTOR3 up = std::fabs(d.z) > 0.999f ? D3DXVECTOR3{0.0f, 1.0f, 0.0f} : D3DXVECTOR3{0.0f, 0.0f, 1.0f};
    D3DXMatrixLookAtLH(&m_lightView, &eye, &at, &up);
    return true;
  }

  bool ShadowMap::FitToCorners(const std::array<Vector3, 8>& corners)
  {
    for (size_t i = 0; i < corners.size(); ++i)
    {
      const D3DXVECTOR3 in{corners[i].x, corners[i].y, corners[i].z};
      D3DXVECTOR3 p;
      D3DXVec3TransformCoord(&p, &in, &m_lightView);
      const float values[3] = {p.x, p.y, p.z};
      for (int axis = 0; axis < 3; ++axis)
      {
        // The first corner overwrites the bounds of the previous fit; the other seven only widen
        // them.
        if (i == 0 || values[axis] < m_bounds[axis * 2])
          m_bounds[axis * 2] = values[axis];
        if (i == 0 || values[axis] > m_bounds[axis * 2 + 1])
          m_bounds[axis * 2 + 1] = values[axis];
      }
    }
    // The negated comparison also rejects NaN bounds. On false the bounds have changed already,
    // but the projection is still the old one.
    for (int axis = 0; axis < 3; ++axis)
      if (!(m_bounds[axis * 2 + 1] > m_bounds[axis * 2]))
        return false;
    // The near plane is pulled 100 units towards the light, so casters standing between the light
    // and the slice are kept: a minimum z of 40 gives a near plane at -60, which an orthographic
    // projection allows.
    D3DXMatrixOrthoOffCenterLH(&m_lightProjection, m_bounds[0], m_bounds[1], m_bounds[2], m_bounds[3],
                               m_bounds[4] - 100.0f, m_bounds[5]);
    return true;
  }

  void ShadowMap::Begin()
  {
    DeviceContext* context = DeviceContext::Get();
    if (!m_depthTarget || !context)
      return;
    // Another renderer may have left depth writes off.
    context->SetDepthTestWrite(m_depthTarget);
    context->ClearDepthTarget(m_depthTarget);
    // With no colour targets bound, the pass writes depth alone.
    context->SetRenderTargets(nullptr, 0, m_depthTarget);
    ExtractFrustumPlanes(m_lightFrustum, m_lightProjection, m_lightView);
  }

  namespace
  {
    // View and projection are set once for the whole list, the world matrix for each object.
    // perObject adds what a shader needs beyond that, and returns false to skip the object.
    template <typename PerObject>
    void DrawCasterList(ShaderHandle& shader, const D3DXMATRIX& view, const D3DXMATRIX& projection,
                        const D3DXPLANE (&frustum)[6], const std::list<DrawComponent*>& list, PerObject perObject)
    {
      shader.Bind();
      Technique::SetMatrix(shader, "viewMatrix", view);
      Technique::SetMatrix(shader, "projectionMatrix", projection);
      shader.SetConstantBuffer(HashString("PerFrameBuffer"));
      for (DrawComponent* component : list)
      {
        if (!component->m_isVisible || !component->m_shadowCaster)
          continue;
        MeshResource* mesh = Technique::DrawableMesh(*component);
        if (!mesh)
          continue;
        component->UpdateWorldMatrix();
        Vector3 centre, size;
        Technique::CullingBox(*component, *mesh, centre, size);
        // The test uses the light's frustum, not the camera's, since an object out of the camera's
        // sight can still throw a shadow into view.
        if (!FrustumContainsCube(frustum, centre, size))
          continue;
        Technique::SetMatrix(shader, "worldMatrix", component->m_worldMatrix);
        // This runs before the per-object buffer is set, so the variables it writes are in place
        // by then.
        if (!perObject(*component))
          continue;
        shader.SetConstantBuffer(HashString("PerObjectBuffer"));
        DrawMesh(mesh);
      }
    }
  }

  void ShadowMap::DrawCasters(DeferredTechnique& technique)
  {
    if (!m_depthTarget)
      return;
    DrawCasterList(m_shader, m_lightView, m_lightProjection, m_lightFrustum, technique.GetDrawList(),
                   [](DrawComponent&) { return true; });
  }

  void ShadowMap::DrawSkinnedCasters(SkinnedDeferredTechnique& technique)
  {
    if (!m_depthTarget)
      return;
    DrawCasterList(m_skinnedShader, m_lightView, m_lightProjection, m_lightFrustum, technique.GetDrawList(),
                   [this](DrawComponent& component) {
                     Skeleton* skeleton = Technique::SkeletonOf(component);
                     // A component without a skeleton has no palette to pose it with, so it is
                     // left out of the map.
                     if (!skeleton)
                       return false;
                     const auto palette = Technique::ShaderPalette(*skeleton);
                     m_skinnedShader.SetVariable(HashString("skinnedMatrices"), palette.data(),
                                                 static_cast<unsigned>(sizeof(palette)));
                     return true;
                   });
  }
}
