// ".mesh" files: an 8-byte header {tag, version}, a descriptor of 13 (version 0) or 17 (version 1)
// u32 fields, the indices, then the file's own vertex records, from which each present
// attribute is copied into the engine's vertex layout.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "GraphicsSystem/Resources/ChunkReader.h"
#include "GraphicsSystem/Resources/MeshFileReport.h"
#include "GraphicsSystem/Resources/MeshResource.h"
#include "GraphicsSystem/Resources/MeshResourceFactory.h"
#include "GraphicsSystem/Resources/Vertex.h"
#include "Math/MathUtils.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    constexpr uint32_t kMeshTag = 0x6D657368;  // 'mesh'
    constexpr uint32_t kAbsent = 0xFFFFFFFFu;
    constexpr const char* kCreateFromMesh = "Glimmerfen::MeshResourceFactory::CreateFromMesh";

    enum Attribute
    {
      kPosition,
      kNormal,
      kTexCoord,
      kWeights,
      kIndices,
      kExtra1,
      kExtra2,
      kAttributeCount
    };
    const char* const kAttributeNames[kAttributeCount] = {"position", "normal", "texture coordinates", "blend weights",
                                                          "blend indices", "first extra vector", "second extra vector"};

    struct Descriptor
    {
      uint32_t indexCount = 0;
      uint32_t vertexCount = 0;
      uint32_t vertexSize = 0;
      uint32_t offset[kAttributeCount] = {kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent};
      uint32_t size[kAttributeCount] = {};
    };

    // Where an attribute goes in the engine's vertex and how many bytes it may take there.
    struct Placement
    {
      uint32_t at;
      uint32_t room;
    };

    bool ReadDescriptor(ChunkReader& reader, Descriptor& d, int version)
    {
      const int attributes = version == 0 ? 5 : kAttributeCount;
      bool ok = reader.ReadU32(d.indexCount) && reader.ReadU32(d.vertexCount) && reader.ReadU32(d.vertexSize);
      for (int a = 0; ok && a < attributes; ++a)
        ok = reader.ReadU32(d.offset[a]);
      for (int a = 0; ok && a < attributes; ++a)
        ok = reader.ReadU32(d.size[a]);
      return ok;
    }

    bool Present(const Descriptor& d, int attribute) { return d.offset[attribute] != kAbsent; }

    // The bytes copied for an attribute: its descriptor size, at most the room it has. Blend
    // indices are four bytes, widened one by one.
    uint32_t CopySize(const Descriptor& d, int attribute, const Placement& place)
    {
      return attribute == kIndices ? 4u : std::min(d.size[attribute], place.room);
    }

    MeshResource* Build(ChunkReader& reader, const char* name, const Descriptor& d, int version)
    {
      const bool skinned = Present(d, kIndices);
      Placement places[kAttributeCount] = {{0, 12}, {12, 12}, {24, 8}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
      if (skinned)
      {
        places[kWeights] = {32, 16};
        places[kIndices] = {48, 16};
      }
      else if (version == 1)
      {
        places[kExtra1] = {32, 12};
        places[kExtra2] = {44, 12};
      }

      for (int a = 0; a < kAttributeCount; ++a)
      {
        if (!Present(d, a) || places[a].room == 0)
          continue;
        if (static_cast<uint64_t>(d.offset[a]) + CopySize(d, a, places[a]) > d.vertexSize)
        {
          ReportCorruptMeshFile(kCreateFromMesh, name, "the %s at byte %u lies outside its %u-byte vertex",
                                kAttributeNames[a], d.offset[a], d.vertexSize);
          return nullptr;
        }
      }
      if (d.vertexCount > 0 && d.vertexSize == 0)
      {
        ReportCorruptMeshFile(kCreateFromMesh, name, "%u vertices of 0 bytes", d.vertexCount);
        return nullptr;
      }
      // Each product fits in 64 bits, their sum may not: a huge vertex block plus the indices
      // must not wrap round to a size the file seems to hold.
      const uint64_t indexBytes = static_cast<uint64_t>(d.indexCount) * 4;
      const uint64_t vertexBytes = static_cast<uint64_t>(d.vertexCount) * d.vertexSize;
      if (indexBytes > reader.Remaining() || vertexBytes > reader.Remaining() - indexBytes)
      {
        const uint64_t needed = vertexBytes > UINT64_MAX - indexBytes ? UINT64_MAX : indexBytes + vertexBytes;
        ReportCorruptMeshFile(kCreateFromMesh, name, "%u indices and %u vertices of %u bytes need %llu bytes, %zu follow",
                              d.indexCount, d.vertexCount, d.vertexSize, static_cast<unsigned long long>(needed),
                              reader.Remaining());
        return nullptr;
      }

      std::vector<uint32_t> indices(d.indexCount);
      for (uint32_t& index : indices)
      {
        reader.ReadU32(index);
        if (index >= d.vertexCount)
        {
          ReportCorruptMeshFile(kCreateFromMesh, name, "index %u names a vertex past the last of %u", index, d.vertexCount);
          return nullptr;
        }
      }

      MeshResource* mesh = GF_NEW(MeshResource)();
      mesh->ResizeVertices(d.vertexCount, skinned ? sizeof(SkinnedVertex) : sizeof(Vertex));
      // Sized only when there are vertices, so that a file of none cannot ask for a huge record.
      std::vector<uint8_t> record(d.vertexCount ? d.vertexSize : 0);
      bool weightsReported = false;
      for (uint32_t v = 0; v < d.vertexCount; ++v)
      {
        reader.ReadBytes(record.data(), record.size());
        uint8_t* out = mesh->VertexBytes(v);
        for (int a = 0; a < kAttributeCount; ++a)
        {
          if (!Present(d, a) || places[a].room == 0)
            continue;
          if (a == kIndices)
            for (int k = 0; k < 4; ++k)
            {
              const uint32_t bone = record[d.offset[a] + k];
              std::memcpy(out + places[a].at + 4 * k, &bone, 4);
            }
          else
            std::memcpy(out + places[a].at, record.data() + d.offset[a], CopySize(d, a, places[a]));
        }
        if (version == 0 && skinned && Present(d, kWeights) && !weightsReported)
        {
          float w[4];
          std::memcpy(w, out + places[kWeights].at, sizeof(w));
          // One report per file: a model exported with unnormalised weights would otherwise
          // stop the game once for every vertex.
          if (!Utils::FloatEquals(w[1] + w[0] + w[2] + w[3], 1.0f))
          {
            GF_ERROR("Glimmerfen::MeshResourceFactory::CreateFromMesh_version0", "All blend weights should sum to 1.");
            weightsReported = true;
          }
        }
      }

      float extent[3] = {1.1754944e-38f, 1.1754944e-38f, 1.1754944e-38f};
      for (uint32_t v = 0; v < d.vertexCount; ++v)
      {
        float p[3];
        std::memcpy(p, mesh->VertexBytes(v), sizeof(p));
        for (int k = 0; k < 3; ++k)
          extent[k] = std::max(extent[k], std::fabs(p[k]));
      }
      mesh->m_extents = Vector3(extent[0], extent[1], extent[2]);
      mesh->m_indices = std::move(indices);
      mesh->m_indexCount = d.indexCount;
      mesh->m_triangleCount = d.indexCount / 3;
      mesh->m_topology = kTriangleList;
      mesh->Upload();
      return mesh;
    }

    MeshResource* ReadVersion(ChunkReader& reader, const char* name, int version)
    {
      Descriptor d;
      if (!ReadDescriptor(reader, d, version))
      {
        ReportCorruptMeshFile(kCreateFromMesh, name, "the version-%d descriptor is cut short", version);
        return nullptr;
      }
      return Build(reader, name, d, version);
    }
  }

  MeshResource* MeshResourceFactory::CreateFromMesh_version0(ChunkReader& reader, const char* name)
  {
    return ReadVersion(reader, name, 0);
  }

  MeshResource* MeshResourceFactory::CreateFromMesh_version1(ChunkReader& reader, const char* name)
  {
    return ReadVersion(reader, name, 1);
  }

  MeshResource* MeshResourceFactory::ReadMesh(ChunkReader& reader, const char* name)
  {
    uint32_t tag = 0, version = 0;
    if (!reader.ReadU32(tag) || !reader.ReadU32(version))
    {
      ReportCorruptMeshFile(kCreateFromMesh, name, "the 8-byte header is cut short at %zu bytes", reader.Size());
      return nullptr;
    }
    if (tag != kMeshTag)
      GF_ERROR(kCreateFromMesh, "This .mesh file isn't a properly formatted mesh file!");
    if (version == 0)
      return CreateFromMesh_version0(reader, name);
    if (version == 1)
      return CreateFromMesh_version1(reader, name);
    GF_ERROR(kCreateFromMesh, "Unrecognized mesh file version. Unrecognized version is %d.", static_cast<int>(version));
    return nullptr;
  }

  MeshResource* MeshResourceFactory::CreateFromMesh(const char* path)
  {
    GF_ERROR_CONTEXT("Create a mesh from file %s.", path ? path : "");
    ChunkReader reader;
    if (!reader.Open(path))
      return nullptr;
    return ReadMesh(reader, path);
  }
}
