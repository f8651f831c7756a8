/*
 * One unsigned value can carry a target format, a buffer kind, a usage and a rasterizer choice,
 * because each ResourceFlag has a bit of its own. The device and the immediate context belong to
 * the manager held in m_deviceManager, which starts null, so Initialize comes before any call that
 * needs the device. GpuBuffer finds the context through the static Get, then hands FillBuffer its
 * description and the address of its own pointer. Blend states, rasterizer states and viewports
 * sit in fixed arrays, so choosing one is a matter of an index.
 */
#pragma once
// The one object through which the graphics code talks to the device: it creates buffers,
// textures, targets, samplers and shaders, and sets state and draws on the immediate context. It
// owns the fixed blend states, rasterizer states and viewports the renderers pick from.
#include <vector>

#include "GraphicsSystem/Device/RenderTargets.h"
#include "GraphicsSystem/Device/ShaderReflectionRecord.h"
#include "Platform/Gpu/Gpu.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class DynamicVertexBuffer;
  class GpuBuffer;
  class GraphicsDeviceManager;
  class ShaderResource;

  // The engine's resource flags.
  enum ResourceFlag : unsigned
  {
    // When several format bits are set, the test order in TargetFormatFromFlags decides, not the
    // numeric order: 0x18 selects the 0x8 format, but 0x90 selects the 0x80 one, because 0x10 is
    // tested last.
    kTargetRgba32Float = 0x8,
    kTargetRgba16Float = 0x10,
    kTargetR32Float = 0x20,
    kTargetRgba32Uint = 0x40,
    kTargetRgba8 = 0x80,
    kGenerateMips = 0x100,
    // A buffer is described by one kind bit combined with one usage bit. The growing vertex list
    // uses kVertexBuffer | kUsageDynamic, which is 0x200 | 0x4000 = 0x4200.
    kVertexBuffer = 0x200,
    kIndexBuffer = 0x400,
    kConstantBuffer = 0x800,
    kUsageDefault = 0x1000,
    kUsageImmutable = 0x2000,
    kUsageDynamic = 0x4000,
    kCullBackCounterClockwiseFront = 0x8000,
    kCullFrontCounterClockwiseFront = 0x10000,
    kCullBackClockwiseFront = 0x20000,
    kWireframe = 0x40000,
  };

  // The colour format the flags select: the first of 0x8, 0x20, 0x40, 0x80, 0x10 that is set.
  Gpu::DXGI_FORMAT TargetFormatFromFlags(unsigned flags);

  class DeviceContext
  {
  public:
    enum BlendState
    {
      kBlendAlpha,
      kBlendOpaque,
      kBlendAdditive,
      kBlendSubtractive,
      kBlendPremultiplied,
      // Not a state but the number of them, 5, which sizes m_blendStates. A new state must go
      // above it or the array has no slot for it.
      kBlendStateCount
    };

    DeviceContext() = default;
    ~DeviceContext();
    // Copying is barred because the object holds raw state pointers, which two copies would share.
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // The process-wide context set by Initialize; null before.
    static DeviceContext* Get();

    void Initialize(GraphicsDeviceManager* manager);
    void InitViewports(int width, int height);
    void SetViewport(unsigned index);
    void CreateBlendStates();
    void CreateRasterizerStates();
    void SetBlendAlpha();
    void SetBlendOpaque();
    void SetBlendAdditive();
    void SetBlendSubtractive();
    void SetBlendPremultiplied();
    void SetRasterizerState(unsigned flags);

    // A flag set naming no buffer kind gives a zeroed description.
    static Gpu::D3D11_BUFFER_DESC DescribeBuffer(unsigned byteSize, unsigned flags);
    // Takes the address of the caller's pointer so that a buffer created on the first upload is
    // stored there, and a later upload can find and overwrite it. There is no length parameter for
    // data, so desc must carry the size.
    void FillBuffer(const void* data, const Gpu::D3D11_BUFFER_DESC& desc, Gpu::ID3D11Buffer** buffer);
    void CreateConstantBuffer(unsigned byteSize, Gpu::ID3D11Buffer** buffer);
    void SetConstantBuffer(Gpu::ID3D11Buffer* buffer, unsigned slot, const void* data, unsigned byteSize);

    Gpu::ID3D11ShaderResourceView* CreateTextureFromFile(const HashString& path);
    void CreateRenderTarget(RenderTarget* record, unsigned flags, int width, int height, float r, float g, float b,
                            float a, unsigned mipLevels);
    RenderTarget* CreateBackBufferTarget(const float clearColour[4]);
    DepthTarget* CreateDepthTarget(int width, int height);
    void ClearRenderTargets(RenderTarget* const* targets, unsigned count);
    void ClearDepthTarget(DepthTarget* target);
    void SetRenderTargets(RenderTarget* const* targets, unsigned count, DepthTarget* depth);
    void GenerateMips(RenderTarget* target);
    void SetDepthTestWrite(DepthTarget* target);
    void SetDepthOff(DepthTarget* target);
    void SetDepthReadOnly(DepthTarget* target);
    Gpu::ID3D11SamplerState* CreateSampler(unsigned kind, unsigned unused);

    void SetShaders(Gpu::ID3D11VertexShader* vs, Gpu::ID3D11PixelShader* ps, Gpu::ID3D11InputLayout* layout);
    void SetShaderResources(unsigned firstSlot, unsigned count, Gpu::ID3D11ShaderResourceView* const* views);
    void SetSamplers(unsigned firstSlot, unsigned count, Gpu::ID3D11SamplerState* const* samplers);
    void DrawIndexedTriangles(GpuBuffer& vertices, GpuBuffer& indices, unsigned indexCount);
    void DrawLines(DynamicVertexBuffer& lines);
    void Present(bool vSync);

    ShaderResource* CompileShader(const HashString& file, const HashString& vsEntry, const HashString& psEntry,
                                  unsigned profileFlags);
    Gpu::ID3D11InputLayout* CreateInputLayout(Gpu::ID3D10Blob* vertexCode);
    void ReflectConstantBuffers(Gpu::ID3D10Blob* code, std::vector<ConstantBufferReflection>& list);

    GraphicsDeviceManager* GetDeviceManager() const { return m_deviceManager; }
    Gpu::ID3D11Device* GetDevice() const;
    Gpu::ID3D11DeviceContext* GetImmediateContext() const;
    // The index is not checked and must be 0 to 3.
    const Gpu::D3D11_VIEWPORT& GetViewport(unsigned index) const { return m_viewports[index]; }

    GraphicsDeviceManager* m_deviceManager = nullptr;

  private:
    void SetBlend(BlendState state);
    // Slots are null until the states are created.
    Gpu::ID3D11BlendState* m_blendStates[kBlendStateCount] = {};
    Gpu::ID3D11RasterizerState* m_rasterizerStates[4] = {};
    Gpu::D3D11_VIEWPORT m_viewports[4] = {};
  };
}
