#include "Platform/Gpu/GpuDeviceBase.h"

#include <algorithm>
#include <cstring>

namespace Gpu
{
  namespace
  {
    template <typename T>
    HRESULT Out(T* object, T** out)
    {
      *out = object;
      return object ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT Refuse(const std::string& why)
    {
      SetLastError(why);
      return E_INVALIDARG;
    }

    UINT FullChain(UINT width, UINT height)
    {
      UINT levels = 1;
      while (width > 1 || height > 1)
      {
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
        ++levels;
      }
      return levels;
    }

    // The format a view of a texture may read it as.
    bool ViewFits(DXGI_FORMAT texture, DXGI_FORMAT view)
    {
      if (view == DXGI_FORMAT_UNKNOWN || view == texture)
        return texture != DXGI_FORMAT_R32_TYPELESS;
      if (texture == DXGI_FORMAT_R32_TYPELESS)
        return view == DXGI_FORMAT_R32_FLOAT || view == DXGI_FORMAT_D32_FLOAT;
      return false;
    }
  }

  std::vector<std::string>& RecordingJournal()
  {
    static std::vector<std::string> journal;
    return journal;
  }

  std::vector<RecordedDraw>& RecordedDraws()
  {
    static std::vector<RecordedDraw> draws;
    return draws;
  }

  HRESULT DeviceBase::CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* data,
                                   ID3D11Buffer** buffer)
  {
    *buffer = nullptr;
    if (!desc || desc->ByteWidth == 0)
      return Refuse("CreateBuffer: a buffer needs a size");
    if (desc->Usage == D3D11_USAGE_IMMUTABLE && (!data || !data->pSysMem))
      return Refuse("CreateBuffer: an immutable buffer needs its data");
    if ((desc->BindFlags & D3D11_BIND_CONSTANT_BUFFER) && desc->ByteWidth % 16 != 0)
      return Refuse("CreateBuffer: a constant buffer's size must be a multiple of 16");
    if (desc->Usage == D3D11_USAGE_DYNAMIC && !(desc->CPUAccessFlags & D3D11_CPU_ACCESS_WRITE))
      return Refuse("CreateBuffer: a dynamic buffer needs CPU write access");
    if (desc->BindFlags == 0)
      return Refuse("CreateBuffer: no bind flags");
    vRecord("CreateBuffer " + std::to_string(desc->ByteWidth) + " usage " + std::to_string(desc->Usage) + " bind " +
            std::to_string(desc->BindFlags) + (data && data->pSysMem ? " data" : ""));
    return Out(vNewBuffer(*desc, data ? data->pSysMem : nullptr), buffer);
  }

  HRESULT DeviceBase::CreateTexture2D(const D3D11_TEXTURE2D_DESC* in, const D3D11_SUBRESOURCE_DATA* data,
                                      ID3D11Texture2D** texture)
  {
    *texture = nullptr;
    if (!in || in->Width == 0 || in->Height == 0 || in->Width > 16384 || in->Height > 16384)
      return Refuse("CreateTexture2D: sizes run from 1 to 16384");
    D3D11_TEXTURE2D_DESC desc = *in;
    const UINT chain = FullChain(desc.Width, desc.Height);
    if (desc.MipLevels == 0)
      desc.MipLevels = chain;
    if (desc.MipLevels > chain)
      return Refuse("CreateTexture2D: more mip levels than the size has");
    if (FormatBytes(desc.Format) == 0)
      return Refuse("CreateTexture2D: unsupported format " + std::to_string(desc.Format));
    if (desc.Usage == D3D11_USAGE_IMMUTABLE && (!data || !data->pSysMem))
      return Refuse("CreateTexture2D: an immutable texture needs its data");
    const UINT targetAndInput = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    if ((desc.MiscFlags & D3D11_RESOURCE_MISC_GENERATE_MIPS) && (desc.BindFlags & targetAndInput) != targetAndInput)
      return Refuse("CreateTexture2D: generating mips needs the render-target and shader-resource binds");
    if ((desc.BindFlags & D3D11_BIND_DEPTH_STENCIL) &&
        desc.Format != DXGI_FORMAT_R32_TYPELESS && desc.Format != DXGI_FORMAT_D32_FLOAT)
      return Refuse("CreateTexture2D: a depth texture is R32_TYPELESS or D32_FLOAT");
    if ((desc.BindFlags & D3D11_BIND_RENDER_TARGET) && IsBlockCompressed(desc.Format))
      return Refuse("CreateTexture2D: a compressed texture cannot be a target");
    vRecord("CreateTexture2D " + std::to_string(desc.Width) + "x" + std::to_string(desc.Height) + " mips " +
            std::to_string(desc.MipLevels) + " format " + std::to_string(desc.Format) + " bind " +
            std::to_string(desc.BindFlags) + " misc " + std::to_string(desc.MiscFlags));
    return Out(vNewTexture(desc, data), texture);
  }

  HRESULT DeviceBase::CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                             ID3D11RenderTargetView** view)
  {
    *view = nullptr;
    auto* texture = dynamic_cast<ID3D11Texture2D*>(resource);
    if (!texture || !(texture->Desc().BindFlags & D3D11_BIND_RENDER_TARGET))
      return Refuse("CreateRenderTargetView: the resource is not a render-target texture");
    D3D11_RENDER_TARGET_VIEW_DESC d{texture->Desc().Format, D3D11_RTV_DIMENSION_TEXTURE2D, {0}};
    if (desc)
      d = *desc;
    if (!ViewFits(texture->Desc().Format, d.Format) || d.Texture2D.MipSlice >= texture->Desc().MipLevels)
      return Refuse("CreateRenderTargetView: the view does not fit its texture");
    if (d.Format == DXGI_FORMAT_UNKNOWN)
      d.Format = texture->Desc().Format;
    vRecord("CreateRenderTargetView format " + std::to_string(d.Format));
    return Out(new ID3D11RenderTargetView(texture, d), view);
  }

  HRESULT DeviceBase::CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                               ID3D11ShaderResourceView** view)
  {
    *view = nullptr;
    auto* texture = dynamic_cast<ID3D11Texture2D*>(resource);
    if (!texture || !(texture->Desc().BindFlags & D3D11_BIND_SHADER_RESOURCE))
      return Refuse("CreateShaderResourceView: the resource is not a shader-resource texture");
    D3D11_SHADER_RESOURCE_VIEW_DESC d{texture->Desc().Format, D3D11_SRV_DIMENSION_TEXTURE2D,
                                      {0, texture->Desc().MipLevels}};
    if (desc)
      d = *desc;
    if (d.Texture2D.MipLevels == static_cast<UINT>(-1))
      d.Texture2D.MipLevels = texture->Desc().MipLevels - d.Texture2D.MostDetailedMip;
    if (!ViewFits(texture->Desc().Format, d.Format) || d.Format == DXGI_FORMAT_D32_FLOAT ||
        d.Texture2D.MostDetailedMip + d.Texture2D.MipLevels > texture->Desc().MipLevels || d.Texture2D.MipLevels == 0)
      return Refuse("CreateShaderResourceView: the view does not fit its texture");
    if (d.Format == DXGI_FORMAT_UNKNOWN)
      d.Format = texture->Desc().Format;
    vRecord("CreateShaderResourceView format " + std::to_string(d.Format) + " mips " +
            std::to_string(d.Texture2D.MipLevels));
    return Out(new ID3D11ShaderResourceView(texture, d), view);
  }

  HRESULT DeviceBase::CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                             ID3D11DepthStencilView** view)
  {
    *view = nullptr;
    auto* texture = dynamic_cast<ID3D11Texture2D*>(resource);
    if (!texture || !(texture->Desc().BindFlags & D3D11_BIND_DEPTH_STENCIL))
      return Refuse("CreateDepthStencilView: the resource is not a depth texture");
    D3D11_DEPTH_STENCIL_VIEW_DESC d{DXGI_FORMAT_D32_FLOAT, D3D11_DSV_DIMENSION_TEXTURE2D, 0, {0}};
    if (desc)
      d = *desc;
    if (d.Format != DXGI_FORMAT_D32_FLOAT)
      return Refuse("CreateDepthStencilView: depth views are D32_FLOAT");
    vRecord("CreateDepthStencilView");
    return Out(new ID3D11DepthStencilView(texture, d), view);
  }

  HRESULT DeviceBase::CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** state)
  {
    *state = nullptr;
    if (!desc)
      return Refuse("CreateBlendState: no description");
    vRecord("CreateBlendState");
    return Out(new ID3D11BlendState(*desc), state);
  }

  HRESULT DeviceBase::CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** state)
  {
    *state = nullptr;
    if (!desc)
      return Refuse("CreateRasterizerState: no description");
    vRecord("CreateRasterizerState fill " + std::to_string(desc->FillMode) + " cull " + std::to_string(desc->CullMode) +
            " ccw " + std::to_string(desc->FrontCounterClockwise));
    return Out(new ID3D11RasterizerState(*desc), state);
  }

  HRESULT DeviceBase::CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** state)
  {
    *state = nullptr;
    if (!desc)
      return Refuse("CreateDepthStencilState: no description");
    vRecord("CreateDepthStencilState");
    return Out(new ID3D11DepthStencilState(*desc), state);
  }

  HRESULT DeviceBase::CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** state)
  {
    *state = nullptr;
    if (!desc)
      return Refuse("CreateSamplerState: no description");
    vRecord("CreateSamplerState filter " + std::to_string(desc->Filter) + " address " +
            std::to_string(desc->AddressU));
    return Out(vNewSampler(*desc), state);
  }

  HRESULT DeviceBase::CreateVertexShader(const void* bytecode, SIZE_T, void*, ID3D11VertexShader** shader)
  {
    *shader = nullptr;
    auto compiled = ID3D10Blob::Find(bytecode);
    if (!compiled || compiled->stage != ShaderStage::Vertex)
      return Refuse("CreateVertexShader: the code is not a compiled vertex shader");
    vRecord("CreateVertexShader " + compiled->entryPoint);
    return Out(vNewVertexShader(std::move(compiled)), shader);
  }

  HRESULT DeviceBase::CreatePixelShader(const void* bytecode, SIZE_T, void*, ID3D11PixelShader** shader)
  {
    *shader = nullptr;
    auto compiled = ID3D10Blob::Find(bytecode);
    if (!compiled || compiled->stage != ShaderStage::Pixel)
      return Refuse("CreatePixelShader: the code is not a compiled pixel shader");
    vRecord("CreatePixelShader " + compiled->entryPoint);
    return Out(vNewPixelShader(std::move(compiled)), shader);
  }

  ID3D11Buffer* DeviceBase::vNewBuffer(const D3D11_BUFFER_DESC& desc, const void* data)
  {
    auto* buffer = new ID3D11Buffer(desc);
    if (data)
      std::memcpy(buffer->MutableContents().data(), data, desc.ByteWidth);
    return buffer;
  }

  ID3D11Texture2D* DeviceBase::vNewTexture(const D3D11_TEXTURE2D_DESC& desc, const D3D11_SUBRESOURCE_DATA*)
  {
    return new ID3D11Texture2D(desc);
  }

  ID3D11SamplerState* DeviceBase::vNewSampler(const D3D11_SAMPLER_DESC& desc) { return new ID3D11SamplerState(desc); }

  ID3D11VertexShader* DeviceBase::vNewVertexShader(std::shared_ptr<const CompiledShader> compiled)
  {
    return new ID3D11VertexShader(std::move(compiled));
  }

  ID3D11PixelShader* DeviceBase::vNewPixelShader(std::shared_ptr<const CompiledShader> compiled)
  {
    return new ID3D11PixelShader(std::move(compiled));
  }

  HRESULT DeviceBase::vCreateInputLayout(std::vector<ID3D11InputLayout::Element> elements, ID3D11InputLayout** layout)
  {
    std::string line = "CreateInputLayout";
    for (const auto& e : elements)
      line += " " + e.semanticName + std::to_string(e.semanticIndex) + "@" + std::to_string(e.offset);
    vRecord(line);
    return Out(new ID3D11InputLayout(std::move(elements)), layout);
  }
}
