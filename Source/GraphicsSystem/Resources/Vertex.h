#pragma once
// The GPU vertex formats of meshes, text quads and debug lines: little-endian 32-bit fields, no padding.
#include <cstdint>

namespace Glimmerfen
{
  struct Vertex
  {
    float position[3];
    float normal[3];
    float uv[2];
    float extra0[3];
    float extra1[3];
  };
  static_assert(sizeof(Vertex) == 56, "meshes and shaders agree on 56-byte vertices");

  struct SkinnedVertex
  {
    float position[3];
    float normal[3];
    float uv[2];
    float weights[4];
    uint32_t bones[4];
    float extra[6];
  };
  static_assert(sizeof(SkinnedVertex) == 88, "skinned meshes and shaders agree on 88-byte vertices");
}
