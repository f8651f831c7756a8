/*
 * Keeps the description of a buffer apart from the buffer itself, so sizing happens on the CPU and
 * the GPU object appears only on upload. DynamicVertexBuffer builds on this: Append may change the
 * size, and the next Upload then creates a buffer to match.
 */
#include "GraphicsSystem/Device/GpuBuffer.h"

#include <algorithm>

#include "GraphicsSystem/Device/DeviceContext.h"

namespace Glimmerfen
{
  namespace
  {
    constexpr unsigned kDynamicVertices = kVertexBuffer | kUsageDynamic;
  }

  void GpuBuffer::Init(unsigned byteSize, unsigned flags)
  {
    m_byteWidth = byteSize;
    m_description = DeviceContext::DescribeBuffer(byteSize, flags);
  }

  void GpuBuffer::Upload(const void* data)
  {
    // With no context yet this does nothing. Otherwise data must hold the full described byte
    // size, since no length is passed.
    if (DeviceContext* context = DeviceContext::Get())
      context->FillBuffer(data, m_description, &m_buffer);
  }

  // The description survives, so a later Upload can recreate the buffer at the same size.
  void GpuBuffer::Release()
  {
    if (m_buffer)
      m_buffer->Release();
    m_buffer = nullptr;
  }

  void GpuBuffer::Reset()
  {
    Release();
    m_description = {};
    m_byteWidth = 0;
  }

  DynamicVertexBuffer::DynamicVertexBuffer()
  {
    m_buffer.Init(sizeof(Vertex), kDynamicVertices);
    // Storage is kept at the capacity and zero-filled, so an upload of capacity records never
    // reads past what the list holds.
    m_vertices.resize(m_capacity, Vertex{});
  }

  void DynamicVertexBuffer::Append(const Vertex& vertex)
  {
    if (m_count == m_capacity)
    {
      // Init does not release an old buffer, so Reset goes first. Starting from capacity 1, five
      // appends grow it to 2, 4 and then 8.
      m_buffer.Reset();
      m_buffer.Init(m_capacity * 2 * static_cast<unsigned>(sizeof(Vertex)), kDynamicVertices);
      m_capacity *= 2;
      m_vertices.resize(m_capacity, Vertex{});
    }
    m_vertices[m_count] = vertex;
    ++m_count;
  }

  void DynamicVertexBuffer::Clear()
  {
    std::fill(m_vertices.begin(), m_vertices.end(), Vertex{});
    m_count = 0;
  }

  void DynamicVertexBuffer::Upload() { m_buffer.Upload(m_vertices.data()); }
}
