#pragma once
// What both sides of the draw benchmark draw: small clockwise triangles tiled over the screen.
#include <vector>

namespace GpuBench
{
  constexpr int kWidth = 800;
  constexpr int kHeight = 600;

  inline std::vector<float> TriangleField(unsigned count)
  {
    std::vector<float> v;
    v.reserve(count * 9);
    const unsigned side = 100;
    for (unsigned i = 0; i < count; ++i)
    {
      const float x = -1.0f + 2.0f * static_cast<float>(i % side) / side;
      const float y = 1.0f - 2.0f * static_cast<float>((i / side) % side) / side;
      const float s = 2.0f / side;
      const float z = 0.5f;
      const float corners[9] = {x, y, z, x + s, y, z, x, y - s, z};
      v.insert(v.end(), corners, corners + 9);
    }
    return v;
  }
}
