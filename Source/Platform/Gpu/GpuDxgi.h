#pragma once
// DXGI's part: the factory, the adapter with its description and memory, its output with the
// display modes, and the swap chain that presents the back buffer to the window.
#include <string>
#include <vector>

#include "Platform/Gpu/Gpu.h"

namespace Gpu
{
  class IDXGIOutput : public IUnknown
  {
  public:
    explicit IDXGIOutput(std::vector<DXGI_MODE_DESC> modes) : m_modes(std::move(modes)) {}
    // Modes of the format, ascending by width, height and refresh rate; with null modes only the count.
    HRESULT GetDisplayModeList(DXGI_FORMAT format, UINT flags, UINT* count, DXGI_MODE_DESC* modes);

  private:
    std::vector<DXGI_MODE_DESC> m_modes;
  };

  class IDXGIFactory;

  class IDXGIAdapter : public IUnknown
  {
  public:
    IDXGIAdapter(const DXGI_ADAPTER_DESC& desc, std::vector<DXGI_MODE_DESC> modes, bool hasOutput)
        : m_desc(desc), m_modes(std::move(modes)), m_hasOutput(hasOutput)
    {
    }
    HRESULT GetDesc(DXGI_ADAPTER_DESC* desc) const;
    // DXGI_ERROR_NOT_FOUND past the last output (a machine without a display has none).
    HRESULT EnumOutputs(UINT index, IDXGIOutput** output);
    HRESULT GetParent(IDXGIFactory** factory);

  private:
    DXGI_ADAPTER_DESC m_desc;
    std::vector<DXGI_MODE_DESC> m_modes;
    bool m_hasOutput;
  };

  class IDXGIFactory : public IUnknown
  {
  public:
    HRESULT EnumAdapters(UINT index, IDXGIAdapter** adapter);
    HRESULT CreateSwapChain(ID3D11Device* device, const DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** swapChain);
  };

  // What stands in for a device's DXGI device: it leads to the adapter.
  class IDXGIDevice : public IUnknown
  {
  public:
    HRESULT GetParent(IDXGIAdapter** adapter);
  };

  HRESULT CreateDXGIFactory(IDXGIFactory** factory);
  // The DXGI device of a Direct3D device (QueryInterface for IDXGIDevice).
  HRESULT QueryDxgiDevice(ID3D11Device* device, IDXGIDevice** dxgiDevice);

  // What the adapter and its output report. A GL device sets the renderer's name; the modes come
  // from SDL's display when video is up, else from what a test or the headless run installs.
  struct DisplayDescription
  {
    std::string description;
    SIZE_T dedicatedVideoMemory = 0;
    bool hasOutput = true;
    std::vector<DXGI_MODE_DESC> modes;  // any order; the output sorts and merges them
  };
  void SetDisplayDescription(const DisplayDescription& display);
  const DisplayDescription& GetDisplayDescription();

  class IDXGISwapChain : public IUnknown
  {
  public:
    // Adds a reference to the back buffer.
    virtual HRESULT GetBuffer(UINT index, ID3D11Texture2D** buffer) = 0;
    virtual HRESULT Present(UINT syncInterval, UINT flags) = 0;
    // Fails with DXGI_ERROR_INVALID_CALL while anything but the swap chain holds the back buffer.
    virtual HRESULT ResizeBuffers(UINT count, UINT width, UINT height, DXGI_FORMAT format, UINT flags) = 0;
    virtual HRESULT SetFullscreenState(BOOL fullscreen, IDXGIOutput* target) = 0;
    HRESULT GetFullscreenState(BOOL* fullscreen, IDXGIOutput** target) const;
    HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* desc) const;

    // Our own: keep a copy of every presented frame (RGBA8, top row first) for a screenshot.
    void KeepPresentedFrames(bool keep) { m_keepPresented = keep; }
    const std::vector<uint8_t>& LastPresentedFrame() const { return m_lastPresented; }
    UINT PresentCount() const { return m_presents; }

  protected:
    DXGI_SWAP_CHAIN_DESC m_desc{};
    BOOL m_fullscreen = 0;
    bool m_keepPresented = false;
    std::vector<uint8_t> m_lastPresented;
    UINT m_presents = 0;
  };

  // Writes RGBA8 pixels, top row first, as a PNG file; false when it cannot be written.
  bool WritePng(const std::string& path, UINT width, UINT height, const std::vector<uint8_t>& rgba);
}
