#pragma once
// The render-system tests: the graphics device started on the game's own resource tree (its
// shaders, font and pictures), frames drawn with chosen render systems, and the presented image.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "Device/DeviceTestSupport.h"

namespace GraphicsTest
{
  // The game's Resources folder.
  std::string GameResources();

  struct Image
  {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // top row first
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    // Pixels in the box (inclusive) whose channel c is above the level.
    int CountAbove(int c, int level, int x0, int y0, int x1, int y1) const;
    double Mean(int c) const;
    // Keeps a PNG of the image in the temporary folder for a person to look at.
    void Keep(const std::string& name) const;
  };

  class RendererFixture : public DeviceFixture
  {
  protected:
    void StartGame(int width, int height, Gpu::BackEnd backEnd);
    // One frame: the back buffer cleared, the systems drawn in priority order, presented (the
    // image is empty on the recording back-end).
    Image Frame(std::initializer_list<GraphicsSubSystem*> systems);
  };
}
