// The meshes the renderers build in code: a unit sphere for light volumes and debug spheres, the
// sprite quad bitmaps write their corners into, and the full-screen quad of the post passes.
#include <cmath>
#include <cstring>

#include "GraphicsSystem/Resources/MeshResource.h"
#include "GraphicsSystem/Resources/MeshResourceFactory.h"
#include "GraphicsSystem/Resources/Vertex.h"
#include "Utilities/Allocator.h"

namespace Glimmerfen
{
  // Each band owns its two rings of 18 vertices and shares none with its neighbours, giving 324
  // vertices, 918 indices and 306 triangles.
  MeshResource* MeshResourceFactory::CreateSphere()
  {
    constexpr int kBands = 9;
    constexpr int kSamples = 18;
    MeshResource* mesh = GF_NEW(MeshResource)();
    mesh->ResizeVertices(kBands * kSamples * 2, sizeof(Vertex));
    uint32_t next = 0;
    for (int a = 0; a < kBands; ++a)
      for (int k = 0; k < kSamples; ++k)
      {
        // Dividing by 17 brings the last sample back to the first one's position, closing the ring
        // with a second vertex that has its own texture coordinate.
        const float theta = k * (1.0f / 17.0f) * 3.14159f * 2.0f;
        for (int edge = 0; edge < 2; ++edge)
        {
          // Latitude runs from pole to pole in steps of 20 degrees; band 0 spans -90 to -70.
          const float phi = (a + edge) * (1.0f / 9.0f) * 3.14159f - 1.570795f;
          Vertex v{};
          v.position[0] = v.normal[0] = std::cos(phi) * std::cos(theta);
          v.position[1] = v.normal[1] = std::sin(phi);
          v.position[2] = v.normal[2] = std::cos(phi) * std::sin(theta);
          v.uv[0] = phi / 6.2831855f;
          v.uv[1] = theta * 0.31830987f;
          std::memcpy(mesh->VertexBytes(next++), &v, sizeof(v));
        }
      }
    for (uint32_t a = 0; a < kBands; ++a)
      for (uint32_t q = 0; q < kSamples - 1; ++q)
      {
        // A band holds 36 vertices, two per sample. For a = 1 and q = 2, j is 40, giving triangles
        // 40, 41, 42 and 42, 41, 43. Stopping q at 16 keeps j + 3 inside the band.
        const uint32_t j = 36 * a + 2 * q;
        mesh->m_indices.insert(mesh->m_indices.end(), {j, j + 1, j + 2, j + 2, j + 1, j + 3});
      }
    mesh->m_indexCount = static_cast<uint32_t>(mesh->m_indices.size());
    mesh->m_triangleCount = mesh->m_indexCount / 3;
    mesh->m_topology = kTriangleList;
    mesh->Upload();
    return mesh;
  }

  MeshResource* MeshResourceFactory::CreateSpriteQuad()
  {
    MeshResource* mesh = GF_NEW(MeshResource)();
    mesh->ResizeVertices(6, sizeof(Vertex));
    // The flag has to be set before Upload. No corners are written here; the six unshared vertices
    // form two separate triangles.
    mesh->m_vertexBufferFlags = kDynamicVertexBuffer;
    mesh->m_indices = {0, 1, 2, 3, 4, 5};
    mesh->m_indexCount = 6;
    mesh->m_triangleCount = 2;
    mesh->m_topology = kTriangleList;
    mesh->Upload();
    return mesh;
  }

  MeshResource* MeshResourceFactory::CreateScreenQuad()
  {
    // The order, top left, bottom left, top right, bottom right, makes two triangles as a strip
    // without indices. Positions span clip space, and v is 0 at the top.
    static const ScreenVertex kCorners[4] = {
        {{-1, 1, 0}, {0, 0}}, {{-1, -1, 0}, {0, 1}}, {{1, 1, 0}, {1, 0}}, {{1, -1, 0}, {1, 1}}};
    MeshResource* mesh = GF_NEW(MeshResource)();
    mesh->ResizeVertices(4, sizeof(ScreenVertex));
    std::memcpy(mesh->m_vertexData.data(), kCorners, sizeof(kCorners));
    mesh->m_indexCount = 0;
    mesh->m_triangleCount = 2;
    mesh->m_topology = kTriangleStrip;
    mesh->Upload();
    return mesh;
  }
}
