#include <cstring>

#include "Platform/Gpu/GpuContext.h"

namespace Gpu
{
  void ID3D11DeviceContext::IASetVertexBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers,
                                               const UINT* strides, const UINT* offsets)
  {
    // The engine feeds one stream; slot 0 is the only one the layer draws from.
    if (startSlot != 0 || count == 0)
      return;
    m_state.vertexBuffer.Reset(buffers ? buffers[0] : nullptr);
    m_state.vertexStride = strides ? strides[0] : 0;
    m_state.vertexOffset = offsets ? offsets[0] : 0;
  }

  void ID3D11DeviceContext::IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset)
  {
    m_state.indexBuffer.Reset(buffer);
    m_state.indexFormat = format;
    m_state.indexOffset = offset;
  }

  void ID3D11DeviceContext::VSSetShader(ID3D11VertexShader* shader, void* const*, UINT)
  {
    m_state.vertexShader.Reset(shader);
  }

  void ID3D11DeviceContext::PSSetShader(ID3D11PixelShader* shader, void* const*, UINT)
  {
    m_state.pixelShader.Reset(shader);
  }

  void ID3D11DeviceContext::VSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers)
  {
    for (UINT i = 0; i < count && startSlot + i < m_state.vsConstantBuffers.size(); ++i)
      m_state.vsConstantBuffers[startSlot + i].Reset(buffers ? buffers[i] : nullptr);
  }

  void ID3D11DeviceContext::PSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers)
  {
    for (UINT i = 0; i < count && startSlot + i < m_state.psConstantBuffers.size(); ++i)
      m_state.psConstantBuffers[startSlot + i].Reset(buffers ? buffers[i] : nullptr);
  }

  bool ID3D11DeviceContext::IsBoundAsOutput(const ID3D11Texture2D* texture) const
  {
    if (!texture)
      return false;
    for (UINT i = 0; i < m_state.renderTargetCount; ++i)
      if (m_state.renderTargets[i] && m_state.renderTargets[i]->Texture() == texture)
        return true;
    return m_state.depthView && m_state.depthView->Texture() == texture;
  }

  void ID3D11DeviceContext::PSSetShaderResources(UINT startSlot, UINT count, ID3D11ShaderResourceView* const* views)
  {
    for (UINT i = 0; i < count && startSlot + i < m_state.psResources.size(); ++i)
    {
      ID3D11ShaderResourceView* view = views ? views[i] : nullptr;
      // A resource bound as a target cannot be read at the same time: Direct3D binds null.
      if (view && IsBoundAsOutput(view->Texture()))
        view = nullptr;
      m_state.psResources[startSlot + i].Reset(view);
    }
  }

  void ID3D11DeviceContext::PSSetSamplers(UINT startSlot, UINT count, ID3D11SamplerState* const* samplers)
  {
    for (UINT i = 0; i < count && startSlot + i < m_state.psSamplers.size(); ++i)
      m_state.psSamplers[startSlot + i].Reset(samplers ? samplers[i] : nullptr);
  }

  void ID3D11DeviceContext::OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views,
                                               ID3D11DepthStencilView* depth)
  {
    if (count > m_state.renderTargets.size())
      count = static_cast<UINT>(m_state.renderTargets.size());
    for (auto& target : m_state.renderTargets)
      target.Reset(nullptr);
    m_state.renderTargetCount = 0;
    for (UINT i = 0; i < count; ++i)
    {
      m_state.renderTargets[i].Reset(views ? views[i] : nullptr);
      if (m_state.renderTargets[i])
        m_state.renderTargetCount = i + 1;
    }
    m_state.depthView.Reset(depth);
    // Direct3D unbinds every shader input whose resource is now a target.
    for (auto& resource : m_state.psResources)
      if (resource && IsBoundAsOutput(resource->Texture()))
        resource.Reset(nullptr);
  }

  void ID3D11DeviceContext::OMSetBlendState(ID3D11BlendState* state, const float factor[4], UINT sampleMask)
  {
    m_state.blendState.Reset(state);
    if (factor)
      std::memcpy(m_state.blendFactor.data(), factor, sizeof(float) * 4);
    else
      m_state.blendFactor = {1, 1, 1, 1};
    m_state.sampleMask = sampleMask;
  }

  void ID3D11DeviceContext::OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT stencilRef)
  {
    m_state.depthState.Reset(state);
    m_state.stencilRef = stencilRef;
  }

  void ID3D11DeviceContext::RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports)
  {
    m_state.viewportCount = count ? 1 : 0;
    if (count && viewports)
      m_state.viewport = viewports[0];
  }

  void ID3D11DeviceContext::ClearState()
  {
    m_state = ContextState();
    vClearState();
  }

  void ID3D11DeviceContext::ClearRenderTargetView(ID3D11RenderTargetView* view, const float rgba[4])
  {
    if (view)
      vClearRenderTarget(view, rgba);
  }

  void ID3D11DeviceContext::ClearDepthStencilView(ID3D11DepthStencilView* view, UINT flags, float depth, uint8_t)
  {
    // The depth formats carry no stencil bits; a stencil clear has nothing to clear.
    if (view && (flags & D3D11_CLEAR_DEPTH))
      vClearDepth(view, depth);
  }

  void ID3D11DeviceContext::GenerateMips(ID3D11ShaderResourceView* view)
  {
    if (!view)
      return;
    const D3D11_TEXTURE2D_DESC& desc = view->Texture()->Desc();
    // Direct3D's rule: only a target texture made to generate mips can.
    const UINT needed = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    if ((desc.MiscFlags & D3D11_RESOURCE_MISC_GENERATE_MIPS) && (desc.BindFlags & needed) == needed)
      vGenerateMips(view);
  }

  HRESULT ID3D11DeviceContext::Map(ID3D11Resource* resource, UINT, D3D11_MAP type, UINT,
                                   D3D11_MAPPED_SUBRESOURCE* mapped)
  {
    auto* buffer = dynamic_cast<ID3D11Buffer*>(resource);
    D3D11_BUFFER_DESC desc{};
    if (buffer)
      buffer->GetDesc(&desc);
    if (!buffer || type != D3D11_MAP_WRITE_DISCARD || desc.Usage != D3D11_USAGE_DYNAMIC ||
        !(desc.CPUAccessFlags & D3D11_CPU_ACCESS_WRITE) || m_mappedBuffer)
    {
      if (mapped)
        *mapped = {};
      return E_INVALIDARG;
    }
    // Discard: the old contents are not shown through the mapping.
    m_mapped.assign(desc.ByteWidth, 0);
    m_mappedBuffer = buffer;
    mapped->pData = m_mapped.data();
    mapped->RowPitch = desc.ByteWidth;
    mapped->DepthPitch = desc.ByteWidth;
    return S_OK;
  }

  void ID3D11DeviceContext::Unmap(ID3D11Resource* resource, UINT)
  {
    if (!m_mappedBuffer || resource != m_mappedBuffer)
      return;
    m_mappedBuffer->MutableContents() = m_mapped;
    ID3D11Buffer* buffer = m_mappedBuffer;
    m_mappedBuffer = nullptr;
    vBufferWritten(buffer);
  }

  void ID3D11DeviceContext::Draw(UINT vertexCount, UINT startVertex)
  {
    // Without both shaders Direct3D draws nothing.
    if (!m_state.vertexShader || !m_state.pixelShader || m_state.topology == D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED ||
        vertexCount == 0)
      return;
    vDraw(false, vertexCount, startVertex, 0);
  }

  void ID3D11DeviceContext::DrawIndexed(UINT indexCount, UINT startIndex, int baseVertex)
  {
    if (!m_state.vertexShader || !m_state.pixelShader || m_state.topology == D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED ||
        !m_state.indexBuffer || indexCount == 0)
      return;
    vDraw(true, indexCount, startIndex, baseVertex);
  }
}
