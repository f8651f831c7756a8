/*
 * Wraps a Direct3D 11 device and its immediate context in calls for states, buffers, targets,
 * shaders and draws. Initialize comes first: it stores the manager through which device and
 * context are reached, and publishes the object through Get. Blend states, rasterizer states and
 * viewports are prepared in tables and later bound by index, so the tables must be filled before
 * the matching Set calls. Targets and shaders are records of Direct3D objects that other calls
 * bind; CompileShader reads the input layout and the constant buffer descriptions out of the
 * compiled code.
 */
#include "GraphicsSystem/Device/DeviceContext.h"

#include <cstring>

#include "GraphicsSystem/Device/GpuBuffer.h"
#include "GraphicsSystem/Device/GraphicsDeviceManager.h"
#include "GraphicsSystem/Device/ShaderResource.h"
#include "Platform/Gpu/ShaderCompiler.h"
#include "Platform/Gpu/TextureFile.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    // The object that Get returns: set by Initialize and cleared when that same object is
    // destroyed.
    DeviceContext* g_context = nullptr;
    // Entry i selects state i of CreateRasterizerStates, so both lists must keep the same order.
    constexpr unsigned kRasterizerFlags[4] = {kCullBackCounterClockwiseFront, kCullFrontCounterClockwiseFront,
                                              kCullBackClockwiseFront, kWireframe};
    // No blend state below uses the blend factor, so its value has no effect on the result.
    const float kNoBlendFactor[4] = {0, 0, 0, 0};
  }

  // When several format flags are set, the first one tested here wins; with none of them the
  // format is unknown. Other flags, such as kGenerateMips, play no part.
  Gpu::DXGI_FORMAT TargetFormatFromFlags(unsigned flags)
  {
    if (flags & kTargetRgba32Float)
      return Gpu::DXGI_FORMAT_R32G32B32A32_FLOAT;
    if (flags & kTargetR32Float)
      return Gpu::DXGI_FORMAT_R32_FLOAT;
    if (flags & kTargetRgba32Uint)
      return Gpu::DXGI_FORMAT_R32G32B32A32_UINT;
    if (flags & kTargetRgba8)
      return Gpu::DXGI_FORMAT_R8G8B8A8_UNORM;
    if (flags & kTargetRgba16Float)
      return Gpu::DXGI_FORMAT_R16G16B16A16_FLOAT;
    return Gpu::DXGI_FORMAT_UNKNOWN;
  }

  DeviceContext::~DeviceContext()
  {
    // Only the state objects made by this class are released; the device and the context stay with
    // the manager.
    for (auto*& state : m_blendStates)
      if (state)
        state->Release();
    for (auto*& state : m_rasterizerStates)
      if (state)
        state->Release();
    // Destroying a context that is not the published one must not take away the one that is.
    if (g_context == this)
      g_context = nullptr;
  }

  DeviceContext* DeviceContext::Get() { return g_context; }

  // Null until Initialize has supplied a manager, and for as long as that manager has no device.
  Gpu::ID3D11Device* DeviceContext::GetDevice() const
  {
    return m_deviceManager ? m_deviceManager->m_device : nullptr;
  }

  Gpu::ID3D11DeviceContext* DeviceContext::GetImmediateContext() const
  {
    return m_deviceManager ? m_deviceManager->m_context : nullptr;
  }

  void DeviceContext::Initialize(GraphicsDeviceManager* manager)
  {
    // Neither report ends the call: the given manager is stored and this object becomes the
    // published one in either case.
    if (g_context)
      GF_ERROR("Glimmerfen::DeviceContext::Initialize", "DeviceContext already Initialized");
    if (!manager)
      GF_ERROR("Glimmerfen::DeviceContext::Initialize", "Device Manager has not been Initialized yet");
    m_deviceManager = manager;
    g_context = this;
  }

  // Fills the table and binds nothing, so a new size takes effect at the next SetViewport(0).
  // Entries 1 to 3 are fixed squares that do not depend on the arguments.
  void DeviceContext::InitViewports(int width, int height)
  {
    m_viewports[0] = {0, 0, static_cast<float>(width), static_cast<float>(height), 0, 1};
    m_viewports[1] = {0, 0, 1024, 1024, 0, 1};
    m_viewports[2] = {0, 0, 2048, 2048, 0, 1};
    m_viewports[3] = {0, 0, 4096, 4096, 0, 1};
  }

  // An index past the table, or a missing context, leaves the bound viewport as it is.
  void DeviceContext::SetViewport(unsigned index)
  {
    if (index < 4 && GetImmediateContext())
      GetImmediateContext()->RSSetViewports(1, &m_viewports[index]);
  }

  void DeviceContext::CreateBlendStates()
  {
    struct Colour
    {
      bool enable;
      Gpu::D3D11_BLEND source, destination;
      Gpu::D3D11_BLEND_OP op;
    };
    // Row i becomes the state that SetBlend binds for the value i, so the rows must follow the
    // order of BlendState. In the first row, a source of 1 with alpha 0.25 over 0.4 gives 0.25 +
    // 0.75 * 0.4 = 0.55. The last row expects a colour already multiplied by its alpha: 0.25 with
    // alpha 0.25 gives the same 0.55.
    const Colour colours[kBlendStateCount] = {
        {true, Gpu::D3D11_BLEND_SRC_ALPHA, Gpu::D3D11_BLEND_INV_SRC_ALPHA, Gpu::D3D11_BLEND_OP_ADD},
        {false, Gpu::D3D11_BLEND_ONE, Gpu::D3D11_BLEND_ZERO, Gpu::D3D11_BLEND_OP_ADD},
        {true, Gpu::D3D11_BLEND_ONE, Gpu::D3D11_BLEND_ONE, Gpu::D3D11_BLEND_OP_ADD},
        {true, Gpu::D3D11_BLEND_ONE, Gpu::D3D11_BLEND_ONE, Gpu::D3D11_BLEND_OP_SUBTRACT},
        {true, Gpu::D3D11_BLEND_ONE, Gpu::D3D11_BLEND_INV_SRC_ALPHA, Gpu::D3D11_BLEND_OP_ADD},
    };
    for (int i = 0; i < kBlendStateCount; ++i)
    {
      Gpu::D3D11_BLEND_DESC desc{};
      desc.AlphaToCoverageEnable = 0;
      desc.IndependentBlendEnable = 0;
      // Alpha is added in each state that blends: 0.25 drawn over 0.5 leaves 0.75 in the target.
      // The state with blending disabled writes the source alpha as it is.
      desc.RenderTarget[0] = {colours[i].enable, colours[i].source, colours[i].destination, colours[i].op,
                              Gpu::D3D11_BLEND_ONE, Gpu::D3D11_BLEND_ONE, Gpu::D3D11_BLEND_OP_ADD,
                              Gpu::D3D11_COLOR_WRITE_ENABLE_ALL};
      // Releasing the old state first lets the method run again without leaking it.
      if (m_blendStates[i])
        m_blendStates[i]->Release();
      // If the creation fails the entry stays null, which Direct3D treats as its default blend
      // state when it is bound.
      m_blendStates[i] = nullptr;
      GetDevice()->CreateBlendState(&desc, &m_blendStates[i]);
    }
  }

  void DeviceContext::CreateRasterizerStates()
  {
    // The value after the cull mode says whether counterclockwise triangles are the front. The
    // second and third rows drop the same triangles, the counterclockwise ones, and differ in
    // which side counts as the front. The single 1 further on keeps clipping by depth enabled.
    const Gpu::D3D11_RASTERIZER_DESC descs[4] = {
        {Gpu::D3D11_FILL_SOLID, Gpu::D3D11_CULL_BACK, 1, 0, 0, 0, 1, 0, 0, 0},
        {Gpu::D3D11_FILL_SOLID, Gpu::D3D11_CULL_FRONT, 1, 0, 0, 0, 1, 0, 0, 0},
        {Gpu::D3D11_FILL_SOLID, Gpu::D3D11_CULL_BACK, 0, 0, 0, 0, 1, 0, 0, 0},
        {Gpu::D3D11_FILL_WIREFRAME, Gpu::D3D11_CULL_NONE, 0, 0, 0, 0, 1, 0, 0, 0},
    };
    for (int i = 0; i < 4; ++i)
    {
      // As with the blend states, a repeated call replaces the objects instead of leaking them.
      if (m_rasterizerStates[i])
        m_rasterizerStates[i]->Release();
      m_rasterizerStates[i] = nullptr;
      GetDevice()->CreateRasterizerState(&descs[i], &m_rasterizerStates[i]);
    }
  }

  void DeviceContext::SetBlend(BlendState state)
  {
    // The all-ones mask lets every sample be written.
    GetImmediateContext()->OMSetBlendState(m_blendStates[state], kNoBlendFactor, 0xFFFFFFFFu);
  }
  void DeviceContext::SetBlendAlpha() { SetBlend(kBlendAlpha); }
  void DeviceContext::SetBlendOpaque() { SetBlend(kBlendOpaque); }
  void DeviceContext::SetBlendAdditive() { SetBlend(kBlendAdditive); }
  void DeviceContext::SetBlendSubtractive() { SetBlend(kBlendSubtractive); }
  void DeviceContext::SetBlendPremultiplied() { SetBlend(kBlendPremultiplied); }

  // When several flags are set, the first in the order of kRasterizerFlags decides; when none of
  // them is set, the bound state stays.
  void DeviceContext::SetRasterizerState(unsigned flags)
  {
    for (int i = 0; i < 4; ++i)
      if (flags & kRasterizerFlags[i])
      {
        GetImmediateContext()->RSSetState(m_rasterizerStates[i]);
        return;
      }
  }

  // The kind of buffer is tested in the order vertex, index, constant, and the first match
  // decides. Without a kind the description stays all zero, its size included.
  Gpu::D3D11_BUFFER_DESC DeviceContext::DescribeBuffer(unsigned byteSize, unsigned flags)
  {
    Gpu::D3D11_BUFFER_DESC desc{};
    if (flags & kVertexBuffer)
    {
      desc.BindFlags = Gpu::D3D11_BIND_VERTEX_BUFFER;
      // Immutable wins when both usage flags are set.
      if (flags & kUsageImmutable)
        desc.Usage = Gpu::D3D11_USAGE_IMMUTABLE;
      else if (flags & kUsageDynamic)
      {
        // Mapping a buffer for writing, as FillBuffer does, requires dynamic usage together with
        // CPU write access.
        desc.Usage = Gpu::D3D11_USAGE_DYNAMIC;
        desc.CPUAccessFlags = Gpu::D3D11_CPU_ACCESS_WRITE;
      }
      else
        desc.Usage = Gpu::D3D11_USAGE_DEFAULT;
    }
    else if (flags & kIndexBuffer)
    {
      desc.BindFlags = Gpu::D3D11_BIND_INDEX_BUFFER;
      // The usage flags are ignored for index buffers. Direct3D requires an immutable buffer to
      // get its contents at creation, so FillBuffer needs data for this kind.
      desc.Usage = Gpu::D3D11_USAGE_IMMUTABLE;
    }
    else if (flags & kConstantBuffer)
    {
      desc.BindFlags = Gpu::D3D11_BIND_CONSTANT_BUFFER;
      // Constant buffers are dynamic whatever the usage flags say, because SetConstantBuffer maps
      // them.
      desc.Usage = Gpu::D3D11_USAGE_DYNAMIC;
      desc.CPUAccessFlags = Gpu::D3D11_CPU_ACCESS_WRITE;
    }
    else
      return desc;
    desc.ByteWidth = byteSize;
    return desc;
  }

  void DeviceContext::FillBuffer(const void* data, const Gpu::D3D11_BUFFER_DESC& desc, Gpu::ID3D11Buffer** buffer)
  {
    // An existing dynamic buffer is rewritten, not resized: it must hold at least ByteWidth bytes,
    // and data must supply that many. Growing one means releasing it and nulling the pointer
    // before this call.
    if (desc.Usage == Gpu::D3D11_USAGE_DYNAMIC && *buffer)
    {
      // Discarding hands out fresh memory, so the CPU need not wait for draws that still read the
      // old contents. The price is that the whole contents must be written again.
      Gpu::D3D11_MAPPED_SUBRESOURCE mapped{};
      if (Gpu::SUCCEEDED(GetImmediateContext()->Map(*buffer, 0, Gpu::D3D11_MAP_WRITE_DISCARD, 0, &mapped)))
      {
        std::memcpy(mapped.pData, data, desc.ByteWidth);
        GetImmediateContext()->Unmap(*buffer, 0);
      }
      return;
    }
    // A buffer that cannot be rewritten in place is replaced; the old one is released first.
    if (*buffer)
      (*buffer)->Release();
    *buffer = nullptr;
    // Without data the buffer is created uninitialised, which Direct3D allows for default and
    // dynamic usage.
    Gpu::D3D11_SUBRESOURCE_DATA initial{data, 0, 0};
    if (Gpu::FAILED(GetDevice()->CreateBuffer(&desc, data ? &initial : nullptr, buffer)))
      GF_ERROR("Glimmerfen::DeviceContext::FillBuffer", "The buffer could not be created: %s", Gpu::LastError().c_str());
  }

  // The buffer starts without contents; SetConstantBuffer supplies them. Direct3D wants byteSize
  // to be a multiple of 16, so a block of 20 bytes has to be created with 32. The pointer is
  // overwritten without a release, so it must not own a buffer on entry.
  void DeviceContext::CreateConstantBuffer(unsigned byteSize, Gpu::ID3D11Buffer** buffer)
  {
    const Gpu::D3D11_BUFFER_DESC desc = DescribeBuffer(byteSize, kConstantBuffer);
    if (Gpu::FAILED(GetDevice()->CreateBuffer(&desc, nullptr, buffer)))
      GF_ERROR("Glimmerfen::DeviceContext::CreateConstantBuffer", "The constant buffer could not be created: %s",
               Gpu::LastError().c_str());
  }

  // Uploads the data and binds the buffer to the same slot of both stages, so a block shared by
  // vertex and pixel shader needs one register number in both. byteSize must not exceed the size
  // the buffer was created with.
  void DeviceContext::SetConstantBuffer(Gpu::ID3D11Buffer* buffer, unsigned slot, const void* data, unsigned byteSize)
  {
    if (!buffer)
    {
      GF_ERROR("Glimmerfen::DeviceContext::SetConstantBuffer", "constant buffer is null");
      return;
    }
    Gpu::ID3D11DeviceContext* context = GetImmediateContext();
    // Pass 0 serves the vertex stage and pass 1 the pixel stage. A failed map skips the copy, but
    // the buffer is still bound with what it held.
    for (int stage = 0; stage < 2; ++stage)
    {
      Gpu::D3D11_MAPPED_SUBRESOURCE mapped{};
      if (Gpu::SUCCEEDED(context->Map(buffer, 0, Gpu::D3D11_MAP_WRITE_DISCARD, 0, &mapped)))
      {
        std::memcpy(mapped.pData, data, byteSize);
        context->Unmap(buffer, 0);
      }
      if (stage == 0)
        context->VSSetConstantBuffers(slot, 1, &buffer);
      else
        context->PSSetConstantBuffers(slot, 1, &buffer);
    }
  }

  // The caller receives the view's only reference made here and must release it; after the report
  // the result is null.
  Gpu::ID3D11ShaderResourceView* DeviceContext::CreateTextureFromFile(const HashString& path)
  {
    Gpu::ID3D11ShaderResourceView* view = nullptr;
    Gpu::D3DX11CreateShaderResourceViewFromFileA(GetDevice(), path.GetCString(), nullptr, nullptr, &view, nullptr);
    if (!view)
      GF_ERROR("Glimmerfen::DeviceContext::CreateTextureFromFile", "Texture failed to load");
    return view;
  }

  void DeviceContext::CreateRenderTarget(RenderTarget* record, unsigned flags, int width, int height, float r, float g,
                                         float b, float a, unsigned mipLevels)
  {
    // Stored before anything can fail, since ClearRenderTargets reads the colour from the record
    // at each clear.
    record->clearColour[0] = r;
    record->clearColour[1] = g;
    record->clearColour[2] = b;
    record->clearColour[3] = a;
    const Gpu::DXGI_FORMAT format = TargetFormatFromFlags(flags);
    // One texture serves both as a target and as a shader input, so a later pass can sample what
    // was drawn. Generating mips also requires both bind flags.
    Gpu::D3D11_TEXTURE2D_DESC desc{static_cast<unsigned>(width), static_cast<unsigned>(height), mipLevels, 1, format,
                                   {1, 0}, Gpu::D3D11_USAGE_DEFAULT,
                                   Gpu::D3D11_BIND_RENDER_TARGET | Gpu::D3D11_BIND_SHADER_RESOURCE, 0,
                                   (flags & kGenerateMips) ? Gpu::D3D11_RESOURCE_MISC_GENERATE_MIPS : 0u};
    Gpu::ID3D11Device* device = GetDevice();
    if (Gpu::FAILED(device->CreateTexture2D(&desc, nullptr, &record->texture)))
    {
      // Returning here leaves the record's views untouched, as there is no texture to view.
      GF_ERROR("Glimmerfen::DeviceContext::CreateRenderTarget", "The render target could not be created: %s",
               Gpu::LastError().c_str());
      return;
    }
    // Drawing goes to mip 0 alone, while the shader view below covers mipLevels levels starting at
    // 0; GenerateMips fills the lower ones.
    const Gpu::D3D11_RENDER_TARGET_VIEW_DESC targetDesc{format, Gpu::D3D11_RTV_DIMENSION_TEXTURE2D, {0}};
    device->CreateRenderTargetView(record->texture, &targetDesc, &record->view);
    const Gpu::D3D11_SHADER_RESOURCE_VIEW_DESC inputDesc{format, Gpu::D3D11_SRV_DIMENSION_TEXTURE2D, {0, mipLevels}};
    device->CreateShaderResourceView(record->texture, &inputDesc, &record->shaderView);
  }

  // Unlike CreateRenderTarget this allocates the record itself. It gets a target view but no
  // texture or shader view, so the back buffer can be drawn to but not sampled through it.
  RenderTarget* DeviceContext::CreateBackBufferTarget(const float clearColour[4])
  {
    RenderTarget* record = GF_NEW(RenderTarget)();
    std::memcpy(record->clearColour, clearColour, sizeof(record->clearColour));
    Gpu::ID3D11Texture2D* backBuffer = nullptr;
    // Without a swap chain, or when it yields no buffer, the record comes back with just its clear
    // colour set.
    if (m_deviceManager->m_swapChain && Gpu::SUCCEEDED(m_deviceManager->m_swapChain->GetBuffer(0, &backBuffer)))
    {
      // A null description makes the view take the format of the buffer.
      GetDevice()->CreateRenderTargetView(backBuffer, nullptr, &record->view);
      backBuffer->Release();  // the view holds the buffer; ResizeBuffers needs no other reference
    }
    return record;
  }

  DepthTarget* DeviceContext::CreateDepthTarget(int width, int height)
  {
    DepthTarget* record = GF_NEW(DepthTarget)();
    record->width = static_cast<float>(width);
    record->height = static_cast<float>(height);
    Gpu::ID3D11Device* device = GetDevice();
    // The texture is typeless because its two views read the same 32 bits differently: as
    // D32_FLOAT for the depth test and as R32_FLOAT in a shader. A typed depth format would not
    // allow the second view.
    Gpu::D3D11_TEXTURE2D_DESC desc{static_cast<unsigned>(width), static_cast<unsigned>(height), 1, 1,
                                   Gpu::DXGI_FORMAT_R32_TYPELESS, {1, 0}, Gpu::D3D11_USAGE_DEFAULT,
                                   Gpu::D3D11_BIND_DEPTH_STENCIL | Gpu::D3D11_BIND_SHADER_RESOURCE, 0, 0};
    Gpu::ID3D11Texture2D* texture = nullptr;
    if (Gpu::FAILED(device->CreateTexture2D(&desc, nullptr, &texture)))
    {
      // The result is not null even on failure; it then carries the size but no states or views.
      GF_ERROR("Glimmerfen::DeviceContext::CreateDepthTarget", "The depth target could not be created: %s",
               Gpu::LastError().c_str());
      return record;
    }
    // One description is changed step by step to make three states, so each step inherits what the
    // previous one left. State 0 tests and writes depth, state 1 does neither, and state 2 tests
    // without writing.
    Gpu::D3D11_DEPTH_STENCIL_DESC state{};
    state.DepthEnable = 1;
    state.DepthWriteMask = Gpu::D3D11_DEPTH_WRITE_MASK_ALL;
    state.DepthFunc = Gpu::D3D11_COMPARISON_LESS;
    state.StencilEnable = 1;
    state.StencilReadMask = 0xFF;
    state.StencilWriteMask = 0xFF;
    state.FrontFace = {Gpu::D3D11_STENCIL_OP_KEEP, Gpu::D3D11_STENCIL_OP_INCR, Gpu::D3D11_STENCIL_OP_KEEP,
                       Gpu::D3D11_COMPARISON_ALWAYS};
    state.BackFace = {Gpu::D3D11_STENCIL_OP_KEEP, Gpu::D3D11_STENCIL_OP_DECR, Gpu::D3D11_STENCIL_OP_KEEP,
                      Gpu::D3D11_COMPARISON_ALWAYS};
    device->CreateDepthStencilState(&state, &record->states[0]);
    state.DepthEnable = 0;
    device->CreateDepthStencilState(&state, &record->states[1]);
    // Has to be switched on again, because the description still carries the disabled test of
    // state 1.
    state.DepthEnable = 1;
    state.DepthWriteMask = Gpu::D3D11_DEPTH_WRITE_MASK_ZERO;
    device->CreateDepthStencilState(&state, &record->states[2]);
    // Creating a depth target also binds its first state, so depth testing is on without a further
    // call.
    GetImmediateContext()->OMSetDepthStencilState(record->states[0], 1);
    const Gpu::D3D11_DEPTH_STENCIL_VIEW_DESC viewDesc{Gpu::DXGI_FORMAT_D32_FLOAT, Gpu::D3D11_DSV_DIMENSION_TEXTURE2D, 0, {0}};
    device->CreateDepthStencilView(texture, &viewDesc, &record->view);
    const Gpu::D3D11_SHADER_RESOURCE_VIEW_DESC inputDesc{Gpu::DXGI_FORMAT_R32_FLOAT, Gpu::D3D11_SRV_DIMENSION_TEXTURE2D,
                                                         {0, 1}};
    device->CreateShaderResourceView(texture, &inputDesc, &record->shaderView);
    texture->Release();  // the views hold it
    return record;
  }

  // Each target is cleared to the colour in its own record; null entries and targets without a
  // view are skipped.
  void DeviceContext::ClearRenderTargets(RenderTarget* const* targets, unsigned count)
  {
    for (unsigned i = 0; i < count; ++i)
      if (targets[i] && targets[i]->view)
        GetImmediateContext()->ClearRenderTargetView(targets[i]->view, targets[i]->clearColour);
  }

  void DeviceContext::ClearDepthTarget(DepthTarget* target)
  {
    // 1 is the farthest depth. The states compare with "less", so after the clear anything nearer
    // than the far plane passes. Only the depth flag is given, so the stencil value 0 is not used.
    if (target && target->view)
      GetImmediateContext()->ClearDepthStencilView(target->view, Gpu::D3D11_CLEAR_DEPTH, 1.0f, 0);
  }

  void DeviceContext::SetRenderTargets(RenderTarget* const* targets, unsigned count, DepthTarget* depth)
  {
    // The array below has four entries, so a larger count is cut to fit after the report.
    if (count > 4)
    {
      GF_ERROR("Glimmerfen::DeviceContext::SetRenderTargets", "At most 4 colour targets can be bound, not %u.", count);
      count = 4;
    }
    // A null target keeps its place as a null view, so the targets after it stay on the outputs
    // the pixel shader writes.
    Gpu::ID3D11RenderTargetView* views[4] = {nullptr, nullptr, nullptr, nullptr};
    for (unsigned i = 0; i < count; ++i)
      views[i] = targets[i] ? targets[i]->view : nullptr;
    // A count of 0 binds one null colour view: only the depth target.
    GetImmediateContext()->OMSetRenderTargets(count ? count : 1, views, depth ? depth->view : nullptr);
  }

  // Derives the smaller levels from level 0, so it belongs after the drawing into the target and
  // before the sampling. The target must have been created with kGenerateMips.
  void DeviceContext::GenerateMips(RenderTarget* target)
  {
    if (target && target->shaderView)
      GetImmediateContext()->GenerateMips(target->shaderView);
  }

  // The states live in the depth record, so this and the next two methods need a non-null target,
  // although they bind no depth buffer. Binding one is the work of SetRenderTargets.
  void DeviceContext::SetDepthTestWrite(DepthTarget* target)
  {
    GetImmediateContext()->OMSetDepthStencilState(target->states[0], 1);
  }
  // Direct3D writes no depth while the test is disabled, so these draws also leave the buffer
  // unchanged.
  void DeviceContext::SetDepthOff(DepthTarget* target) { GetImmediateContext()->OMSetDepthStencilState(target->states[1], 1); }
  // Draws are still hidden by nearer surfaces but do not hide one another, which suits transparent
  // geometry.
  void DeviceContext::SetDepthReadOnly(DepthTarget* target)
  {
    GetImmediateContext()->OMSetDepthStencilState(target->states[2], 1);
  }

  // The unnamed second argument has no effect. The caller must release the sampler.
  Gpu::ID3D11SamplerState* DeviceContext::CreateSampler(unsigned kind, unsigned)
  {
    struct Kind
    {
      Gpu::D3D11_FILTER filter;
      Gpu::D3D11_TEXTURE_ADDRESS_MODE address;
      Gpu::D3D11_COMPARISON_FUNC comparison;
    };
    // Kind 2's "less" comparison only acts through a comparison filter, which it does not have:
    // the shadow shaders compare in the shader.
    const Kind kinds[4] = {
        {Gpu::D3D11_FILTER_MIN_MAG_MIP_LINEAR, Gpu::D3D11_TEXTURE_ADDRESS_CLAMP, Gpu::D3D11_COMPARISON_ALWAYS},
        {Gpu::D3D11_FILTER_MIN_MAG_MIP_POINT, Gpu::D3D11_TEXTURE_ADDRESS_CLAMP, Gpu::D3D11_COMPARISON_ALWAYS},
        {Gpu::D3D11_FILTER_MIN_MAG_MIP_POINT, Gpu::D3D11_TEXTURE_ADDRESS_MIRROR, Gpu::D3D11_COMPARISON_LESS},
        {Gpu::D3D11_FILTER_MIN_MAG_MIP_LINEAR, Gpu::D3D11_TEXTURE_ADDRESS_WRAP, Gpu::D3D11_COMPARISON_ALWAYS},
    };
    // Checked before kind is used as an index into the table of four.
    if (kind > 3)
    {
      GF_ERROR("Glimmerfen::DeviceContext::CreateSampler", "There is no sampler kind %u.", kind);
      return nullptr;
    }
    const Kind& k = kinds[kind];
    // The one address mode is used for all three texture axes. The range from 0 to the largest
    // float leaves every mip level available, and the anisotropy of 16 matters only to anisotropic
    // filters, which the table does not contain.
    const Gpu::D3D11_SAMPLER_DESC desc{k.filter, k.address, k.address, k.address, 0.0f, 16, k.comparison,
                                       {0, 0, 0, 0}, 0.0f, Gpu::D3D11_FLOAT32_MAX};
    Gpu::ID3D11SamplerState* sampler = nullptr;
    GetDevice()->CreateSamplerState(&desc, &sampler);
    return sampler;
  }

  // The layout must fit the vertex shader's inputs, as the one CompileShader builds from the same
  // code does. A null argument unbinds that stage or layout.
  void DeviceContext::SetShaders(Gpu::ID3D11VertexShader* vs, Gpu::ID3D11PixelShader* ps, Gpu::ID3D11InputLayout* layout)
  {
    Gpu::ID3D11DeviceContext* context = GetImmediateContext();
    context->IASetInputLayout(layout);
    context->VSSetShader(vs, nullptr, 0);
    context->PSSetShader(ps, nullptr, 0);
  }

  // Reaches the pixel stage only. Direct3D does not let a texture be input and target at once, so
  // null views can be passed here to free one before it is drawn to again.
  void DeviceContext::SetShaderResources(unsigned firstSlot, unsigned count, Gpu::ID3D11ShaderResourceView* const* views)
  {
    GetImmediateContext()->PSSetShaderResources(firstSlot, count, views);
  }

  // Pixel stage only, like the textures; the slots are numbered separately from the texture slots.
  void DeviceContext::SetSamplers(unsigned firstSlot, unsigned count, Gpu::ID3D11SamplerState* const* samplers)
  {
    GetImmediateContext()->PSSetSamplers(firstSlot, count, samplers);
  }

  // Shaders, input layout and targets must already be bound. indexCount counts indices, not
  // triangles: two triangles take 6.
  void DeviceContext::DrawIndexedTriangles(GpuBuffer& vertices, GpuBuffer& indices, unsigned indexCount)
  {
    Gpu::ID3D11DeviceContext* context = GetImmediateContext();
    // Each vertex must take 52 bytes. CreateInputLayout packs four bytes per component, so a
    // matching shader reads 13 components or fewer.
    const unsigned stride = 52, offset = 0;
    context->IASetPrimitiveTopology(Gpu::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context->IASetVertexBuffers(0, 1, vertices.GetBufferSlot(), &stride, &offset);
    context->IASetIndexBuffer(*indices.GetBufferSlot(), Gpu::DXGI_FORMAT_R32_UINT, 0);
    context->DrawIndexed(indexCount, 0, 0);
  }

  void DeviceContext::DrawLines(DynamicVertexBuffer& lines)
  {
    // No lines, no buffer to make: a buffer of no data cannot be created.
    if (lines.GetCount() == 0)
      return;
    Gpu::ID3D11DeviceContext* context = GetImmediateContext();
    // Lines use the Vertex type, whose size can differ from the fixed stride of
    // DrawIndexedTriangles.
    const unsigned stride = sizeof(Vertex), offset = 0;
    context->IASetPrimitiveTopology(Gpu::D3D11_PRIMITIVE_TOPOLOGY_LINELIST);
    // Uploaded before the bind, so that the buffer bound is the one that holds the current lines.
    lines.Upload();
    context->IASetVertexBuffers(0, 1, lines.GetBuffer().GetBufferSlot(), &stride, &offset);
    // In a line list each pair of vertices is one separate line, so 6 vertices draw 3 lines.
    context->Draw(lines.GetCount(), 0);
  }

  void DeviceContext::Present(bool vSync)
  {
    // An interval of 1 waits for the next vertical blank, and 0 shows the frame without waiting.
    // Without a swap chain the call does nothing.
    if (m_deviceManager && m_deviceManager->m_swapChain)
      m_deviceManager->m_swapChain->Present(vSync ? 1 : 0, 0);
  }

  namespace
  {
    // Compiles one entry point and returns its code, which the caller releases, or null when the
    // compilation fails.
    Gpu::ID3D10Blob* CompileStage(const HashString& file, const HashString& entry, const char* profile)
    {
      Gpu::ID3D10Blob* code = nullptr;
      Gpu::ID3D10Blob* errors = nullptr;
      Gpu::D3DX11CompileFromFileA(file.GetCString(), nullptr, nullptr, entry.GetCString(), profile, 0, 0, nullptr,
                                  &code, &errors, nullptr);
      // The compiler puts warnings in this blob too, so a report does not mean that there is no
      // code; callers test the returned pointer instead.
      if (errors)
      {
        GF_ERROR("Glimmerfen::DeviceContext::CompileShader", "Shader Compilation Error: %s",
                 static_cast<const char*>(errors->GetBufferPointer()));
        errors->Release();
      }
      return code;
    }
  }

  ShaderResource* DeviceContext::CompileShader(const HashString& file, const HashString& vsEntry,
                                               const HashString& psEntry, unsigned profileFlags)
  {
    const char* vsProfile = "vs_4_0";
    const char* psProfile = "ps_4_0";
    // Later tests overwrite earlier ones, so the highest requested model wins: flags of 5 (1 and
    // 4) end with the 5.0 profiles. With none of the three bits the 4.0 defaults stand.
    if (profileFlags & 1)
      vsProfile = "vs_3_0", psProfile = "ps_3_0";
    if (profileFlags & 2)
      vsProfile = "vs_4_0", psProfile = "ps_4_0";
    if (profileFlags & 4)
      vsProfile = "vs_5_0", psProfile = "ps_5_0";
    // The record is returned even when a stage fails; only the members of a stage that compiled
    // are filled in.
    ShaderResource* shader = GF_NEW(ShaderResource)();
    shader->m_vertexEntry = vsEntry;
    shader->m_pixelEntry = psEntry;
    Gpu::ID3D10Blob* vertexCode = CompileStage(file, vsEntry, vsProfile);
    Gpu::ID3D10Blob* pixelCode = CompileStage(file, psEntry, psProfile);
    Gpu::ID3D11Device* device = GetDevice();
    if (vertexCode)
    {
      device->CreateVertexShader(vertexCode->GetBufferPointer(), vertexCode->GetBufferSize(), nullptr,
                                 &shader->m_vertexShader);
      // The layout is made while the code is still held, because Direct3D checks it against the
      // input signature stored there.
      shader->m_inputLayout = CreateInputLayout(vertexCode);
      ReflectConstantBuffers(vertexCode, shader->m_vertexBuffers);
      // The shader object keeps what it needs, so the code can be released once the layout and the
      // reflection are done.
      vertexCode->Release();
    }
    if (pixelCode)
    {
      device->CreatePixelShader(pixelCode->GetBufferPointer(), pixelCode->GetBufferSize(), nullptr,
                                &shader->m_pixelShader);
      ReflectConstantBuffers(pixelCode, shader->m_pixelBuffers);
      pixelCode->Release();
    }
    return shader;
  }

  // Builds the layout from the shader's own inputs, so vertex data must follow their order and
  // types exactly. The caller owns the result, which is null on failure.
  Gpu::ID3D11InputLayout* DeviceContext::CreateInputLayout(Gpu::ID3D10Blob* vertexCode)
  {
    if (!vertexCode)
      return nullptr;
    Gpu::ID3D11ShaderReflection* reflection = nullptr;
    if (Gpu::FAILED(Gpu::D3DReflect(vertexCode->GetBufferPointer(), vertexCode->GetBufferSize(), &reflection)))
      return nullptr;
    Gpu::D3D11_SHADER_DESC shaderDesc{};
    reflection->GetDesc(&shaderDesc);
    std::vector<Gpu::D3D11_INPUT_ELEMENT_DESC> elements;
    // Inputs are packed in order without gaps: a float3 followed by a float2 gives the offsets 0
    // and 12, and the next input would start at 20.
    unsigned offset = 0;
    for (unsigned i = 0; i < shaderDesc.InputParameters; ++i)
    {
      Gpu::D3D11_SIGNATURE_PARAMETER_DESC parameter{};
      reflection->GetInputParameterDesc(i, &parameter);
      // Columns of the table: components by mask, then the format of each component type.
      static const Gpu::DXGI_FORMAT formats[4][3] = {
          {Gpu::DXGI_FORMAT_R32_UINT, Gpu::DXGI_FORMAT_R32_SINT, Gpu::DXGI_FORMAT_R32_FLOAT},
          {Gpu::DXGI_FORMAT_R32G32_UINT, Gpu::DXGI_FORMAT_R32G32_SINT, Gpu::DXGI_FORMAT_R32G32_FLOAT},
          {Gpu::DXGI_FORMAT_R32G32B32_UINT, Gpu::DXGI_FORMAT_R32G32B32_SINT, Gpu::DXGI_FORMAT_R32G32B32_FLOAT},
          {Gpu::DXGI_FORMAT_R32G32B32A32_UINT, Gpu::DXGI_FORMAT_R32G32B32A32_SINT, Gpu::DXGI_FORMAT_R32G32B32A32_FLOAT},
      };
      const unsigned mask = parameter.Mask;
      // The mask has one bit per component (x 1, y 2, z 4, w 8). The result is the count less one,
      // which is the table row: a float3 has mask 7 and gives 2.
      const int components = mask == 1 ? 0 : mask <= 3 ? 1 : mask <= 7 ? 2 : 3;
      // Anything that is neither a 32-bit unsigned nor a signed integer is read as float.
      const int type = parameter.ComponentType == Gpu::D3D_REGISTER_COMPONENT_UINT32   ? 0
                       : parameter.ComponentType == Gpu::D3D_REGISTER_COMPONENT_SINT32 ? 1
                                                                                        : 2;
      elements.push_back({parameter.SemanticName, parameter.SemanticIndex, formats[components][type], 0, offset,
                          Gpu::D3D11_INPUT_PER_VERTEX_DATA, 0});
      // Adds back the one taken off above: row 2 stands for three components, so the offset grows
      // by 12.
      offset += 4u * static_cast<unsigned>(components + 1);
    }
    Gpu::ID3D11InputLayout* layout = nullptr;
    if (Gpu::FAILED(GetDevice()->CreateInputLayout(elements.data(), static_cast<unsigned>(elements.size()),
                                                   vertexCode->GetBufferPointer(), vertexCode->GetBufferSize(),
                                                   &layout)))
      GF_ERROR("Glimmerfen::DeviceContext::CreateInputLayout", "The input layout could not be created: %s",
               Gpu::LastError().c_str());
    // Released only after the layout exists, because the semantic names in the elements point into
    // the reflection's memory.
    reflection->Release();
    return layout;
  }

  // Appends one record per constant buffer of a compiled stage, with the byte offset and size of
  // each variable, so values can be placed by name. Null code or a failed reflection leaves the
  // list as it was.
  void DeviceContext::ReflectConstantBuffers(Gpu::ID3D10Blob* code, std::vector<ConstantBufferReflection>& list)
  {
    if (!code)
      return;
    Gpu::ID3D11ShaderReflection* reflection = nullptr;
    if (Gpu::FAILED(Gpu::D3DReflect(code->GetBufferPointer(), code->GetBufferSize(), &reflection)))
      return;
    Gpu::D3D11_SHADER_DESC shaderDesc{};
    reflection->GetDesc(&shaderDesc);
    for (unsigned i = 0; i < shaderDesc.ConstantBuffers; ++i)
    {
      // Buffers, variables and types obtained here belong to the reflection: they are not released
      // one by one and must not be used after it is gone.
      Gpu::ID3D11ShaderReflectionConstantBuffer* buffer = reflection->GetConstantBufferByIndex(i);
      Gpu::D3D11_SHADER_BUFFER_DESC bufferDesc{};
      buffer->GetDesc(&bufferDesc);
      ConstantBufferReflection record;
      record.name = bufferDesc.Name;
      record.variableCount = bufferDesc.Variables;
      record.size = bufferDesc.Size;
      for (unsigned j = 0; j < bufferDesc.Variables; ++j)
      {
        Gpu::ID3D11ShaderReflectionVariable* variable = buffer->GetVariableByIndex(j);
        Gpu::D3D11_SHADER_VARIABLE_DESC variableDesc{};
        Gpu::D3D11_SHADER_TYPE_DESC typeDesc{};
        variable->GetDesc(&variableDesc);
        variable->GetType()->GetDesc(&typeDesc);
        // The class, rows and columns tell a matrix from a vector or scalar; a float4x4 reports 4
        // rows, 4 columns and 64 bytes.
        record.variables.push_back({variableDesc.Name, variableDesc.StartOffset, variableDesc.Size,
                                    static_cast<unsigned>(typeDesc.Class), typeDesc.Rows, typeDesc.Columns});
      }
      list.push_back(std::move(record));
    }
    // Our records own their strings, so the reflection goes at once.
    reflection->Release();
  }
}
