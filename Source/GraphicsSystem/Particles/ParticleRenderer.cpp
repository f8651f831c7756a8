/*
 * Draws an emitter's particles as camera-facing quads, six vertices apiece. Resize allocates a CPU
 * vertex array and the two GPU buffers for a fixed capacity; BuildVertices fills the array from
 * the particle list and uploads it; Render binds the shader, textures, matrices and blend state
 * and draws what was last built. Initialize comes first, and BuildVertices has to run before
 * Render whenever the particles or the eye have moved. Without a device the CPU side still works,
 * while shader loading, uploading and drawing are skipped.
 */
#include "GraphicsSystem/Particles/ParticleRenderer.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "GraphicsSystem/Components/Camera.h"
#include "GraphicsSystem/Device/DeviceContext.h"
#include "GraphicsSystem/Device/SamplerBank.h"
#include "GraphicsSystem/Particles/ParticleList.h"
#include "GraphicsSystem/Resources/TextureResource.h"
#include "Platform/D3dx/D3dx.h"
#include "Utilities/Allocator.h"

namespace Glimmerfen
{
  namespace
  {
    using D3dx::D3DXMATRIX;
    using D3dx::D3DXVECTOR3;

    constexpr uint32_t kVertexBytes = sizeof(ParticleVertex);
    const std::string kDefaultShader = "ParticleShader.hlsl";

    D3DXVECTOR3 ToD3dx(const Vector3& v) { return D3DXVECTOR3{v.x, v.y, v.z}; }

    // The quad's axes: facing the eye, upright about the world's y axis. A particle at the eye
    // or straight above or below it would give a zero axis (and NaN corners); it faces along z
    // or keeps x as its right axis instead.
    void FacingAxes(const Vector3& position, const Vector3& eye, D3DXVECTOR3& right, D3DXVECTOR3& up,
                    D3DXVECTOR3& forward)
    {
      const D3DXVECTOR3 toParticle = ToD3dx(position - eye);
      D3dx::D3DXVec3Normalize(&forward, &toParticle);
      if (D3dx::D3DXVec3Length(&forward) == 0.0f)
        forward = D3DXVECTOR3{0.0f, 0.0f, 1.0f};
      const D3DXVECTOR3 worldUp{0.0f, 1.0f, 0.0f};
      D3DXVECTOR3 across;
      D3dx::D3DXVec3Cross(&across, &worldUp, &forward);
      D3dx::D3DXVec3Normalize(&right, &across);
      // Normalizing a zero vector leaves it zero, so the length here is near 1 or 0 and 0.5
      // separates them. For a particle straight above the eye, forward is (0, 1, 0), right becomes
      // (1, 0, 0) and up (0, 0, -1).
      if (D3dx::D3DXVec3Length(&right) < 0.5f)
        right = D3DXVECTOR3{1.0f, 0.0f, 0.0f};
      D3dx::D3DXVec3Cross(&up, &forward, &right);
    }
  }

  void ParticleRenderer::Initialize(uint32_t capacity, const std::string& shaderFile, const std::string& texture0,
                                    const std::string& texture1, const std::string& texture2)
  {
    Resize(capacity);
    // An empty name differs from whatever name UseFiles settles on, so the shader is loaded even
    // when the file is the one already in use.
    m_shaderFile.clear();
    UseFiles(shaderFile, texture0, texture1, texture2);
  }

  void ParticleRenderer::UseFiles(const std::string& shaderFile, const std::string& texture0,
                                  const std::string& texture1, const std::string& texture2)
  {
    const std::string& shader = shaderFile.empty() ? kDefaultShader : shaderFile;
    // An unchanged name skips the load, so repeated calls stay cheap. Textures are kept as names
    // and looked up by GetTexture at draw time.
    if (shader != m_shaderFile)
    {
      m_shaderFile = shader;
      // Shaders compile on the device; without one (tools, the headless game) there is nothing to load.
      if (DeviceContext::Get())
        m_shader.Load(HashString(m_shaderFile.c_str()), HashString("PARTICLE_VS"), HashString("PARTICLE_PS"));
    }
    m_textures[0] = texture0;
    m_textures[1] = texture1;
    m_textures[2] = texture2;
  }

  void ParticleRenderer::Resize(uint32_t capacity)
  {
    // The old array and buffers go first, so a capacity of zero or a failed allocation leaves an
    // empty renderer, which BuildVertices recognises by the null array.
    Release();
    m_vertexCount = capacity * kVerticesPerParticle;
    if (m_vertexCount == 0)
      return;
    m_vertices = GF_NEW_ARRAY(ParticleVertex, m_vertexCount);
    if (!m_vertices)
    {
      m_vertexCount = 0;
      return;
    }
    std::memset(static_cast<void*>(m_vertices), 0, static_cast<size_t>(m_vertexCount) * kVertexBytes);
    // The vertex buffer is dynamic because BuildVertices rewrites it; the index buffer is
    // immutable and gets its content once, below.
    m_vertexBuffer.Init(m_vertexCount * kVertexBytes, kVertexBuffer | kUsageDynamic);
    m_indexBuffer.Init(m_vertexCount * static_cast<uint32_t>(sizeof(uint32_t)), kIndexBuffer | kUsageImmutable);
    if (DeviceContext::Get())
    {
      // Corners are repeated in the vertex array and not shared, so index i is simply i: 100
      // particles give 600 vertices and 600 indices.
      std::vector<uint32_t> indices(m_vertexCount);
      for (uint32_t i = 0; i < m_vertexCount; ++i)
        indices[i] = i;
      m_indexBuffer.Upload(indices.data());
      m_vertexBuffer.Upload(m_vertices);
    }
  }

  void ParticleRenderer::Release()
  {
    m_vertexBuffer.Reset();
    m_indexBuffer.Reset();
    if (m_vertices)
      GF_FREE_ARRAY(m_vertices);
    m_vertices = nullptr;
    m_vertexCount = 0;
  }

  Gpu::ID3D11ShaderResourceView* ParticleRenderer::GetTexture(int slot) const
  {
    if (slot < 0 || slot >= EmitterProperties::kLayerCount || m_textures[slot].empty())
      return nullptr;
    return static_cast<Gpu::ID3D11ShaderResourceView*>(GetTextureView(HashString(m_textures[slot].c_str())));
  }

  void ParticleRenderer::BuildVertices(const ParticleList& particles, const Camera& camera)
  {
    BuildVertices(particles, camera.GetPosition());
  }

  void ParticleRenderer::BuildVertices(const ParticleList& particles, const Vector3& eye)
  {
    if (!m_vertices)
      return;
    // Render draws the full capacity, not the live count. Slots without a particle must therefore
    // be zero: their triangles collapse to one point and cover no pixels. Without the clear, dead
    // particles would stay on screen.
    std::memset(static_cast<void*>(m_vertices), 0, static_cast<size_t>(m_vertexCount) * kVertexBytes);
    // Base texture coordinates of the corners k1 (-s,-s), k2 (-s,s), k3 (s,s), k4 (s,-s), and
    // the corners of the two triangles: k1, k2, k4 and k4, k2, k3.
    static const float kCornerSigns[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    static const float kBaseUv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    static const int kOrder[kVerticesPerParticle] = {0, 1, 3, 3, 1, 2};
    ParticleVertex* out = m_vertices;
    const ParticleVertex* const end = m_vertices + m_vertexCount;
    // The end check keeps a list longer than the capacity inside the array. New particles sit at
    // the head, so the oldest are the ones left out.
    for (const ParticleList::Node* node = particles.Head(); node && out < end; node = node->next)
    {
      const Particle& p = node->particle;
      D3DXVECTOR3 right, up, forward;
      FacingAxes(p.position, eye, right, up, forward);
      // The corners through RotationZ(rotation) × the basis with rows right, up, forward and the
      // position: a turn of the corner in the quad's plane, then along right and up from the
      // position (the basis's fourth column is (0, 0, 0, 1), so no division is needed).
      const float c = std::cos(p.rotation), s = std::sin(p.rotation);
      D3DXVECTOR3 corners[4];
      for (int k = 0; k < 4; ++k)
      {
        const float x = kCornerSigns[k][0] * p.size, y = kCornerSigns[k][1] * p.size;
        const float turnedX = x * c - y * s, turnedY = x * s + y * c;
        corners[k] = D3DXVECTOR3{p.position.x + turnedX * right.x + turnedY * up.x,
                                 p.position.y + turnedX * right.y + turnedY * up.y,
                                 p.position.z + turnedX * right.z + turnedY * up.z};
      }
      for (int v = 0; v < static_cast<int>(kVerticesPerParticle); ++v, ++out)
      {
        const int corner = kOrder[v];
        const D3DXVECTOR3& at = corners[corner];
        out->position[0] = at.x, out->position[1] = at.y, out->position[2] = at.z;
        for (int k = 0; k < EmitterProperties::kLayerCount; ++k)
        {
          const TextureLayer& layer = p.layers[k];
          // Tiling 2 and startU 0.25 run u from 0.25 at the left corners to 2.25 at the right
          // ones.
          out->uv[k][0] = layer.startU + kBaseUv[corner][0] * layer.tiling;
          out->uv[k][1] = layer.startV + kBaseUv[corner][1] * layer.tiling;
        }
        out->colour[0] = p.colour.r, out->colour[1] = p.colour.g, out->colour[2] = p.colour.b;
        out->colour[3] = p.colour.a;
      }
    }
    if (DeviceContext::Get() && m_vertexBuffer.GetByteWidth() != 0)
      m_vertexBuffer.Upload(m_vertices);
  }

  void ParticleRenderer::Render(const Camera& camera)
  {
    DeviceContext* context = DeviceContext::Get();
    if (!context)
      return;
    m_shader.Bind();
    D3DXMATRIX world, view, projection;
    // The vertices are already in world space, so the world matrix is the identity. View and
    // projection are transposed because D3DX stores matrices by rows while HLSL by default reads
    // them by columns; the identity is its own transpose.
    D3dx::D3DXMatrixIdentity(&world);
    const D3DXMATRIX cameraView = camera.GetViewMatrix();
    const D3DXMATRIX cameraProjection = camera.GetProjectionMatrix();
    D3dx::D3DXMatrixTranspose(&view, &cameraView);
    D3dx::D3DXMatrixTranspose(&projection, &cameraProjection);
    m_shader.SetSampler(SamplerBank::Get()->GetSampler(HashString("linearWrap")), 0);
    for (int k = 0; k < EmitterProperties::kLayerCount; ++k)
      if (Gpu::ID3D11ShaderResourceView* texture = GetTexture(k))
        m_shader.SetShaderView(texture, static_cast<unsigned>(k));
    m_shader.SetVariable(HashString("worldMatrix"), &world);
    m_shader.SetVariable(HashString("viewMatrix"), &view);
    m_shader.SetVariable(HashString("projectionMatrix"), &projection);
    // The calls above write the CPU copy; this one sends it. Placed before them, it would give the
    // draw the matrices of an earlier call.
    m_shader.SetConstantBuffer(HashString("MatrixBuffer"));
    if (m_vertexBuffer.GetByteWidth() == 0)
      return;
    switch (m_blendMode)
    {
      case kBlendPremultiplied: context->SetBlendPremultiplied(); break;
      case kBlendAlpha: context->SetBlendAlpha(); break;
      case kBlendSubtractive: context->SetBlendSubtractive(); break;
      default: break;  // other modes draw over whatever blend state is set
    }
    context->DrawIndexedTriangles(m_vertexBuffer, m_indexBuffer, m_vertexCount);
  }
}
