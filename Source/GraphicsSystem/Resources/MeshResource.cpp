/*
 * Keeps a mesh's vertex bytes on the CPU and passes the mesh once to the uploader installed at
 * that moment.
 */
#include "GraphicsSystem/Resources/MeshResource.h"

namespace Glimmerfen
{
  namespace
  {
    MeshGpuUploader* s_uploader = nullptr;
  }

  void SetMeshGpuUploader(MeshGpuUploader* uploader) { s_uploader = uploader; }

  MeshResource::MeshResource() : ResourceBase(HashString("Mesh"))
  {
    SetPath(HashString("PATH_NOT_SET"));
    SetName(HashString("NAME_NOT_SET"));
  }

  MeshResource::~MeshResource()
  {
    if (m_uploaded && m_uploader)
      m_uploader->Release(*this);
  }

  void MeshResource::ResizeVertices(uint32_t count, uint32_t stride)
  {
    m_vertexCount = count;
    m_stride = stride;
    // Widened before multiplying: 80,000,000 records of 56 bytes are 4,480,000,000 bytes, more
    // than 32 bits hold.
    m_vertexData.assign(static_cast<size_t>(count) * stride, 0);
  }

  void MeshResource::Upload()
  {
    // A buffer of no bytes cannot be made; such a mesh simply draws nothing.
    if (m_uploaded || m_vertexCount == 0 || !s_uploader)
      return;
    // Remembered per mesh, so the destructor releases the buffers through the uploader that made
    // them even after another one is installed.
    m_uploader = s_uploader;
    m_uploader->Upload(*this);
    m_uploaded = true;
  }
}
