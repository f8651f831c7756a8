#include "GraphicsSystem/Renderers/MeshDrawing.h"

#include "GraphicsSystem/Device/DeviceContext.h"
#include "GraphicsSystem/Device/GpuBuffer.h"
#include "GraphicsSystem/Resources/MeshResource.h"

namespace Glimmerfen
{
  namespace
  {
    struct MeshBuffers
    {
      GpuBuffer vertices;
      GpuBuffer indices;
    };

    MeshBuffers* BuffersOf(MeshResource* mesh)
    {
      if (!mesh || mesh->m_vertexCount == 0 || !DeviceContext::Get())
        return nullptr;
      mesh->Upload();
      return static_cast<MeshBuffers*>(mesh->m_gpuBuffers);
    }

    void BindVertices(MeshResource* mesh, MeshBuffers* buffers)
    {
      Gpu::ID3D11DeviceContext* context = DeviceContext::Get()->GetImmediateContext();
      const unsigned stride = mesh->m_stride, offset = 0;
      context->IASetPrimitiveTopology(mesh->m_topology == kTriangleStrip ? Gpu::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP
                                                                         : Gpu::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
      context->IASetVertexBuffers(0, 1, buffers->vertices.GetBufferSlot(), &stride, &offset);
    }
  }

  void DrawMesh(MeshResource* mesh)
  {
    MeshBuffers* buffers = BuffersOf(mesh);
    if (!buffers)
      return;
    BindVertices(mesh, buffers);
    Gpu::ID3D11DeviceContext* context = DeviceContext::Get()->GetImmediateContext();
    if (mesh->m_indexCount == 0 || !*buffers->indices.GetBufferSlot())
    {
      context->Draw(mesh->m_vertexCount, 0);
      return;
    }
    context->IASetIndexBuffer(*buffers->indices.GetBufferSlot(), Gpu::DXGI_FORMAT_R32_UINT, 0);
    context->DrawIndexed(mesh->m_indexCount, 0, 0);
  }

  void DrawMeshVertices(MeshResource* mesh)
  {
    MeshBuffers* buffers = BuffersOf(mesh);
    if (!buffers)
      return;
    BindVertices(mesh, buffers);
    DeviceContext::Get()->GetImmediateContext()->Draw(mesh->m_vertexCount, 0);
  }

  // The uploader the device hooks install (GraphicsDeviceHooks.cpp).
  class GpuMeshUploader : public MeshGpuUploader
  {
  public:
    void Upload(MeshResource& mesh) override
    {
      MeshBuffers* buffers = new MeshBuffers;
      buffers->vertices.Init(static_cast<unsigned>(mesh.m_vertexData.size()), mesh.m_vertexBufferFlags);
      buffers->vertices.Upload(mesh.m_vertexData.data());
      if (!mesh.m_indices.empty())
      {
        buffers->indices.Init(static_cast<unsigned>(mesh.m_indices.size() * sizeof(uint32_t)), mesh.m_indexBufferFlags);
        buffers->indices.Upload(mesh.m_indices.data());
      }
      mesh.m_gpuBuffers = buffers;
    }

    void Release(MeshResource& mesh) override
    {
      delete static_cast<MeshBuffers*>(mesh.m_gpuBuffers);
      mesh.m_gpuBuffers = nullptr;
    }
  };

  MeshGpuUploader& DeviceMeshUploader()
  {
    static GpuMeshUploader uploader;
    return uploader;
  }
}
