#pragma once
// "DrawComponent": makes a game object visible as a 3D model. It names a mesh and up to seven
// textures, carries the material flags the renderers read, and keeps a model matrix (scale,
// rotation, translation of the model inside its object) and the world matrix of the last draw.
// Only names are kept: the resources are fetched by name whenever a renderer asks, so a name
// changed from a script shows at the next draw.
#include <cstdint>

#include "Core/Component.h"
#include "Math/Vector3.h"
#include "Platform/D3dx/D3dx.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class MeshResource;
  class TextureResource;

  class DrawComponent : public Component
  {
  public:
    static constexpr uint32_t kTypeCode = 0x64726177;  // 'draw'

    DrawComponent();
    uint32_t GetTypeCode() override { return kTypeCode; }
    static void RegisterMeta(MetaData& meta);

    // Null when the name is empty or the mesh cannot be loaded; an empty name is reported once.
    MeshResource* GetMesh();
    TextureResource* GetDiffuseTexture();
    TextureResource* GetDiffuse2Texture();
    TextureResource* GetSpecularTexture();
    TextureResource* GetEmissiveTexture();
    TextureResource* GetNormalTexture();

    // m_modelMatrix times the owner's Transform matrix (identity without a Transform).
    const D3dx::D3DXMATRIX& UpdateWorldMatrix();
    void SetModelRotation(Vector3 rotation);

    void SetMesh(HashString name) { m_mesh = name; }
    void SetDiffuse(HashString name) { m_diffuseMaterial = name; }
    void SetDiffuse2(HashString name) { m_diffuseMaterial2 = name; }
    void SetEmissive(HashString name) { m_emmisiveMaterial = name; }
    void SetTint(Vector3 tint) { m_tint = tint; }
    void SetGlowBrightness(float brightness) { m_glowBrightness = brightness; }
    void SetApplyGlow(bool glow) { m_applyGlow = glow; }
    void SetIsVisible(bool visible) { m_isVisible = visible; }
    void SetDiffuseBlendAmount(float amount) { m_diffuseBlendAmount = amount; }
    HashString GetMeshName() { return m_mesh; }
    HashString GetDiffuse() { return m_diffuseMaterial; }
    HashString GetSpecular() { return m_specularMaterial; }
    HashString GetAmbient() { return m_ambientMaterial; }
    HashString GetEmissive() { return m_emmisiveMaterial; }
    HashString GetNormal() { return m_normalMap; }
    Vector3 GetTint() { return m_tint; }
    float GetGlowBrightness() { return m_glowBrightness; }

    // What the techniques send as "glowBrightness".
    float GlowForShader() const { return m_applyGlow ? m_glowBrightness : 0.0f; }

    bool m_isTransparent = false;
    bool m_isVisible = true;
    bool m_applyLighting = true;
    bool m_billBoard = false;
    bool m_applyGlow = false;
    bool m_useNormalMap = false;
    float m_glowBrightness = 1.0f;
    bool m_skinned = false;
    bool m_shadowCaster = true;
    bool m_guiElement = false;
    Vector3 m_tint{1.0f, 1.0f, 1.0f};
    float m_diffuseBlendAmount = 0.0f;
    Vector3 m_modelRotation{0.0f, 0.0f, 0.0f};
    Vector3 m_modelTranslation{0.0f, 0.0f, 0.0f};
    Vector3 m_modelScale{1.0f, 1.0f, 1.0f};
    D3dx::D3DXMATRIX m_worldMatrix;
    D3dx::D3DXMATRIX m_modelMatrix;
    HashString m_diffuseMaterial;
    HashString m_diffuseMaterial2;
    HashString m_specularMaterial;
    HashString m_ambientMaterial;
    HashString m_emmisiveMaterial;
    HashString m_normalMap;
    HashString m_mesh;

  protected:
    void vInit() override;

  private:
    void BuildModelMatrix();
    // The mesh name that was last reported missing or empty, so each bad name is reported once.
    uint32_t m_reportedMesh = 0;
    bool m_meshReported = false;
  };

  // A Transform matrix (column vectors) in D3DX's row-vector order.
  D3dx::D3DXMATRIX ToD3dxOrder(const class Matrix4& matrix);
}
