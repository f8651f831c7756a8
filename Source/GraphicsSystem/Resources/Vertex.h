#pragma once
// The vertex layouts of the GPU vertex buffers: little-endian 32-bit fields without padding.
#include <cstddef>
#include <cstdint>

namespace Glimmerfen
{
  // Meshes, text quads and debug lines.
  struct Vertex
  {
    float position[3];
    float normal[3];
    float uv[2];
    float extra1[3];  // filled from version-1 ".mesh" files only (tangent frames)
    float extra2[3];
  };

  // Skinned meshes: up to four bones per vertex.
  struct SkinnedVertex
  {
    float position[3];
    float normal[3];
    float uv[2];
    float weights[4];
    uint32_t indices[4];  // bone numbers
    float extra[6];       // never filled
  };

  // The full-screen quad: position and texture coordinates only.
  struct ScreenVertex
  {
    float position[3];
    float uv[2];
  };

  static_assert(sizeof(Vertex) == 56 && offsetof(Vertex, uv) == 24 && offsetof(Vertex, extra1) == 32 &&
                offsetof(Vertex, extra2) == 44);
  static_assert(sizeof(SkinnedVertex) == 88 && offsetof(SkinnedVertex, weights) == 32 &&
                offsetof(SkinnedVertex, indices) == 48 && offsetof(SkinnedVertex, extra) == 64);
  static_assert(sizeof(ScreenVertex) == 20);
}
