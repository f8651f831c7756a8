// ".txt" models: whitespace-separated tokens. A label, the vertex count; a label, the triangle
// count; four labels; the vertices as position, normal and u, v; three labels; the triangles as
// three indices each.
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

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
    constexpr const char* kCreateFromTXT = "Glimmerfen::MeshResourceFactory::CreateFromTXT";

    // Reads and drops count tokens without comparing their text, so a label may be any word but
    // may not contain spaces.
    bool SkipLabels(std::istream& in, int count)
    {
      std::string label;
      for (int i = 0; i < count; ++i)
        if (!(in >> label))
          return false;
      return true;
    }

    // Counts are read as digits only: ">>" into an unsigned would take "-1" as about four billion.
    bool ReadCount(std::istream& in, uint32_t& count)
    {
      std::string token;
      // Ten digits are enough for 4294967295, the largest count, and keep stoull from throwing:
      // the token is all digits and its value fits 64 bits. Signs, decimal points and "0x" fail
      // here.
      if (!(in >> token) || token.empty() || token.size() > 10 || token.find_first_not_of("0123456789") != std::string::npos)
        return false;
      const unsigned long long value = std::stoull(token);
      // Ten digits can still be too many: "4294967296" passes the test above and is refused here.
      if (value > 0xFFFFFFFFull)
        return false;
      count = static_cast<uint32_t>(value);
      return true;
    }
  }

  MeshResource* MeshResourceFactory::ReadTXT(const char* text, size_t size, const char* name)
  {
    std::istringstream in(std::string(text, size));
    uint32_t vertexCount = 0, triangleCount = 0;
    if (!SkipLabels(in, 1) || !ReadCount(in, vertexCount) || !SkipLabels(in, 1) || !ReadCount(in, triangleCount) ||
        !SkipLabels(in, 4))
    {
      ReportCorruptMeshFile(kCreateFromTXT, name, "the vertex and triangle counts are missing or not whole numbers");
      return nullptr;
    }
    // Records are collected as they are read, so a count larger than the file allocates nothing.
    std::vector<Vertex> vertices;
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
      // Zeroed first, because the file gives eight of the fourteen floats; extra0 and extra1 stay
      // zero.
      Vertex vertex{};
      if (!(in >> vertex.position[0] >> vertex.position[1] >> vertex.position[2] >> vertex.normal[0] >> vertex.normal[1] >>
            vertex.normal[2] >> vertex.uv[0] >> vertex.uv[1]))
      {
        ReportCorruptMeshFile(kCreateFromTXT, name, "vertex %u of %u is missing or not eight numbers", v, vertexCount);
        return nullptr;
      }
      vertices.push_back(vertex);
    }
    if (!SkipLabels(in, 3))
    {
      ReportCorruptMeshFile(kCreateFromTXT, name, "the file ends before the triangles");
      return nullptr;
    }
    std::vector<uint32_t> indices;
    for (uint32_t t = 0; t < triangleCount; ++t)
      for (int k = 0; k < 3; ++k)
      {
        uint32_t index = 0;
        // Indices count from zero, so with 24 vertices 23 is the last one accepted. With no
        // vertices, any triangle at all is refused.
        if (!ReadCount(in, index) || index >= vertexCount)
        {
          ReportCorruptMeshFile(kCreateFromTXT, name, "triangle %u of %u does not name three of the %u vertices", t,
                                triangleCount, vertexCount);
          return nullptr;
        }
        indices.push_back(index);
      }

    // Made only after the whole text has been read, so the failing returns above have no mesh to
    // free.
    MeshResource* mesh = GF_NEW(MeshResource)();
    mesh->ResizeVertices(vertexCount, sizeof(Vertex));
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    // Otherwise both sides hold vertexCount records of 56 bytes, so three vertices copy 168.
    if (vertexCount)
      std::memcpy(mesh->m_vertexData.data(), vertices.data(), mesh->m_vertexData.size());
    mesh->m_indices = std::move(indices);
    mesh->m_triangleCount = triangleCount;
    mesh->m_indexCount = 3 * triangleCount;
    mesh->m_topology = kTriangleList;
    // Comes last, since the uploader is handed the mesh itself and needs its vertices, indices and
    // counts in place.
    mesh->Upload();
    return mesh;
  }

  MeshResource* MeshResourceFactory::CreateFromTXT(const char* path)
  {
    std::ifstream file(path ? path : "", std::ios::binary);
    if (!file)
    {
      GF_ERROR(kCreateFromTXT, "%snot found!", path ? path : "");
      // A file that does not open gives a mesh with no vertices but the usual stride, whereas
      // unreadable contents make ReadTXT return null. Callers that test only for null take this
      // one as a mesh.
      MeshResource* empty = GF_NEW(MeshResource)();
      empty->m_stride = sizeof(Vertex);
      return empty;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return ReadTXT(text.data(), text.size(), path);
  }
}
