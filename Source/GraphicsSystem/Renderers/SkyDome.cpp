/*
 * Draws a textured sphere that moves with the camera, so the sky never comes nearer. Load must run
 * first to give the shader; Draw then fetches the mesh and texture again through Fetch and builds
 * the world matrix from the camera's position.
 */
#include "GraphicsSystem/Renderers/SkyDome.h"

#include "Core/Core.h"
#include "Core/ResourceManager.h"
#include "GraphicsSystem/Components/Camera.h"
#include "GraphicsSystem/Renderers/MeshDrawing.h"
#include "GraphicsSystem/Renderers/RenderTechnique.h"
#include "GraphicsSystem/Resources/MeshResource.h"
#include "GraphicsSystem/Resources/TextureResource.h"

namespace Glimmerfen
{
  using namespace D3dx;

  namespace
  {
    const char* const kMesh = "sphere2.mesh";
    const char* const kTexture = "skydome.jpg";

    // Gives null when there is no resource manager.
    ResourceBase* Fetch(const char* type, const char* name)
    {
      ResourceManager* resources = Core::GetSuperSystem<ResourceManager>();
      return resources ? resources->GetResource(HashString(type), HashString(name)) : nullptr;
    }
  }

  void SkyDome::Load()
  {
    // The results are dropped here, because Draw keeps no pointers and asks by name again.
    Fetch("Mesh", kMesh);
    Fetch("Texture", kTexture);
    m_shader.Load(HashString("SkyDome.hlsl"), HashString("VShader"), HashString("PShader"));
  }

  D3DXMATRIX SkyDome::WorldMatrix(const Vector3& eye)
  {
    D3DXMATRIX rotation, scaling, translation, turned, world;
    D3DXMatrixRotationX(&rotation, 3.14159265f);
    D3DXMatrixScaling(&scaling, 2.0f, 2.0f, 2.0f);
    D3DXMatrixTranslation(&translation, eye.x, eye.y, eye.z);
    // Vectors multiply from the left, so the leftmost matrix acts first. Translation comes last
    // and is neither turned nor doubled: with the eye at (10, 0, 5), the point (0, 1, 0) ends at
    // (10, -2, 5).
    D3DXMatrixMultiply(&turned, &rotation, &scaling);
    D3DXMatrixMultiply(&world, &turned, &translation);
    return world;
  }

  void SkyDome::Draw(Camera& camera)
  {
    MeshResource* mesh = static_cast<MeshResource*>(Fetch("Mesh", kMesh));
    if (!mesh)
      return;  // reported by the resource manager
    Technique::SetMatrix(m_shader, "worldMatrix", WorldMatrix(camera.GetPosition()));
    Technique::SetMatrix(m_shader, "viewMatrix", camera.GetViewMatrix());
    Technique::SetMatrix(m_shader, "projectionMatrix", camera.GetProjectionMatrix());
    m_shader.SetVariable(HashString("apexColor"), apexColor, sizeof(apexColor));
    m_shader.SetVariable(HashString("centerColor"), centerColor, sizeof(centerColor));
    Technique::SetTexture(m_shader, static_cast<TextureResource*>(Fetch("Texture", kTexture)), 0);
    m_shader.Bind();
    m_shader.SetConstantBuffer(HashString("SkyBuffer"));
    DrawMesh(mesh);
  }
}
