/*
 * Renders opaque components in two passes, one pair for plain meshes and one for skinned meshes.
 * DrawGBuffer culls the draw list, draws the survivors into the G-buffer and notes them in
 * m_visible; DrawFinal draws those same components again with their textures, fog, the "lighting"
 * target and, if there is one, the shadow map, then empties the list. DrawGBuffer must therefore
 * run first, with the same camera. The Technique helpers hold the final-pass setup that both
 * variants share.
 */
#include "GraphicsSystem/Renderers/DeferredTechnique.h"

#include "GraphicsSystem/Components/Camera.h"
#include "GraphicsSystem/Components/DrawComponent.h"
#include "GraphicsSystem/Device/RenderTargetManager.h"
#include "GraphicsSystem/Renderers/MeshDrawing.h"
#include "GraphicsSystem/Renderers/ShadowMap.h"
#include "GraphicsSystem/Resources/MeshResource.h"

namespace Glimmerfen
{
  using namespace D3dx;

  namespace
  {
    // Camera values go into a per-frame buffer once for each shader, so the object loops only have
    // to fill the per-object one.
    void SetGBufferFrame(ShaderHandle& shader, Camera& camera)
    {
      shader.Bind();
      Technique::SetSampler(shader, "point", 0);
      Technique::SetMatrix(shader, "viewMatrix", camera.GetViewMatrix());
      Technique::SetMatrix(shader, "projectionMatrix", camera.GetProjectionMatrix());
      shader.SetConstantBuffer(HashString("PerFrameBuffer"));
    }

    // The mesh of a component the G-buffer pass draws, or null when it is hidden, has no mesh
    // or lies outside the camera's frustum.
    MeshResource* VisibleMesh(DrawComponent& component, Camera& camera)
    {
      MeshResource* mesh = Technique::DrawableMesh(component);
      if (!mesh)
        return nullptr;
      // Refreshed before the culling box is made and before the matrix is sent to the shader. The
      // final pass reuses this matrix without updating it, so both passes place the mesh alike.
      component.UpdateWorldMatrix();
      Vector3 centre, size;
      Technique::CullingBox(component, *mesh, centre, size);
      return camera.InFrustum(centre, size) ? mesh : nullptr;
    }

    void SetGBufferObject(ShaderHandle& shader, DrawComponent& component, Camera& camera)
    {
      Technique::SetMatrix(shader, "worldMatrix", component.m_worldMatrix);
      // Normals need the inverse transpose of world-view, or an uneven scale would tilt them off
      // the surface. It depends on both object and camera, so it is worked out for each object.
      const D3DXMATRIX inverse = Technique::WorldViewInverse(component.m_worldMatrix, camera.GetViewMatrix());
      shader.SetVariable(HashString("worldViewInvTransMatrix"), &inverse);
    }
  }

  namespace Technique
  {
    ShaderHandle& BeginFinal(ShaderHandle& shadowed, ShaderHandle& plain, Camera& camera, ShadowMap& shadowMap)
    {
      DepthTarget* shadow = shadowMap.GetDepthTarget();
      // A shadow map without a depth target selects the plain shader, and the same test skips the
      // shadow values below. Callers must go on with the returned shader, as the other one has not
      // been set up.
      ShaderHandle& shader = shadow ? shadowed : plain;
      shader.Bind();
      SetSampler(shader, "linear", 0);
      SetSampler(shader, "point", 1);
      SetMatrix(shader, "viewMatrix", camera.GetViewMatrix());
      SetMatrix(shader, "projectionMatrix", camera.GetProjectionMatrix());
      if (shadow)
      {
        SetSampler(shader, "shadowsamp", 2);
        SetMatrix(shader, "lightViewMatrix", shadowMap.GetLightView());
        SetMatrix(shader, "lightProjMatrix", shadowMap.GetLightProjection());
        SetFloat(shader, "smapSize", shadow->width);
      }
      SetFloat(shader, "fogStart", camera.m_fogStart);
      SetFloat(shader, "fogEnd", camera.m_fogEnd);
      SetFloat3(shader, "fogcolor", camera.m_fogColor);
      shader.SetConstantBuffer(HashString("PerFrameBuffer"));
      shader.SetTargetTexture(RenderTargetManager::GetTarget(HashString("lighting")), 0);
      // Slot 5 is filled only for the shadowed shader; SetFinalTextures steps over it, so the
      // binding lasts for all objects of the pass.
      if (shadow)
        shader.SetShaderView(shadow->shaderView, 5);
      return shader;
    }

    void SetFinalObject(ShaderHandle& shader, DrawComponent& component)
    {
      // These calls only set variables; the caller follows with SetConstantBuffer for
      // "PerObjectBuffer". The skinned pass adds its matrices in between.
      SetMatrix(shader, "worldMatrix", component.m_worldMatrix);
      SetFloat(shader, "glowBrightness", component.GlowForShader());
      SetFloat3(shader, "tint", component.m_tint);
      SetFloat(shader, "diffuseBlendAmount", component.m_diffuseBlendAmount);
    }

    void SetFinalTextures(ShaderHandle& shader, DrawComponent& component)
    {
      TextureResource* diffuse = component.GetDiffuseTexture();
      // The same diffuse texture fills slots 1 and 2. Slot 0 keeps the lighting target bound by
      // BeginFinal.
      SetTexture(shader, diffuse, 1);
      SetTexture(shader, diffuse, 2);
      SetTexture(shader, component.GetSpecularTexture(), 3);
      SetTexture(shader, component.GetEmissiveTexture(), 4);
      SetTexture(shader, component.GetDiffuse2Texture(), 6);
    }
  }

  void DeferredTechnique::Load()
  {
    m_gBuffer.Load(HashString("GBufferPass.hlsl"), HashString("GBufferVS"), HashString("GBufferPS"));
    m_final.Load(HashString("FinalPass.hlsl"), HashString("FinalPassV"), HashString("FinalPassP"));
    m_finalNoShadowing.Load(HashString("FinalPassNoShadowing.hlsl"), HashString("FinalPassNSV"),
                            HashString("FinalPassNSP"));
    m_gBufferNormalMap.Load(HashString("GbufferNormalMap.hlsl"), HashString("GBufferNVS"), HashString("GBufferNPS"));
  }

  void DeferredTechnique::DrawGBuffer(Camera& camera)
  {
    SetGBufferFrame(m_gBuffer, camera);
    // Both shaders get the camera up front because the loop switches between them from one
    // component to the next.
    SetGBufferFrame(m_gBufferNormalMap, camera);
    for (DrawComponent* component : m_drawList)
    {
      MeshResource* mesh = VisibleMesh(*component, camera);
      if (!mesh)
        continue;
      ShaderHandle& shader = component->m_useNormalMap ? m_gBufferNormalMap : m_gBuffer;
      // Bound for every component: the one before may have used the other shader, and the setup
      // above leaves the normal-map shader bound.
      shader.Bind();
      Technique::SetTexture(shader, component->GetSpecularTexture(), 0);
      if (component->m_useNormalMap)
        Technique::SetTexture(shader, component->GetNormalTexture(), 1);
      SetGBufferObject(shader, *component, camera);
      shader.SetConstantBuffer(HashString("PerObjectBuffer"));
      // Noted only after the culling test, so the final pass draws exactly what this pass drew.
      // The list is not emptied here; a second G-buffer pass without a final pass would enter
      // components twice.
      m_visible.push_back(component);
      DrawMesh(mesh);
    }
  }

  void DeferredTechnique::DrawFinal(Camera& camera, ShadowMap& shadowMap)
  {
    ShaderHandle& shader = Technique::BeginFinal(m_final, m_finalNoShadowing, camera, shadowMap);
    // No culling is repeated: each entry had a mesh and lay in the frustum when the G-buffer pass
    // listed it.
    for (DrawComponent* component : m_visible)
    {
      Technique::SetFinalObject(shader, *component);
      shader.SetConstantBuffer(HashString("PerObjectBuffer"));
      Technique::SetFinalTextures(shader, *component);
      DrawMesh(component->GetMesh());
    }
    // Without this the next frame would draw these components again, and the list could keep
    // pointers to ones destroyed in the meantime.
    m_visible.clear();
  }

  void SkinnedDeferredTechnique::Load()
  {
    // The skinned variant loads no normal-map shader; its components all go through the one
    // G-buffer shader.
    m_gBuffer.Load(HashString("skinned.hlsl"), HashString("SkinnedVS"), HashString("SkinnedPS"));
    m_final.Load(HashString("SkinnedFinal.hlsl"), HashString("SkinnedFinalVS"), HashString("SkinnedFinalPS"));
    m_finalNoShadowing.Load(HashString("skinnedFinalNoShadowing.hlsl"), HashString("SkinnedFinalNSVS"),
                            HashString("SkinnedFinalNSPS"));
  }

  void SkinnedDeferredTechnique::DrawGBuffer(Camera& camera)
  {
    SetGBufferFrame(m_gBuffer, camera);
    for (DrawComponent* component : m_drawList)
    {
      Skeleton* skeleton = Technique::SkeletonOf(*component);
      // The skeleton is checked first, so a component without one is skipped before any matrix or
      // culling work.
      MeshResource* mesh = skeleton ? VisibleMesh(*component, camera) : nullptr;
      if (!mesh)
        continue;
      Technique::SetTexture(m_gBuffer, component->GetSpecularTexture(), 0);
      SetGBufferObject(m_gBuffer, *component, camera);
      const auto palette = Technique::ShaderPalette(*skeleton);
      // sizeof gives the full byte count only while the palette is a fixed-size array held by
      // value; for a vector it would measure just the vector object.
      m_gBuffer.SetVariable(HashString("skinnedMatrices"), palette.data(), static_cast<unsigned>(sizeof(palette)));
      m_gBuffer.SetConstantBuffer(HashString("PerObjectBuffer"));
      m_visible.push_back(component);
      DrawMesh(mesh);
    }
  }

  void SkinnedDeferredTechnique::DrawFinal(Camera& camera, ShadowMap& shadowMap)
  {
    ShaderHandle& shader = Technique::BeginFinal(m_final, m_finalNoShadowing, camera, shadowMap);
    for (DrawComponent* component : m_visible)
    {
      Skeleton* skeleton = Technique::SkeletonOf(*component);
      if (!skeleton)
        continue;  // the G-buffer pass lists only components with a Skeleton
      Technique::SetFinalObject(shader, *component);
      // The palette is built again because this pass uses a different shader, which needs its own
      // copy of the matrices.
      const auto palette = Technique::ShaderPalette(*skeleton);
      shader.SetVariable(HashString("skinnedMatrices"), palette.data(), static_cast<unsigned>(sizeof(palette)));
      shader.SetConstantBuffer(HashString("PerObjectBuffer"));
      Technique::SetFinalTextures(shader, *component);
      DrawMesh(component->GetMesh());
    }
    // Emptied here as in the plain variant, so that the next G-buffer pass starts with no entries.
    m_visible.clear();
  }
}
