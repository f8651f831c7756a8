#pragma once
// Turns an emitter's live particles into camera-facing quads and draws them with up to three
// scrolling texture layers. The vertex and index buffers and the CPU vertices are sized once for
// the emitter's capacity and reused every frame; the whole capacity is drawn, empty slots as
// degenerate triangles of zero vertices. Without a graphics device only the CPU side works.
#include <cstdint>
#include <string>

#include "GraphicsSystem/Device/GpuBuffer.h"
#include "GraphicsSystem/Device/ShaderHandle.h"
#include "GraphicsSystem/Particles/ParticleVertex.h"
#include "GraphicsSystem/Resources/EmitterProperties.h"
#include "Math/Vector3.h"

namespace Glimmerfen
{
  class Camera;
  class ParticleList;

  class ParticleRenderer
  {
  public:
    static constexpr uint32_t kVerticesPerParticle = 6;

    ParticleRenderer() = default;
    ~ParticleRenderer() { Release(); }
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    // Sizes for the capacity, loads the shader (entries "PARTICLE_VS" and "PARTICLE_PS"; an empty
    // name means "ParticleShader.hlsl") and keeps the texture names.
    void Initialize(uint32_t capacity, const std::string& shaderFile, const std::string& texture0,
                    const std::string& texture1, const std::string& texture2);
    // Takes the shader and texture names of the emitter's file (as Initialize does) when they
    // differ from the ones in use, so that an edited file shows its new pictures and program.
    void UseFiles(const std::string& shaderFile, const std::string& texture0, const std::string& texture1,
                  const std::string& texture2);
    // Replaces both buffers and the CPU vertices with ones for the capacity.
    void Resize(uint32_t capacity);
    void Release();

    // The view of a layer's texture: layer 0 whenever it is named, layers 1 and 2 only when named.
    Gpu::ID3D11ShaderResourceView* GetTexture(int slot) const;

    // The quads of the particles, facing the eye, into the CPU vertices (then uploaded).
    void BuildVertices(const ParticleList& particles, const Vector3& eye);
    void BuildVertices(const ParticleList& particles, const Camera& camera);
    void Render(const Camera& camera);

    uint32_t GetCapacity() const { return m_vertexCount / kVerticesPerParticle; }
    uint32_t GetVertexCount() const { return m_vertexCount; }
    const ParticleVertex* GetVertices() const { return m_vertices; }
    const std::string& GetShaderFile() const { return m_shaderFile; }
    const std::string& GetTextureName(int slot) const { return m_textures[slot]; }

    uint32_t m_blendMode = kBlendPremultiplied;

  private:
    GpuBuffer m_vertexBuffer;
    GpuBuffer m_indexBuffer;
    ParticleVertex* m_vertices = nullptr;  // an engine array of m_vertexCount records
    uint32_t m_vertexCount = 0;
    ShaderHandle m_shader;
    std::string m_shaderFile;
    std::string m_textures[EmitterProperties::kLayerCount];
  };
}
