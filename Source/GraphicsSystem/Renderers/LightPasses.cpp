/*
 * Keeps the lights of a scene in one list per type and draws each list with its own shader. Every
 * pass first sets the shared inputs through SetCommon, then sets the properties of one light and
 * draws its shape, a screen quad or a sphere. Load has to run before the first pass, since it
 * loads the shaders and makes both meshes. The passes choose the culling themselves but set
 * neither render target nor blending, which the caller must have ready.
 */
#include "GraphicsSystem/Renderers/LightPasses.h"

#include "GraphicsSystem/Components/Camera.h"
#include "GraphicsSystem/Components/Light.h"
#include "GraphicsSystem/Device/DeviceContext.h"
#include "GraphicsSystem/Device/RenderTargetManager.h"
#include "GraphicsSystem/Renderers/MeshDrawing.h"
#include "GraphicsSystem/Renderers/RenderTechnique.h"
#include "GraphicsSystem/Resources/MeshResource.h"
#include "GraphicsSystem/Resources/MeshResourceFactory.h"
#include "Utilities/Allocator.h"

namespace Glimmerfen
{
  using namespace D3dx;

  namespace
  {
    // Textures, sampler and the camera's matrices that every light pass reads.
    void SetCommon(ShaderHandle& shader, Camera& camera)
    {
      shader.Bind();
      shader.SetTargetTexture(RenderTargetManager::GetTarget(HashString("normalspec")), 0);
      DepthTarget* depth = RenderTargetManager::GetDepthTarget(HashString("maindepth"));
      shader.SetShaderView(depth ? depth->shaderView : nullptr, 1);
      Technique::SetSampler(shader, "point", 0);
      D3DXMATRIX projection = camera.GetProjectionMatrix(), inverse;
      // D3DXMatrixInverse returns null for a matrix that has no inverse; the identity then keeps
      // undefined values out of the shader.
      if (!D3DXMatrixInverse(&inverse, nullptr, &projection))
        D3DXMatrixIdentity(&inverse);
      Technique::SetMatrix(shader, "projectionInverseMatrix", inverse);
      Technique::SetMatrix(shader, "viewMatrix", camera.GetViewMatrix());
    }
  }

  LightPasses::~LightPasses()
  {
    // The two meshes are owned here; the lights in the lists are not and are never deleted.
    if (m_quad)
      GF_DELETE(m_quad);
    if (m_sphere)
      GF_DELETE(m_sphere);
  }

  void LightPasses::Load()
  {
    m_directionalShader.Load(HashString("LightPass.hlsl"), HashString("DIRECTIONAL_PASS_V"),
                             HashString("DIRECTIONAL_PASS_P"));
    m_pointShader.Load(HashString("PointLightPass.hlsl"), HashString("POINT_PASS_V"), HashString("POINT_PASS_P"));
    m_spotShader.Load(HashString("SpotLight.hlsl"), HashString("SPOTLIGHT_PASS_V"), HashString("SPOTLIGHT_PASS_P"));
    // A second Load loads the shaders again but keeps the existing meshes, so none is leaked.
    if (!m_sphere)
      m_sphere = MeshResourceFactory::CreateSphere();
    if (!m_quad)
      m_quad = MeshResourceFactory::CreateScreenQuad();
  }

  void LightPasses::Add(Light* light)
  {
    if (!light)
      return;
    switch (light->m_type)
    {
      case Light::kDirectional: m_directional.push_back(light); break;
      case Light::kPoint: m_point.push_back(light); break;
      case Light::kSpot: m_spot.push_back(light); break;
      default: break;
    }
  }

  void LightPasses::Remove(Light* light)
  {
    // All three lists are searched because the light's type may have changed since Add filed it.
    // Removing a light that is in no list does nothing.
    m_directional.remove(light);
    m_point.remove(light);
    m_spot.remove(light);
  }

  void LightPasses::DrawDirectional(Camera& camera)
  {
    SetCommon(m_directionalShader, camera);
    // The matrices are the same for every directional light, so this buffer is set once, outside
    // the loop.
    m_directionalShader.SetConstantBuffer(HashString("MatrixBuffer"));
    // DrawVolumes leaves front-face culling switched on, so this pass sets back-face culling
    // itself.
    if (DeviceContext* context = DeviceContext::Get())
      context->SetRasterizerState(kCullBackCounterClockwiseFront);
    for (Light* light : m_directional)
    {
      // The fourth component is 1 for a position and 0 for a direction, so that a matrix's
      // translation moves the first and leaves the second alone.
      Technique::SetFloat4(m_directionalShader, "lightPos", light->m_position, 1.0f);
      Technique::SetFloat4(m_directionalShader, "lightDir", light->m_direction, 0.0f);
      Technique::SetFloat4(m_directionalShader, "diffuseLight", light->m_diffuse, 1.0f);
      m_directionalShader.SetConstantBuffer(HashString("LightProperties"));
      DrawMeshVertices(m_quad);
    }
  }

  void LightPasses::DrawPoint(Camera& camera) { DrawVolumes(camera, m_pointShader, m_point, false); }

  void LightPasses::DrawSpot(Camera& camera) { DrawVolumes(camera, m_spotShader, m_spot, true); }

  void LightPasses::DrawVolumes(Camera& camera, ShaderHandle& shader, const std::list<Light*>& lights, bool spot)
  {
    SetCommon(shader, camera);
    // Front faces culled, so a volume around the camera still covers the screen.
    if (DeviceContext* context = DeviceContext::Get())
      context->SetRasterizerState(kCullFrontCounterClockwiseFront);
    for (Light* light : lights)
    {
      const Vector3 p = light->GetWorldPosition();
      const float r = light->m_radius;
      // A light whose bounds lie outside the camera's view is skipped before any of its values are
      // set.
      if (!camera.InFrustum(p, Vector3(r, r, r)))
        continue;
      Technique::SetFloat4(shader, "lightPos", p, 1.0f);
      if (spot)
      {
        // A spot light is drawn as a whole sphere like a point light; its direction and angles are
        // extra values for the shader.
        Technique::SetFloat4(shader, "lightDir", light->m_direction, 0.0f);
        Technique::SetFloat(shader, "spotInnerAngle", light->m_innerAngle);
        Technique::SetFloat(shader, "spotOuterAngle", light->m_outerAngle);
      }
      Technique::SetFloat(shader, "radius", r);
      Technique::SetFloat4(shader, "diffuseLight", light->m_diffuse, 1.0f);
      shader.SetConstantBuffer(HashString("LightProperties"));
      D3DXMATRIX scaling, translation, world;
      D3DXMatrixScaling(&scaling, r, r, r);
      D3DXMatrixTranslation(&translation, p.x, p.y, p.z);
      // Scaling before translation keeps the centre at p. With r = 5 and p = (10, 0, 2), the mesh
      // point (1, 0, 0) goes to (5, 0, 0) and then to (15, 0, 2); the reverse order would scale p
      // as well and give (55, 0, 10).
      D3DXMatrixMultiply(&world, &scaling, &translation);
      Technique::SetMatrix(shader, "worldMatrix", world);
      Technique::SetMatrix(shader, "projectionMatrix", camera.GetProjectionMatrix());
      // Set for each light, unlike in the directional pass, because the world matrix differs from
      // light to light.
      shader.SetConstantBuffer(HashString("MatrixBuffer"));
      DrawMesh(m_sphere);
    }
  }
}
