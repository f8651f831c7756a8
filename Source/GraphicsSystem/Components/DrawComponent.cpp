/*
 * Resolves a drawable object's mesh and textures by name and works out where its model stands in
 * the world. vInit fills empty texture names with defaults, requests most of them early and builds
 * the model matrix. After that a renderer's calls to the getters fetch resources afresh, and
 * UpdateWorldMatrix combines the model matrix with the owner's current Transform. GetMesh alone
 * remembers a failure, so that a bad name is not tried on each draw.
 */
#include "GraphicsSystem/Components/DrawComponent.h"

#include "Core/Core.h"
#include "Core/GameObjectComposition.h"
#include "Core/ResourceManager.h"
#include "Core/Transform.h"
#include "GraphicsSystem/Resources/MeshResource.h"
#include "GraphicsSystem/Resources/TextureResource.h"
#include "Math/Matrix4.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  using namespace D3dx;

  namespace
  {
    bool IsEmpty(const HashString& name) { return name.GetLength() == 0; }

    // The cast is unchecked and relies on the "Texture" type yielding a TextureResource. Null
    // means an empty name, no ResourceManager or a failed request.
    TextureResource* Texture(const HashString& name)
    {
      if (IsEmpty(name))
        return nullptr;
      ResourceManager* resources = Core::GetSuperSystem<ResourceManager>();
      return resources ? static_cast<TextureResource*>(resources->GetResource(HashString("Texture"), name)) : nullptr;
    }

    // Fills an empty name with the default and asks for the texture, so it loads before the first draw.
    void DefaultAndRequest(HashString& name, const char* fallback, ResourceManager* resources)
    {
      if (IsEmpty(name))
        name = HashString(fallback);
      if (resources)
        resources->GetResource(HashString("Texture"), name);
    }
  }

  D3DXMATRIX ToD3dxOrder(const Matrix4& matrix)
  {
    D3DXMATRIX out;
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 4; ++column)
        out.m[row][column] = matrix.m[column * 4 + row];
    return out;
  }

  DrawComponent::DrawComponent()
  {
    SetMeta(Glimmerfen::GetMeta<DrawComponent>());
    D3DXMatrixIdentity(&m_worldMatrix);
    D3DXMatrixIdentity(&m_modelMatrix);
  }

  void DrawComponent::vInit()
  {
    ResourceManager* resources = Core::GetSuperSystem<ResourceManager>();
    DefaultAndRequest(m_diffuseMaterial, "baseDiffuse.png", resources);
    // This must follow the line above, which makes sure m_diffuseMaterial has a name to fall back
    // on. An unset second texture then equals the first.
    DefaultAndRequest(m_diffuseMaterial2, m_diffuseMaterial.GetCString(), resources);
    DefaultAndRequest(m_ambientMaterial, "baseAmbient.png", resources);
    DefaultAndRequest(m_specularMaterial, "baseSpecular.png", resources);
    // The glow flag picks the default only here; a later SetApplyGlow changes GlowForShader but
    // not the texture name.
    DefaultAndRequest(m_emmisiveMaterial, m_applyGlow ? "baseEmissive.png" : "BaseNonEmissive.png", resources);
    // The normal map only gets a name; it is not requested until GetNormalTexture is called.
    if (IsEmpty(m_normalMap))
      m_normalMap = HashString("baseSpecular.png");
    BuildModelMatrix();
  }

  void DrawComponent::BuildModelMatrix()
  {
    D3DXMATRIX scale, rotation, translation, scaled;
    D3DXMatrixScaling(&scale, m_modelScale.x, m_modelScale.y, m_modelScale.z);
    D3DXMatrixRotationYawPitchRoll(&rotation, m_modelRotation.y, m_modelRotation.x, m_modelRotation.z);
    D3DXMatrixTranslation(&translation, m_modelTranslation.x, m_modelTranslation.y, m_modelTranslation.z);
    // With row vectors the left matrix acts first: the model is scaled, then rotated, then moved,
    // so its translation is neither scaled nor turned. A direct change to the scale or translation
    // field shows only after this runs again.
    D3DXMatrixMultiply(&scaled, &scale, &rotation);
    D3DXMatrixMultiply(&m_modelMatrix, &scaled, &translation);
  }

  void DrawComponent::SetModelRotation(Vector3 rotation)
  {
    m_modelRotation = rotation;
    BuildModelMatrix();
  }

  const D3DXMATRIX& DrawComponent::UpdateWorldMatrix()
  {
    GameObjectComposition* owner = GetOwner();
    Transform* transform = owner ? owner->FindComponent<Transform>() : nullptr;
    if (!transform)
    {
      m_worldMatrix = m_modelMatrix;
      return m_worldMatrix;
    }
    const D3DXMATRIX placed = ToD3dxOrder(transform->GetMatrix());
    D3DXMatrixMultiply(&m_worldMatrix, &m_modelMatrix, &placed);
    return m_worldMatrix;
  }

  // Returns null without a request while the name's hash equals the one that last failed. If "a"
  // fails, it is skipped until the name changes; once "b" has been asked for, "a" gets another
  // try. A missing ResourceManager counts as a failure too.
  MeshResource* DrawComponent::GetMesh()
  {
    // A name that gave no mesh is not asked for again every frame; a new name is.
    if (m_meshReported && m_reportedMesh == m_mesh.GetHash())
      return nullptr;
    m_meshReported = false;
    if (IsEmpty(m_mesh))
    {
      GameObjectComposition* owner = GetOwner();
      GF_ERROR("Glimmerfen::DrawComponent::GetMesh", "The DrawComponent of {%s} names no mesh; it is not drawn.",
               owner && owner->GetName().GetCString() ? owner->GetName().GetCString() : "?");
    }
    ResourceManager* resources = IsEmpty(m_mesh) ? nullptr : Core::GetSuperSystem<ResourceManager>();
    MeshResource* mesh =
        resources ? static_cast<MeshResource*>(resources->GetResource(HashString("Mesh"), m_mesh)) : nullptr;
    if (!mesh)
    {
      m_meshReported = true;
      m_reportedMesh = m_mesh.GetHash();
    }
    return mesh;
  }

  TextureResource* DrawComponent::GetDiffuseTexture() { return Texture(m_diffuseMaterial); }
  TextureResource* DrawComponent::GetDiffuse2Texture() { return Texture(m_diffuseMaterial2); }
  TextureResource* DrawComponent::GetSpecularTexture() { return Texture(m_specularMaterial); }
  TextureResource* DrawComponent::GetEmissiveTexture() { return Texture(m_emmisiveMaterial); }
  TextureResource* DrawComponent::GetNormalTexture() { return Texture(m_normalMap); }
}
