/*
 * Runs frames for the renderer tests and measures the pictures they present. StartGame brings the
 * graphics up on the game's resources and has the swap chain keep its frames; Frame then queues
 * the given systems between the start and end of a frame and returns the kept pixels. The Image
 * methods read those RGBA bytes by channel.
 */
#include "Renderers/RendererTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "GraphicsSystem/Device/GraphicsDeviceManager.h"

namespace GraphicsTest
{
  std::string GameResources() { return std::string(GF_FIXTURES_DIR) + "/../../Game/Run/Resources/"; }

  int Image::CountAbove(int c, int level, int x0, int y0, int x1, int y1) const
  {
    int n = 0;
    // The bounds are inclusive and clipped to the picture, so an empty image counts 0.
    for (int y = std::max(0, y0); y <= std::min(height - 1, y1); ++y)
      for (int x = std::max(0, x0); x <= std::min(width - 1, x1); ++x)
        n += At(x, y)[c] > level;
    return n;
  }

  double Image::Mean(int c) const
  {
    double sum = 0;
    // Starts at the channel's byte and steps over whole pixels; c must be 0 to 3.
    for (size_t i = c; i < rgba.size(); i += 4)
      sum += rgba[i];
    return rgba.empty() ? 0.0 : sum / (rgba.size() / 4);
  }

  void Image::Keep(const std::string& name) const
  {
    const std::string path = (std::filesystem::temp_directory_path() / (name + ".png")).string();
    Gpu::WritePng(path, width, height, rgba);
    std::printf("kept the image in %s\n", path.c_str());
  }

  void RendererFixture::StartGame(int width, int height, Gpu::BackEnd backEnd)
  {
    StartGraphics(width, height, backEnd, GameResources());
    m_graphics->GetDeviceManager()->m_swapChain->KeepPresentedFrames(true);
  }

  Image RendererFixture::Frame(std::initializer_list<GraphicsSubSystem*> systems)
  {
    m_graphics->StartOfFrame();
    for (GraphicsSubSystem* system : systems)
      m_graphics->PushDrawQueue(system);
    m_graphics->EndOfFrame();
    Image image;
    Gpu::IDXGISwapChain* swapChain = m_graphics->GetDeviceManager()->m_swapChain;
    Gpu::DXGI_SWAP_CHAIN_DESC desc;
    swapChain->GetDesc(&desc);
    image.width = static_cast<int>(desc.BufferDesc.Width);
    image.height = static_cast<int>(desc.BufferDesc.Height);
    image.rgba = swapChain->LastPresentedFrame();
    // The recording back-end presents no pixels.
    if (!m_graphics->GetDeviceManager()->m_device->IsRecording() &&
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
    {
      // An emptied image keeps size and pixels consistent after the failure.
      ADD_FAILURE() << "no frame was presented";
      image.width = image.height = 0;
      image.rgba.clear();
    }
    return image;
  }
}
