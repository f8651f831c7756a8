#pragma once
// A model ready to draw: its vertices (Vertex, SkinnedVertex or ScreenVertex records, m_stride
// bytes each), 32-bit indices, counts, topology and extents. The CPU copy stays with the mesh;
// Upload hands it to the installed GPU uploader, which makes the vertex and index buffers.
#include <cstdint>
#include <vector>

#include "Core/ResourceBase.h"
#include "Math/Vector3.h"

namespace Glimmerfen
{
  class MeshResource;

  // Engine resource flags of the buffers a mesh asks for.
  constexpr uint32_t kImmutableVertexBuffer = 0x2200;
  constexpr uint32_t kDynamicVertexBuffer = 0x4200;
  constexpr uint32_t kImmutableIndexBuffer = 0x400;
  // Primitive topologies.
  constexpr uint32_t kTriangleList = 4;
  constexpr uint32_t kTriangleStrip = 5;

  // Makes and releases the GPU buffers of meshes; the graphics device installs one at start-up.
  class MeshGpuUploader
  {
  public:
    virtual ~MeshGpuUploader() = default;
    virtual void Upload(MeshResource& mesh) = 0;
    virtual void Release(MeshResource& mesh) = 0;
  };
  // Null: meshes keep their CPU data only (tools, and tests of the readers).
  void SetMeshGpuUploader(MeshGpuUploader* uploader);

  class MeshResource : public ResourceBase
  {
  public:
    MeshResource();
    ~MeshResource() override;
    MeshResource(const MeshResource&) = delete;
    MeshResource& operator=(const MeshResource&) = delete;

    // Sizes the vertex store for count zeroed records of stride bytes.
    void ResizeVertices(uint32_t count, uint32_t stride);
    // Vertex i's bytes.
    uint8_t* VertexBytes(uint32_t i) { return m_vertexData.data() + static_cast<size_t>(i) * m_stride; }
    const uint8_t* VertexBytes(uint32_t i) const { return m_vertexData.data() + static_cast<size_t>(i) * m_stride; }

    // Hands the vertices and indices to the GPU uploader once; a mesh without vertices makes no buffers.
    void Upload();

    Vector3 m_extents{50.0f, 50.0f, 50.0f};
    uint32_t m_stride = 0;
    uint32_t m_vertexCount = 0;
    uint32_t m_triangleCount = 0;
    uint32_t m_indexCount = 0;
    uint32_t m_topology = kTriangleList;
    uint32_t m_vertexBufferFlags = kImmutableVertexBuffer;
    uint32_t m_indexBufferFlags = kImmutableIndexBuffer;
    std::vector<uint8_t> m_vertexData;
    std::vector<uint32_t> m_indices;
    // The uploader's own record of the buffers it made.
    void* m_gpuBuffers = nullptr;

  private:
    MeshGpuUploader* m_uploader = nullptr;
    bool m_uploaded = false;
  };
}
