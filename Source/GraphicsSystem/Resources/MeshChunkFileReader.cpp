// ".bin" chunk files: a header {tag "2mpd", size}, then chunks {tag, data size, data}. Only the
// mesh chunk is read; skeleton, animation and unknown chunks are stepped over by their size.
#include <cstring>

#include "GraphicsSystem/Resources/ChunkReader.h"
#include "GraphicsSystem/Resources/MeshFileReport.h"
#include "GraphicsSystem/Resources/MeshResource.h"
#include "GraphicsSystem/Resources/MeshResourceFactory.h"
#include "GraphicsSystem/Resources/Vertex.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    constexpr uint32_t kFileTag = 0x64706D32;  // 'dpm2'
    constexpr uint32_t kMeshChunk = 0x6D657368;  // 'mesh'
    constexpr const char* kCreateFromBin = "Glimmerfen::MeshResourceFactory::CreateFromBin";

    MeshResource* ReadMeshChunk(ChunkReader& reader, const char* name)
    {
      GF_ERROR_CONTEXT("Reading the mesh part.");
      uint32_t skinned = 0, indexCount = 0;
      if (!reader.ReadU32(skinned) || !reader.ReadU32(indexCount) || !reader.CanHold(indexCount, 4))
      {
        ReportCorruptMeshFile(kCreateFromBin, name, "the mesh part's indices do not fit in the file");
        return nullptr;
      }
      std::vector<uint32_t> indices(indexCount);
      for (uint32_t& index : indices)
        reader.ReadU32(index);
      uint32_t vertexCount = 0;
      const uint32_t recordSize = skinned ? 52 : 32;
      if (!reader.ReadU32(vertexCount) || !reader.CanHold(vertexCount, recordSize))
      {
        ReportCorruptMeshFile(kCreateFromBin, name, "the mesh part's vertices of %u bytes do not fit in the file", recordSize);
        return nullptr;
      }
      for (uint32_t index : indices)
        if (index >= vertexCount)
        {
          ReportCorruptMeshFile(kCreateFromBin, name, "index %u names a vertex past the last of %u", index, vertexCount);
          return nullptr;
        }

      MeshResource* mesh = GF_NEW(MeshResource)();
      mesh->ResizeVertices(vertexCount, sizeof(Vertex));
      for (uint32_t v = 0; v < vertexCount; ++v)
      {
        // Position, normal and texture coordinates; the skinning data is dropped.
        Vertex vertex{};
        reader.ReadF32s(vertex.position, 3);
        reader.ReadF32s(vertex.normal, 3);
        reader.ReadF32s(vertex.uv, 2);
        reader.Skip(recordSize - 32);
        std::memcpy(mesh->VertexBytes(v), &vertex, sizeof(vertex));
      }
      mesh->m_indices = std::move(indices);
      mesh->m_indexCount = indexCount;
      mesh->m_triangleCount = indexCount / 3;
      mesh->m_topology = kTriangleList;
      mesh->Upload();
      return mesh;
    }
  }

  MeshResource* MeshResourceFactory::ReadBin(ChunkReader& reader, const char* name)
  {
    uint32_t tag = 0, size = 0;
    if (!reader.ReadU32(tag) || !reader.ReadU32(size))
    {
      ReportCorruptMeshFile(kCreateFromBin, name, "the 8-byte header is cut short at %zu bytes", reader.Size());
      return nullptr;
    }
    if (tag != kFileTag)
      GF_ERROR(kCreateFromBin, "Wrong type of file, nitwit!");
    for (;;)
    {
      uint32_t chunk = 0, chunkSize = 0;
      if (!reader.ReadU32(chunk) || chunk == 0)
        break;
      if (!reader.ReadU32(chunkSize))
      {
        ReportCorruptMeshFile(kCreateFromBin, name, "a chunk header is cut short");
        return nullptr;
      }
      if (chunkSize > reader.Remaining())
      {
        ReportCorruptMeshFile(kCreateFromBin, name, "a chunk of %u bytes runs past the end of the file", chunkSize);
        return nullptr;
      }
      if (chunk == kMeshChunk)
        return ReadMeshChunk(reader, name);
      reader.Skip(chunkSize);
    }
    GF_ERROR(kCreateFromBin, "We shouldn't reach here.");
    return nullptr;
  }

  MeshResource* MeshResourceFactory::CreateFromBin(const char* path)
  {
    GF_ERROR_CONTEXT("Create a mesh from file %s.", path ? path : "");
    if (!path)
    {
      GF_ERROR(kCreateFromBin, "Need a valid path to create meshes from.");
      return nullptr;
    }
    ChunkReader reader;
    if (!reader.Open(path))
      return nullptr;
    return ReadBin(reader, path);
  }
}
