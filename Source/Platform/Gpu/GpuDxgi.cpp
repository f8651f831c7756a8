/*
 * Answers DXGI's questions about the machine from one display description shared by the whole
 * process, and writes screenshots as PNG. SetDisplayDescription replaces that description; a
 * factory's EnumAdapters copies it into a new adapter, with the name cut to fit and the modes
 * sorted, and the adapter hands the modes on to its output. An adapter already made keeps what it
 * was given, so the description must be set before enumeration. Swap chains are passed on to the
 * device, which makes its own kind.
 */
#include <algorithm>
#include <cstring>

#include <stb_image_write.h>

#include "Platform/Gpu/GpuDxgi.h"

namespace Gpu
{
  namespace
  {
    DisplayDescription& Display()
    {
      static DisplayDescription display;
      return display;
    }

    // Ascending by (width, height, refresh), each mode once, so that a walk that keeps the last
    // match of a size ends on its highest refresh rate.
    std::vector<DXGI_MODE_DESC> SortedModes(std::vector<DXGI_MODE_DESC> modes)
    {
      // Rates compare as quotients, so 60000/1001 (about 59.94) sorts below 60/1; a zero
      // denominator counts as 0 instead of being divided by.
      auto rate = [](const DXGI_MODE_DESC& m) {
        return m.RefreshRate.Denominator ? static_cast<double>(m.RefreshRate.Numerator) / m.RefreshRate.Denominator
                                         : 0.0;
      };
      std::stable_sort(modes.begin(), modes.end(), [&](const DXGI_MODE_DESC& a, const DXGI_MODE_DESC& b) {
        if (a.Width != b.Width)
          return a.Width < b.Width;
        if (a.Height != b.Height)
          return a.Height < b.Height;
        return rate(a) < rate(b);
      });
      // Only exact repeats merge: 60/1 and 120/2 sort as equal but stay two entries.
      auto same = [](const DXGI_MODE_DESC& a, const DXGI_MODE_DESC& b) {
        return a.Width == b.Width && a.Height == b.Height && a.RefreshRate.Numerator == b.RefreshRate.Numerator &&
               a.RefreshRate.Denominator == b.RefreshRate.Denominator && a.Format == b.Format;
      };
      modes.erase(std::unique(modes.begin(), modes.end(), same), modes.end());
      return modes;
    }
  }

  void SetDisplayDescription(const DisplayDescription& display) { Display() = display; }
  const DisplayDescription& GetDisplayDescription() { return Display(); }

  HRESULT IDXGIOutput::GetDisplayModeList(DXGI_FORMAT format, UINT, UINT* count, DXGI_MODE_DESC* modes)
  {
    if (!count)
      return E_INVALIDARG;
    std::vector<DXGI_MODE_DESC> matching;
    for (DXGI_MODE_DESC mode : m_modes)
    {
      // The stored modes are not filtered by format; each is offered in the one asked for.
      mode.Format = format;
      matching.push_back(mode);
    }
    if (!modes)
    {
      *count = static_cast<UINT>(matching.size());
      return S_OK;
    }
    // With room for 3 of 5 modes, 3 are copied and the count becomes 3, still with S_OK.
    const UINT n = std::min<UINT>(*count, static_cast<UINT>(matching.size()));
    std::copy_n(matching.begin(), n, modes);
    *count = n;
    return S_OK;
  }

  HRESULT IDXGIAdapter::GetDesc(DXGI_ADAPTER_DESC* desc) const
  {
    *desc = m_desc;
    return S_OK;
  }

  HRESULT IDXGIAdapter::EnumOutputs(UINT index, IDXGIOutput** output)
  {
    *output = nullptr;
    if (index != 0 || !m_hasOutput)
      return DXGI_ERROR_NOT_FOUND;
    *output = new IDXGIOutput(m_modes);
    return S_OK;
  }

  HRESULT IDXGIAdapter::GetParent(IDXGIFactory** factory) { return CreateDXGIFactory(factory); }

  HRESULT IDXGIFactory::EnumAdapters(UINT index, IDXGIAdapter** adapter)
  {
    *adapter = nullptr;
    if (index != 0)
      return DXGI_ERROR_NOT_FOUND;
    const DisplayDescription& display = Display();
    DXGI_ADAPTER_DESC desc{};
    // UTF-8 text cut to 127 bytes at a character boundary.
    size_t n = std::min<size_t>(display.description.size(), sizeof(desc.Description) - 1);
    // A byte of the form 10xxxxxx continues a character. If the first byte left out is one, the
    // cut would split a character, so step back: a two-byte character at 126 and 127 leaves n at
    // 126.
    while (n > 0 && n < display.description.size() && (static_cast<unsigned char>(display.description[n]) & 0xC0) == 0x80)
      --n;
    // desc started zeroed, so the byte after the copy already ends the text.
    std::memcpy(desc.Description, display.description.data(), n);
    desc.DedicatedVideoMemory = display.dedicatedVideoMemory;
    *adapter = new IDXGIAdapter(desc, SortedModes(display.modes), display.hasOutput);
    return S_OK;
  }

  HRESULT IDXGIFactory::CreateSwapChain(ID3D11Device* device, const DXGI_SWAP_CHAIN_DESC* desc,
                                        IDXGISwapChain** swapChain)
  {
    *swapChain = nullptr;
    if (!device || !desc || desc->BufferDesc.Width == 0 || desc->BufferDesc.Height == 0)
      return E_INVALIDARG;
    return device->CreateSwapChainFor(desc, swapChain);
  }

  HRESULT IDXGIDevice::GetParent(IDXGIAdapter** adapter)
  {
    IDXGIFactory factory;
    factory.AddRef();  // stack object: never freed through Release
    return factory.EnumAdapters(0, adapter);
  }

  HRESULT CreateDXGIFactory(IDXGIFactory** factory)
  {
    *factory = new IDXGIFactory();
    return S_OK;
  }

  HRESULT QueryDxgiDevice(ID3D11Device* device, IDXGIDevice** dxgiDevice)
  {
    *dxgiDevice = device ? new IDXGIDevice() : nullptr;
    return device ? S_OK : E_INVALIDARG;
  }

  HRESULT IDXGISwapChain::GetFullscreenState(BOOL* fullscreen, IDXGIOutput** target) const
  {
    if (fullscreen)
      *fullscreen = m_fullscreen;
    if (target)
      *target = nullptr;
    return S_OK;
  }

  HRESULT IDXGISwapChain::GetDesc(DXGI_SWAP_CHAIN_DESC* desc) const
  {
    *desc = m_desc;
    // The live flag overrides the stored Windowed value, so a later switch shows here.
    desc->Windowed = !m_fullscreen;
    return S_OK;
  }

  bool WritePng(const std::string& path, UINT width, UINT height, const std::vector<uint8_t>& rgba)
  {
    // Multiplying in size_t keeps a large image from wrapping in 32 bits.
    if (width == 0 || height == 0 || rgba.size() < static_cast<size_t>(width) * height * 4)
      return false;
    return stbi_write_png(path.c_str(), static_cast<int>(width), static_cast<int>(height), 4, rgba.data(),
                          static_cast<int>(width * 4)) != 0;
  }
}
