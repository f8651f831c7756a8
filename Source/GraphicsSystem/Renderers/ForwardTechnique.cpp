/*
 * Draws the components of a draw list without any lighting, one mesh after another in list order.
 * Each draw binds its shader, sets the camera's values once, then sets the values and textures of
 * one component before drawing its mesh. Billboards swap their normal world matrix for one built
 * from the camera position. Load has to come before the first draw, and render targets, depth and
 * culling are left to the caller.
 */
#include "GraphicsSystem/Renderers/ForwardTechnique.h"

#include <cmath>

#include "Core/GameObjectComposition.h"
#include "Core/GraphicsConfig.h"
#include "Core/SuperSystemPublishing.h"
#include "Core/Transform.h"
#include "GraphicsSystem/Components/Camera.h"
#include "GraphicsSystem/Components/DrawComponent.h"
#include "GraphicsSystem/Components/Skeleton.h"
#include "GraphicsSystem/Device/DeviceContext.h"
#include "GraphicsSystem/Device/GraphicsSuperSystem.h"
#include "GraphicsSystem/Renderers/MeshDrawing.h"

namespace Glimmerfen
{
  using namespace D3dx;

  namespace Technique
  {
    D3DXMATRIX BillboardMatrix(const Vector3& position, const Vector3& eye, const Vector3& scale)
    {
      // Facing runs from the eye to the billboard. With the eye at the origin and the billboard at
      // (0, 5, 0), f becomes (0, 1, 0), r is (-1, 0, 0) and u is (0, 0, 1), so the mesh's y axis
      // ends up along world z.
      D3DXVECTOR3 f{position.x - eye.x, position.y - eye.y, position.z - eye.z};
      // A billboard at the eye gives a vector of no length, which has no direction to normalise.
      if (D3DXVec3Length(&f) < 1e-6f)
        f = D3DXVECTOR3{0.0f, -1.0f, 0.0f};
      D3DXVec3Normalize(&f, &f);
      // Straight above or below the eye the up hint is parallel to the facing: use y instead.
      const D3DXVECTOR3 hint = std::fabs(f.z) > 0.999f ? D3DXVECTOR3{0.0f, 1.0f, 0.0f} : D3DXVECTOR3{0.0f, 0.0f, 1.0f};
      D3DXVECTOR3 r, u;
      D3DXVec3Cross(&r, &hint, &f);
      // The hint is seldom at a right angle to f, so r needs normalising; u is the product of two
      // perpendicular unit vectors and already has length 1.
      D3DXVec3Normalize(&r, &r);
      D3DXVec3Cross(&u, &f, &r);
      D3DXMATRIX facing;
      D3DXMatrixIdentity(&facing);
      // D3DX multiplies row vectors from the left, so the rows hold the mesh's x, y and z axes in
      // world space and the fourth row the position.
      facing._11 = r.x, facing._12 = r.y, facing._13 = r.z;
      facing._21 = u.x, facing._22 = u.y, facing._23 = u.z;
      facing._31 = f.x, facing._32 = f.y, facing._33 = f.z;
      facing._41 = position.x, facing._42 = position.y, facing._43 = position.z;
      D3DXMATRIX scaling, out;
      D3DXMatrixScaling(&scaling, scale.x, scale.y, scale.z);
      // Scaling comes first and so works along the mesh's own axes; in the other order it would
      // also multiply the position.
      D3DXMatrixMultiply(&out, &scaling, &facing);
      return out;
    }
  }

  void ForwardTechnique::Load()
  {
    m_shader.Load(HashString("FinalPassNoLighting.hlsl"), HashString("FP_NL_VS"), HashString("FP_NL_PS"));
  }

  void ForwardTechnique::DrawForward(Camera& camera)
  {
    if (!m_haveFrameConstants)
    {
      // Set before the lookup, so a first draw that finds no configuration keeps the default
      // planes, 0.1 and 1000, from then on.
      m_haveFrameConstants = true;
      GraphicsSuperSystem* graphics = PublishedSuperSystem<GraphicsSuperSystem>::s_instance;
      if (GraphicsConfig* config = graphics ? graphics->GetGraphicsConfig() : nullptr)
      {
        m_nearPlane = config->screenNear;
        m_farPlane = config->screenDepth;
      }
    }
    m_shader.Bind();
    Technique::SetSampler(m_shader, "linear", 0);
    Technique::SetMatrix(m_shader, "viewMatrix", camera.GetViewMatrix());
    Technique::SetMatrix(m_shader, "projectionMatrix", camera.GetProjectionMatrix());
    Technique::SetFloat(m_shader, "nearPlane", m_nearPlane);
    Technique::SetFloat(m_shader, "farPlane", m_farPlane);
    Technique::SetFloat3(m_shader, "fogcolor", Vector3(0.3f, 0.3f, 0.3f));
    m_shader.SetConstantBuffer(HashString("PerFrameBuffer"));
    DeviceContext* context = DeviceContext::Get();
    for (DrawComponent* component : m_drawList)
    {
      MeshResource* mesh = Technique::DrawableMesh(*component);
      if (!mesh)
        continue;
      D3DXMATRIX world = component->UpdateWorldMatrix();
      if (component->m_billBoard)
      {
        // A billboard without an owner or a Transform keeps the ordinary world matrix from above.
        GameObjectComposition* owner = component->GetOwner();
        if (Transform* transform = owner ? owner->FindComponent<Transform>() : nullptr)
        {
          // The overall scale multiplies each axis: a scale of 2 with axes (1, 0.5, 1) gives (2,
          // 1, 2).
          const float s = transform->GetScale();
          world = Technique::BillboardMatrix(
              transform->GetWorldPosition(), camera.GetPosition(),
              Vector3(transform->GetScaleX() * s, transform->GetScaleY() * s, transform->GetScaleZ() * s));
        }
      }
      Technique::SetMatrix(m_shader, "worldMatrix", world);
      Technique::SetFloat(m_shader, "glowBrightness", component->GlowForShader());
      Technique::SetFloat3(m_shader, "tint", component->m_tint);
      Technique::SetFloat(m_shader, "diffuseBlendAmount", component->m_diffuseBlendAmount);
      m_shader.SetConstantBuffer(HashString("PerObjectBuffer"));
      Technique::SetTexture(m_shader, component->GetDiffuseTexture(), 0);
      Technique::SetTexture(m_shader, component->GetEmissiveTexture(), 1);
      Technique::SetTexture(m_shader, component->GetDiffuse2Texture(), 2);
      // Alpha blending lasts for this one mesh, so the next opaque component does not inherit it.
      // Opaque meshes set no state and use the blending that is current.
      if (component->m_isTransparent && context)
      {
        context->SetBlendAlpha();
        DrawMesh(mesh);
        context->SetBlendOpaque();
      }
      else
        DrawMesh(mesh);
    }
  }

  void SkinnedForwardTechnique::Load()
  {
    m_shader.Load(HashString("SkinnedForwardNoLighting.hlsl"), HashString("SkinnedForwardNoLightingVS"),
                  HashString("SkinnedForwardNoLightingPS"));
  }

  void SkinnedForwardTechnique::DrawForward(Camera& camera)
  {
    m_shader.Bind();
    Technique::SetMatrix(m_shader, "viewMatrix", camera.GetViewMatrix());
    Technique::SetMatrix(m_shader, "projectionMatrix", camera.GetProjectionMatrix());
    Technique::SetSampler(m_shader, "linear", 0);
    for (DrawComponent* component : m_drawList)
    {
      if (!component)
        continue;
      // A component without a skeleton gets a null mesh here, so the one test below skips both
      // cases.
      Skeleton* skeleton = Technique::SkeletonOf(*component);
      MeshResource* mesh = skeleton ? Technique::DrawableMesh(*component) : nullptr;
      if (!mesh)
        continue;
      Technique::SetMatrix(m_shader, "worldMatrix", component->UpdateWorldMatrix());
      Technique::SetFloat4(m_shader, "tint", component->m_tint, 1.0f);
      const auto palette = Technique::ShaderPalette(*skeleton);
      // The size is right only while the palette is a fixed-size array that holds its matrices
      // inside itself; for a std::vector, sizeof would not count the elements.
      m_shader.SetVariable(HashString("skinnedMatrices"), palette.data(), static_cast<unsigned>(sizeof(palette)));
      // This buffer is set inside the loop, despite its name, because the world matrix, tint and
      // palette change with each component.
      m_shader.SetConstantBuffer(HashString("PerFrameBuffer"));
      Technique::SetTexture(m_shader, component->GetDiffuseTexture(), 0);
      Technique::SetTexture(m_shader, component->GetEmissiveTexture(), 1);
      DrawMesh(mesh);
    }
  }
}
