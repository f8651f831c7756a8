#pragma once
// Creates the device, its immediate context and the swap chain of the game window.
#include <cstdint>

#include "GraphicsSystem/Device/VideoCardInfo.h"
#include "Platform/Gpu/Gpu.h"

namespace Glimmerfen
{
  class GraphicsDeviceManager
  {
  public:
    GraphicsDeviceManager() = default;
    ~GraphicsDeviceManager();
    GraphicsDeviceManager(const GraphicsDeviceManager&) = delete;
    GraphicsDeviceManager& operator=(const GraphicsDeviceManager&) = delete;

    // The window handle is the window layer's window id; 0 (or the headless option) renders offscreen.
    void Initialize(uintptr_t window, int width, int height, bool fullscreen, bool vSync);
    void CreateDevice(unsigned creationFlags);
    void CreateSwapChainDescription(Gpu::DXGI_SWAP_CHAIN_DESC& desc, uintptr_t window, int width, int height,
                                    bool fullscreen, bool vSync);

    Gpu::ID3D11Device* m_device = nullptr;
    Gpu::IDXGISwapChain* m_swapChain = nullptr;
    Gpu::ID3D11DeviceContext* m_context = nullptr;
    VideoCardInfo m_videoCard;
    Gpu::D3D_FEATURE_LEVEL* m_featureLevels = nullptr;
    unsigned m_featureLevelCount = 4;
    Gpu::D3D_FEATURE_LEVEL m_featureLevel = Gpu::D3D_FEATURE_LEVEL_11_0;
    int m_width = 0;
    int m_height = 0;

  private:
    uintptr_t m_window = 0;
  };
}
