#pragma once
// What the first adapter tells about itself: its name, its dedicated memory, and the refresh rate
// of the display mode of the window's size (the swap chain uses it when vertical sync is on).
namespace Glimmerfen
{
  class VideoCardInfo
  {
  public:
    void DiscoverProperties(int width, int height);

    int m_videoMemoryMB = 0;
    char m_description[128] = {};
    unsigned m_refreshNumerator = 0;
    unsigned m_refreshDenominator = 1;
  };
}
