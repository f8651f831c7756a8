#pragma once
// The GPU vertex of a particle quad: a world position, the coordinates of the three texture
// layers and the colour; 52 bytes, no padding.
#include <cstddef>

namespace Glimmerfen
{
  struct ParticleVertex
  {
    float position[3];
    float uv[3][2];
    float colour[4];
  };
  static_assert(sizeof(ParticleVertex) == 52 && offsetof(ParticleVertex, uv) == 12 &&
                offsetof(ParticleVertex, colour) == 36);
}
