/*
 * Brings up the graphics device in a fixed order: Initialize stores the size and window,
 * CreateDevice makes the device and its context, and only then is the swap chain described and
 * created. The description needs the device for its multisample query and the video card's refresh
 * rate, so the steps cannot be swapped. The manager holds the resulting pointers until its
 * destructor releases them.
 */
#include "GraphicsSystem/Device/GraphicsDeviceManager.h"

#include "Core/PlatformOptions.h"
#include "Platform/Gpu/GpuDeviceBase.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  GraphicsDeviceManager::~GraphicsDeviceManager()
  {
    if (m_swapChain)
      m_swapChain->Release();
    if (m_context)
      m_context->Release();
    if (m_device)
      m_device->Release();
    if (m_featureLevels)
      GF_FREE_ARRAY(m_featureLevels);
  }

  // Expects a manager that holds no device yet, because the three pointers are set to null here,
  // not released.
  void GraphicsDeviceManager::Initialize(uintptr_t window, int width, int height, bool fullscreen, bool vSync)
  {
    m_width = width;
    m_height = height;
    m_device = nullptr;
    m_swapChain = nullptr;
    m_context = nullptr;
    // Set before CreateDevice, which passes m_window on to the device creation call.
    m_window = GetPlatformOptions().headless ? 0 : window;
    CreateDevice(Gpu::D3D11_CREATE_DEVICE_SINGLETHREADED);

    Gpu::DXGI_SWAP_CHAIN_DESC desc{};
    CreateSwapChainDescription(desc, m_window, width, height, fullscreen, vSync);
    Gpu::IDXGIDevice* dxgiDevice = nullptr;
    Gpu::IDXGIAdapter* adapter = nullptr;
    Gpu::IDXGIFactory* factory = nullptr;
    // Walks from the device to its adapter and on to the factory, because a swap chain must come
    // from the factory that the device belongs to. Each step returns a reference, given back below
    // once the swap chain call is done.
    Gpu::QueryDxgiDevice(m_device, &dxgiDevice);
    dxgiDevice->GetParent(&adapter);
    adapter->GetParent(&factory);
    if (Gpu::FAILED(factory->CreateSwapChain(m_device, &desc, &m_swapChain)))
      GF_ERROR("Glimmerfen::GraphicsDeviceManager::Initialize", "Could not create the swap chain (%dx%d): %s", width,
               height, Gpu::LastError().c_str());
    factory->Release();
    adapter->Release();
    dxgiDevice->Release();
  }

  void GraphicsDeviceManager::CreateDevice(unsigned creationFlags)
  {
    // The array is allocated once and reused if the device is created again; the destructor frees
    // it.
    if (!m_featureLevels)
      m_featureLevels = GF_NEW_ARRAY(Gpu::D3D_FEATURE_LEVEL, 4);
    // Listed from highest to lowest, since creation takes the first level that the hardware
    // supports and returns it in m_featureLevel.
    m_featureLevels[0] = Gpu::D3D_FEATURE_LEVEL_11_0;
    m_featureLevels[1] = Gpu::D3D_FEATURE_LEVEL_10_1;
    m_featureLevels[2] = Gpu::D3D_FEATURE_LEVEL_10_0;
    m_featureLevels[3] = Gpu::D3D_FEATURE_LEVEL_9_3;
    m_featureLevelCount = 4;
    const Gpu::HRESULT hr = Gpu::D3D11CreateDevice(nullptr, Gpu::D3D_DRIVER_TYPE_HARDWARE, nullptr, creationFlags,
                                                   m_featureLevels, m_featureLevelCount, Gpu::D3D11_SDK_VERSION,
                                                   &m_device, &m_featureLevel, &m_context, m_window);
    if (Gpu::FAILED(hr))
    {
      // Nothing downstream checks the device, so a failed one is reported and replaced by the
      // recording device, which draws nothing but keeps the engine running.
      GF_ERROR("Glimmerfen::GraphicsDeviceManager::CreateDevice", "Could not create the graphics device: %s",
               Gpu::LastError().c_str());
      m_device = Gpu::CreateRecordingDevice();
      m_device->GetImmediateContext(&m_context);
    }
    // The adapter is named after the GL renderer; the recording device keeps a name a test set.
    Gpu::DisplayDescription display = Gpu::GetDisplayDescription();
    if (!m_device->IsRecording() || display.description.empty())
    {
      display.description = m_device->RendererName();
      Gpu::SetDisplayDescription(display);
    }
    // Uses the stored width and height, which is why Initialize sets them before calling
    // CreateDevice.
    m_videoCard.DiscoverProperties(m_width, m_height);
  }

  void GraphicsDeviceManager::CreateSwapChainDescription(Gpu::DXGI_SWAP_CHAIN_DESC& desc, uintptr_t window, int width,
                                                         int height, bool fullscreen, bool vSync)
  {
    desc = {};
    desc.BufferDesc.Width = static_cast<unsigned>(width);
    desc.BufferDesc.Height = static_cast<unsigned>(height);
    // The rate is a fraction: 60000 over 1001 means about 59.94 Hz. Without vSync, 0 over 1 asks
    // for no particular rate.
    desc.BufferDesc.RefreshRate = vSync ? Gpu::DXGI_RATIONAL{m_videoCard.m_refreshNumerator, m_videoCard.m_refreshDenominator}
                                        : Gpu::DXGI_RATIONAL{0, 1};
    desc.BufferDesc.Format = Gpu::DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc = {1, 0};
    desc.BufferUsage = Gpu::DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.BufferCount = 1;
    desc.OutputWindow = window;
    desc.Windowed = !fullscreen;
    desc.SwapEffect = Gpu::DXGI_SWAP_EFFECT_DISCARD;
    desc.Flags = Gpu::DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
    unsigned quality = 0;
    // A quality count of 0 means that four samples per pixel are unsupported for this format. The
    // result is only reported; the description keeps its single sample either way.
    m_device->CheckMultisampleQualityLevels(Gpu::DXGI_FORMAT_R8G8B8A8_UNORM, 4, &quality);
    if (quality == 0)
      GF_ERROR("Glimmerfen::GraphicsDeviceManager::CreateSwapChainDescription", "msaa support check blew up");
  }
}
