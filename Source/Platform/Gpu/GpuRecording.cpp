// The recording back-end: validates and keeps every object as a record, draws nothing, and writes
// one journal line per call that reaches the GPU in the real back-end.
#include "Platform/Gpu/GpuDeviceBase.h"

namespace Gpu
{
  namespace
  {
    // Both the context and the device journal through this one function, so lines stand in the
    // order the calls were made.
    void Record(const std::string& line) { RecordingJournal().push_back(line); }

    // Only the hooks are overridden here; the bound state that vDraw reads, m_state, is inherited.
    class RecordingContext : public ID3D11DeviceContext
    {
    protected:
      void vClearRenderTarget(ID3D11RenderTargetView*, const float rgba[4]) override
      {
        // std::to_string writes a float with six decimals, so a clear to opaque black reads
        // "ClearRenderTargetView 0.000000 0.000000 0.000000 1.000000"; anything matched against
        // the journal must use that form.
        Record("ClearRenderTargetView " + std::to_string(rgba[0]) + " " + std::to_string(rgba[1]) + " " +
               std::to_string(rgba[2]) + " " + std::to_string(rgba[3]));
      }
      void vClearDepth(ID3D11DepthStencilView*, float depth) override
      {
        Record("ClearDepthStencilView " + std::to_string(depth));
      }
      void vGenerateMips(ID3D11ShaderResourceView*) override { Record("GenerateMips"); }
      void vBufferWritten(ID3D11Buffer* buffer) override
      {
        D3D11_BUFFER_DESC desc;
        buffer->GetDesc(&desc);
        // The number is the size of the whole buffer, not of the part that was written.
        Record("Unmap " + std::to_string(desc.ByteWidth));
      }
      void vDraw(bool indexed, UINT count, UINT start, int) override
      {
        Record(std::string(indexed ? "DrawIndexed " : "Draw ") + std::to_string(count) + " " + std::to_string(start));
        // A draw is kept twice: as text, and as a record of the state bound at that moment. Of the
        // render targets only slot 0 is stored, next to the count of them; the last argument is
        // not kept.
        RecordedDraws().push_back({indexed, count, m_state.topology, m_state.vertexShader.Get(),
                                   m_state.pixelShader.Get(), m_state.renderTargetCount,
                                   m_state.renderTargets[0].Get(), m_state.depthView.Get()});
      }
      void vClearState() override { Record("ClearState"); }
    };

    class RecordingSwapChain : public IDXGISwapChain
    {
    public:
      RecordingSwapChain(ID3D11Device* device, const DXGI_SWAP_CHAIN_DESC& desc) : m_device(device)
      {
        // The description must be stored before MakeBackBuffer, which takes its width and height
        // from m_desc.
        m_desc = desc;
        m_fullscreen = !desc.Windowed;
        MakeBackBuffer();
      }
      ~RecordingSwapChain() override
      {
        if (m_backBuffer)
          m_backBuffer->Release();
      }

      HRESULT GetBuffer(UINT index, ID3D11Texture2D** buffer) override
      {
        *buffer = nullptr;
        if (index != 0 || !m_backBuffer)
          return E_INVALIDARG;
        // The caller receives its own reference and must release it before ResizeBuffers, which
        // counts references.
        m_backBuffer->AddRef();
        *buffer = m_backBuffer;
        return S_OK;
      }

      HRESULT Present(UINT syncInterval, UINT) override
      {
        Record("Present " + std::to_string(syncInterval));
        ++m_presents;
        return S_OK;
      }

      HRESULT ResizeBuffers(UINT, UINT width, UINT height, DXGI_FORMAT format, UINT) override
      {
        // One reference is the chain's own. A caller still holding the buffer from GetBuffer makes
        // it two, and the call is refused before m_desc or the buffer changes.
        if (m_backBuffer && m_backBuffer->References() > 1)
        {
          Record("ResizeBuffers refused: the back buffer is still referenced");
          return DXGI_ERROR_INVALID_CALL;
        }
        // Zero keeps the current size: ResizeBuffers to 0 by 720 on a 1280x600 chain gives
        // 1280x720.
        m_desc.BufferDesc.Width = width ? width : m_desc.BufferDesc.Width;
        m_desc.BufferDesc.Height = height ? height : m_desc.BufferDesc.Height;
        if (format != DXGI_FORMAT_UNKNOWN)
          m_desc.BufferDesc.Format = format;
        Record("ResizeBuffers " + std::to_string(m_desc.BufferDesc.Width) + " " +
               std::to_string(m_desc.BufferDesc.Height));
        if (m_backBuffer)
          m_backBuffer->Release();
        MakeBackBuffer();
        return m_backBuffer ? S_OK : E_FAIL;
      }

      HRESULT SetFullscreenState(BOOL fullscreen, IDXGIOutput*) override
      {
        Record("SetFullscreenState " + std::to_string(fullscreen ? 1 : 0));
        m_fullscreen = fullscreen ? 1 : 0;
        return S_OK;
      }

    private:
      void MakeBackBuffer()
      {
        D3D11_TEXTURE2D_DESC desc{m_desc.BufferDesc.Width, m_desc.BufferDesc.Height, 1, 1,
                                  DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                                  D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE, 0, 0};
        m_backBuffer = new ID3D11Texture2D(desc);
      }

      ID3D11Device* m_device;
      // The chain owns one reference, dropped in the destructor and before each replacement.
      ID3D11Texture2D* m_backBuffer = nullptr;
    };

    class RecordingDevice : public DeviceBase
    {
    public:
      RecordingDevice()
      {
        auto* context = new RecordingContext();
        // Reset takes a reference of its own, so the one from creation is released next, leaving
        // m_context as the sole owner.
        m_context.Reset(context);
        context->Release();
      }

      HRESULT CreateSwapChainFor(const DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** swapChain) override
      {
        Record("CreateSwapChain " + std::to_string(desc->BufferDesc.Width) + "x" +
               std::to_string(desc->BufferDesc.Height) + " window " + std::to_string(desc->OutputWindow) +
               " windowed " + std::to_string(desc->Windowed));
        *swapChain = new RecordingSwapChain(this, *desc);
        return S_OK;
      }
      std::string RendererName() const override { return "Recording device"; }
      UINT MaxSamples() const override { return m_maxSamples; }
      // Nothing is ever drawn, so there are no pixels to return; the vector is left untouched.
      bool ReadTexture(ID3D11Texture2D*, UINT, std::vector<uint8_t>&) override { return false; }
      bool IsRecording() const override { return true; }

      UINT m_maxSamples = 4;

    protected:
      void vRecord(const std::string& line) override { Record(line); }
    };
  }

  // The caller takes ownership of the new device.
  ID3D11Device* CreateRecordingDevice() { return new RecordingDevice(); }
}
