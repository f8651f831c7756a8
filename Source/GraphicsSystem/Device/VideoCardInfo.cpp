#include "GraphicsSystem/Device/VideoCardInfo.h"

#include <cstring>

#include "Platform/Gpu/Gpu.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  void VideoCardInfo::DiscoverProperties(int width, int height)
  {
    m_refreshNumerator = 0;
    m_refreshDenominator = 1;
    Gpu::IDXGIFactory* factory = nullptr;
    Gpu::IDXGIAdapter* adapter = nullptr;
    Gpu::IDXGIOutput* output = nullptr;
    Gpu::CreateDXGIFactory(&factory);
    if (Gpu::FAILED(factory->EnumAdapters(0, &adapter)))
    {
      factory->Release();
      return;
    }
    // A machine without a display has no output: no mode matches, the rate stays 0 / 1.
    if (Gpu::SUCCEEDED(adapter->EnumOutputs(0, &output)))
    {
      unsigned count = 0;
      output->GetDisplayModeList(Gpu::DXGI_FORMAT_R8G8B8A8_UNORM, Gpu::DXGI_ENUM_MODES_INTERLACED, &count, nullptr);
      Gpu::DXGI_MODE_DESC* modes = count ? GF_NEW_ARRAY(Gpu::DXGI_MODE_DESC, count) : nullptr;
      if (count && !modes)
        GF_ERROR("Glimmerfen::VideoCardInfo::DiscoverProperties", "could not enumerate display mode list in GFX Super");
      if (modes)
      {
        output->GetDisplayModeList(Gpu::DXGI_FORMAT_R8G8B8A8_UNORM, Gpu::DXGI_ENUM_MODES_INTERLACED, &count, modes);
        // The last match wins; the list is ascending, so that is the highest rate of the size.
        for (unsigned i = 0; i < count; ++i)
          if (modes[i].Width == static_cast<unsigned>(width) && modes[i].Height == static_cast<unsigned>(height))
          {
            m_refreshNumerator = modes[i].RefreshRate.Numerator;
            m_refreshDenominator = modes[i].RefreshRate.Denominator;
          }
        GF_FREE_ARRAY(modes);
      }
      output->Release();
    }
    Gpu::DXGI_ADAPTER_DESC desc{};
    adapter->GetDesc(&desc);
    m_videoMemoryMB = static_cast<int>(desc.DedicatedVideoMemory / (1024u * 1024u));
    // The layer's description is UTF-8 already, cut at a character boundary within 127 bytes.
    std::memcpy(m_description, desc.Description, sizeof(m_description));
    m_description[sizeof(m_description) - 1] = '\0';
    if (!m_description[0])
      GF_ERROR("Glimmerfen::VideoCardInfo::DiscoverProperties",
               "Graphics card could not be identified...go play a console\n");
    adapter->Release();
    factory->Release();
  }
}
