/*
 * Gives meshes their Direct3D 11 buffers and draws them through the immediate context. A mesh
 * carries its buffers as an untyped pointer, m_gpuBuffers, which the uploader sets and clears and
 * the draw functions cast back. Both draw functions go through Bind, which uploads the mesh,
 * checks that a vertex buffer exists and sets topology and vertices before the draw call. The
 * hooks must be installed before a mesh is uploaded or a texture is requested.
 */
#include "GraphicsSystem/Renderers/MeshDrawing.h"

#include "Core/Core.h"
#include "GraphicsSystem/Device/DeviceContext.h"
#include "GraphicsSystem/Components/CameraSettings.h"
#include "GraphicsSystem/Device/GpuBuffer.h"
#include "GraphicsSystem/Device/GraphicsSuperSystem.h"
#include "GraphicsSystem/Resources/MeshResource.h"
#include "GraphicsSystem/Resources/TextureResource.h"
#include "Utilities/Allocator.h"

namespace Glimmerfen
{
  namespace
  {
    // The object behind MeshResource::m_gpuBuffers. The casts in Release, Bind and
    // RewriteMeshVertices rely on it being exactly this type.
    struct MeshBuffers
    {
      GpuBuffer vertices;
      GpuBuffer indices;
    };

    class DeviceMeshUploader : public MeshGpuUploader
    {
    public:
      void Upload(MeshResource& mesh) override
      {
        MeshBuffers* buffers = GF_NEW(MeshBuffers)();
        buffers->vertices.Init(static_cast<unsigned>(mesh.m_vertexData.size()), mesh.m_vertexBufferFlags);
        buffers->vertices.Upload(mesh.m_vertexData.data());
        // A mesh without indices leaves the index buffer uninitialised. DrawMesh then draws
        // nothing, while DrawMeshVertices still works.
        if (!mesh.m_indices.empty())
        {
          // The size is in bytes: 36 indices take 36 * 4 = 144.
          buffers->indices.Init(static_cast<unsigned>(mesh.m_indices.size() * sizeof(uint32_t)), mesh.m_indexBufferFlags);
          buffers->indices.Upload(mesh.m_indices.data());
        }
        mesh.m_gpuBuffers = buffers;
      }

      void Release(MeshResource& mesh) override
      {
        // The cast back to the real type lets both GpuBuffer members be destroyed. The null that
        // follows makes RewriteMeshVertices upload afresh.
        GF_DELETE(static_cast<MeshBuffers*>(mesh.m_gpuBuffers));
        mesh.m_gpuBuffers = nullptr;
      }
    };

    class DeviceTextureLoader : public TextureLoader
    {
    public:
      void* CreateTextureFromFile(const char* path) override
      {
        DeviceContext* context = DeviceContext::Get();
        return context ? context->CreateTextureFromFile(HashString(path)) : nullptr;
      }
      void ReleaseTexture(void* view) override
      {
        if (view)
          static_cast<Gpu::ID3D11ShaderResourceView*>(view)->Release();
      }
    };

    // Cameras take the screen size and depth range from the running graphics system. The hooks
    // outlive it (they are installed once per process), so a camera made once it has shut down
    // keeps its own defaults, as it does before any graphics system started, without a report.
    class GraphicsCameraSettings : public CameraSettingsSource
    {
    public:
      GraphicsConfig* GetGraphicsConfig() override
      {
        GraphicsSuperSystem* graphics = PublishedSuperSystem<GraphicsSuperSystem>::s_instance;
        return graphics ? graphics->GetGraphicsConfig() : nullptr;
      }
      Object* GetGraphicsEventSender() override { return PublishedSuperSystem<GraphicsSuperSystem>::s_instance; }
    };

    // A topology other than kTriangleStrip is drawn as a triangle list.
    Gpu::D3D11_PRIMITIVE_TOPOLOGY TopologyOf(const MeshResource& mesh)
    {
      return mesh.m_topology == kTriangleStrip ? Gpu::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP
                                               : Gpu::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST;
    }

    // The mesh's buffers bound for drawing, or null when it has none (no device, no vertices).
    MeshBuffers* Bind(MeshResource& mesh, Gpu::ID3D11DeviceContext*& context)
    {
      DeviceContext* device = DeviceContext::Get();
      context = device ? device->GetImmediateContext() : nullptr;
      mesh.Upload();
      MeshBuffers* buffers = static_cast<MeshBuffers*>(mesh.m_gpuBuffers);
      // GetBufferSlot gives the address of the buffer pointer, so the dereference tests whether a
      // device buffer was really made.
      if (!context || !buffers || !*buffers->vertices.GetBufferSlot())
        return nullptr;
      const unsigned stride = mesh.m_stride, offset = 0;
      context->IASetPrimitiveTopology(TopologyOf(mesh));
      context->IASetVertexBuffers(0, 1, buffers->vertices.GetBufferSlot(), &stride, &offset);
      return buffers;
    }
  }

  void InstallDeviceResourceHooks()
  {
    // Function-local statics are built at the first call and last until the process exits, so the
    // registered pointers stay valid between calls.
    static DeviceMeshUploader uploader;
    static DeviceTextureLoader loader;
    static GraphicsCameraSettings cameraSettings;
    SetMeshGpuUploader(&uploader);
    SetTextureLoader(&loader);
    SetCameraSettingsSource(&cameraSettings);
  }

  void DrawMesh(MeshResource& mesh)
  {
    Gpu::ID3D11DeviceContext* context = nullptr;
    MeshBuffers* buffers = Bind(mesh, context);
    if (!buffers || !*buffers->indices.GetBufferSlot())
      return;
    // The 32-bit format must match the uint32_t indices that Upload sends.
    context->IASetIndexBuffer(*buffers->indices.GetBufferSlot(), Gpu::DXGI_FORMAT_R32_UINT, 0);
    context->DrawIndexed(mesh.m_indexCount, 0, 0);
  }

  void DrawMeshVertices(MeshResource& mesh)
  {
    Gpu::ID3D11DeviceContext* context = nullptr;
    if (Bind(mesh, context))
      context->Draw(mesh.m_vertexCount, 0);
  }

  void RewriteMeshVertices(MeshResource& mesh)
  {
    if (!mesh.m_gpuBuffers)
    {
      mesh.Upload();
      return;
    }
    // No length is passed, so m_vertexData must still hold as many bytes as when the buffer was
    // initialised.
    static_cast<MeshBuffers*>(mesh.m_gpuBuffers)->vertices.Upload(mesh.m_vertexData.data());
  }
}
