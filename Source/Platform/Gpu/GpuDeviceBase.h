#pragma once
// What both back-ends' devices share: Direct3D's validation of every description (as its debug
// layer checks them) before a back-end makes the object, and the recording journal.
#include <string>
#include <vector>

#include "Platform/Gpu/Gpu.h"

namespace Gpu
{
  class DeviceBase : public ID3D11Device
  {
  public:
    HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* data,
                         ID3D11Buffer** buffer) override;
    HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* data,
                            ID3D11Texture2D** texture) override;
    HRESULT CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                   ID3D11RenderTargetView** view) override;
    HRESULT CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                     ID3D11ShaderResourceView** view) override;
    HRESULT CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                   ID3D11DepthStencilView** view) override;
    HRESULT CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** state) override;
    HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** state) override;
    HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** state) override;
    HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** state) override;
    HRESULT CreateVertexShader(const void* bytecode, SIZE_T length, void* classLinkage,
                               ID3D11VertexShader** shader) override;
    HRESULT CreatePixelShader(const void* bytecode, SIZE_T length, void* classLinkage,
                              ID3D11PixelShader** shader) override;

  protected:
    // Back-end hooks, called with valid descriptions; the defaults make plain records.
    virtual ID3D11Buffer* vNewBuffer(const D3D11_BUFFER_DESC& desc, const void* data);
    virtual ID3D11Texture2D* vNewTexture(const D3D11_TEXTURE2D_DESC& desc, const D3D11_SUBRESOURCE_DATA* data);
    virtual ID3D11SamplerState* vNewSampler(const D3D11_SAMPLER_DESC& desc);
    virtual ID3D11VertexShader* vNewVertexShader(std::shared_ptr<const CompiledShader> compiled);
    virtual ID3D11PixelShader* vNewPixelShader(std::shared_ptr<const CompiledShader> compiled);
    HRESULT vCreateInputLayout(std::vector<ID3D11InputLayout::Element> elements,
                               ID3D11InputLayout** layout) override;
    virtual void vRecord(const std::string&) {}
  };

  // What the recording back-end has been asked, one line per call ("CreateBuffer 64 usage 2 bind 4",
  // "Draw 3 0", "Present 1", ...), oldest first. Tests clear and read it.
  std::vector<std::string>& RecordingJournal();

  // A draw as the recording back-end saw it.
  struct RecordedDraw
  {
    bool indexed;
    UINT count;
    D3D11_PRIMITIVE_TOPOLOGY topology;
    const ID3D11VertexShader* vertexShader;
    const ID3D11PixelShader* pixelShader;
    UINT renderTargetCount;
    const ID3D11RenderTargetView* renderTarget0;
    const ID3D11DepthStencilView* depthView;
  };
  std::vector<RecordedDraw>& RecordedDraws();

  // The recording device; its context and swap chain draw nothing.
  ID3D11Device* CreateRecordingDevice();
}
