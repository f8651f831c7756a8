#pragma once
// The immediate context. State is tracked here the same for every back-end, with Direct3D's
// rules: bindings hold references, binding a texture as a target unbinds it as a shader input
// (and a shader input that is bound as a target binds null), ClearState restores the defaults.
// A back-end overrides the hooks that touch the GPU.
#include <array>

#include "Platform/Gpu/Gpu.h"

namespace Gpu
{
  struct ContextState
  {
    Ref<ID3D11InputLayout> inputLayout;
    Ref<ID3D11VertexShader> vertexShader;
    Ref<ID3D11PixelShader> pixelShader;
    D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    Ref<ID3D11Buffer> vertexBuffer;
    UINT vertexStride = 0;
    UINT vertexOffset = 0;
    Ref<ID3D11Buffer> indexBuffer;
    DXGI_FORMAT indexFormat = DXGI_FORMAT_UNKNOWN;
    UINT indexOffset = 0;
    std::array<Ref<ID3D11Buffer>, D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT> vsConstantBuffers;
    std::array<Ref<ID3D11Buffer>, D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT> psConstantBuffers;
    std::array<Ref<ID3D11ShaderResourceView>, D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT> psResources;
    std::array<Ref<ID3D11SamplerState>, D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT> psSamplers;
    std::array<Ref<ID3D11RenderTargetView>, D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT> renderTargets;
    UINT renderTargetCount = 0;
    Ref<ID3D11DepthStencilView> depthView;
    Ref<ID3D11BlendState> blendState;  // null: blending off, all channels written
    std::array<float, 4> blendFactor{1, 1, 1, 1};
    UINT sampleMask = 0xFFFFFFFFu;
    Ref<ID3D11DepthStencilState> depthState;  // null: depth test LESS with writes, stencil off
    UINT stencilRef = 0;
    Ref<ID3D11RasterizerState> rasterizerState;  // null: solid, cull back, clockwise front, depth clip
    D3D11_VIEWPORT viewport{};
    UINT viewportCount = 0;
  };

  class ID3D11DeviceContext : public IUnknown
  {
  public:
    void IASetInputLayout(ID3D11InputLayout* layout) { m_state.inputLayout.Reset(layout); }
    void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) { m_state.topology = topology; }
    void IASetVertexBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers, const UINT* strides,
                            const UINT* offsets);
    void IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset);
    void VSSetShader(ID3D11VertexShader* shader, void* const* classInstances, UINT count);
    void PSSetShader(ID3D11PixelShader* shader, void* const* classInstances, UINT count);
    void VSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers);
    void PSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers);
    void PSSetShaderResources(UINT startSlot, UINT count, ID3D11ShaderResourceView* const* views);
    void PSSetSamplers(UINT startSlot, UINT count, ID3D11SamplerState* const* samplers);
    void OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views, ID3D11DepthStencilView* depth);
    void OMSetBlendState(ID3D11BlendState* state, const float factor[4], UINT sampleMask);
    void OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT stencilRef);
    void RSSetState(ID3D11RasterizerState* state) { m_state.rasterizerState.Reset(state); }
    void RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports);
    void ClearState();

    void ClearRenderTargetView(ID3D11RenderTargetView* view, const float rgba[4]);
    void ClearDepthStencilView(ID3D11DepthStencilView* view, UINT flags, float depth, uint8_t stencil);
    void GenerateMips(ID3D11ShaderResourceView* view);

    // WRITE_DISCARD on a dynamic buffer: the mapped bytes reach the buffer at Unmap.
    HRESULT Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP type, UINT flags,
                D3D11_MAPPED_SUBRESOURCE* mapped);
    void Unmap(ID3D11Resource* resource, UINT subresource);

    void Draw(UINT vertexCount, UINT startVertex);
    void DrawIndexed(UINT indexCount, UINT startIndex, int baseVertex);

    const ContextState& GetState() const { return m_state; }

  protected:
    virtual void vClearRenderTarget(ID3D11RenderTargetView* view, const float rgba[4]) = 0;
    virtual void vClearDepth(ID3D11DepthStencilView* view, float depth) = 0;
    virtual void vGenerateMips(ID3D11ShaderResourceView* view) = 0;
    virtual void vBufferWritten(ID3D11Buffer* buffer) = 0;
    // Called only with a valid draw: both shaders set and a topology chosen.
    virtual void vDraw(bool indexed, UINT count, UINT start, int baseVertex) = 0;
    virtual void vClearState() {}

    ContextState m_state;

  private:
    bool IsBoundAsOutput(const ID3D11Texture2D* texture) const;
    std::vector<uint8_t> m_mapped;
    ID3D11Buffer* m_mappedBuffer = nullptr;
  };
}
