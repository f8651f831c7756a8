#pragma once
// One vertex or index buffer: its description from the engine's resource flags, and the buffer,
// created from data on the first upload. DynamicVertexBuffer grows a list of vertices whose GPU
// buffer doubles its capacity when it fills.
#include <vector>

#include "GraphicsSystem/Resources/Vertex.h"
#include "Platform/Gpu/Gpu.h"

namespace Glimmerfen
{
  class GpuBuffer
  {
  public:
    GpuBuffer() = default;
    ~GpuBuffer() { Release(); }
    GpuBuffer(const GpuBuffer&) = delete;
    GpuBuffer& operator=(const GpuBuffer&) = delete;

    void Init(unsigned byteSize, unsigned flags);
    // Creates the buffer with the data, or overwrites an existing dynamic one in full.
    void Upload(const void* data);
    void Release();
    void Reset();
    unsigned GetByteWidth() const { return m_byteWidth; }
    Gpu::ID3D11Buffer** GetBufferSlot() { return &m_buffer; }
    const Gpu::D3D11_BUFFER_DESC& GetDescription() const { return m_description; }

  private:
    unsigned m_byteWidth = 0;
    Gpu::ID3D11Buffer* m_buffer = nullptr;
    Gpu::D3D11_BUFFER_DESC m_description{};
  };

  class DynamicVertexBuffer
  {
  public:
    DynamicVertexBuffer();
    ~DynamicVertexBuffer() = default;
    DynamicVertexBuffer(const DynamicVertexBuffer&) = delete;
    DynamicVertexBuffer& operator=(const DynamicVertexBuffer&) = delete;

    void Append(const Vertex& vertex);
    void Clear();
    // Uploads capacity vertices (the records past the count are zero and not drawn).
    void Upload();

    GpuBuffer& GetBuffer() { return m_buffer; }
    unsigned GetCount() const { return m_count; }
    unsigned GetCapacity() const { return m_capacity; }
    const std::vector<Vertex>& GetVertices() const { return m_vertices; }

  private:
    GpuBuffer m_buffer;
    std::vector<Vertex> m_vertices;
    unsigned m_count = 0;
    unsigned m_capacity = 1;
  };
}
