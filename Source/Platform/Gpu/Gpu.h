#pragma once
// The Direct3D 11 and DXGI surface of our own that the graphics system calls: reference-counted
// objects, the device that creates them, the immediate context that binds and draws, and the
// swap chain. Two back-ends stand behind it: OpenGL 4.5 core (in an SDL window or headless
// through EGL's surfaceless platform) and a recording one that draws nothing and keeps a journal
// of calls for fast tests. Direct3D's conventions hold on both: upper-left origin, depth 0..1,
// clockwise front faces by default, clears that ignore the bound state, resources bound as a target
// unbound as shader inputs.
#include <memory>
#include <string>
#include <vector>

#include "Platform/Gpu/GpuTypes.h"
#include "Platform/Gpu/ShaderReflection.h"

namespace Gpu
{
  // The base of every object: one reference on creation, freed when the last one is released.
  class IUnknown
  {
  public:
    IUnknown() = default;
    IUnknown(const IUnknown&) = delete;
    IUnknown& operator=(const IUnknown&) = delete;
    UINT AddRef() { return ++m_references; }
    UINT Release();
    UINT References() const { return m_references; }

  protected:
    virtual ~IUnknown() = default;

  private:
    UINT m_references = 1;
  };

  // A counted reference for bindings and owners.
  template <typename T>
  class Ref
  {
  public:
    Ref() = default;
    Ref(T* object) : m_object(object) { if (m_object) m_object->AddRef(); }
    Ref(const Ref& other) : Ref(other.m_object) {}
    Ref& operator=(const Ref& other)
    {
      Reset(other.m_object);
      return *this;
    }
    ~Ref() { Reset(nullptr); }
    void Reset(T* object)
    {
      if (object)
        object->AddRef();
      if (m_object)
        m_object->Release();
      m_object = object;
    }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

  private:
    T* m_object = nullptr;
  };

  class ID3D11Resource : public IUnknown
  {
  };

  class ID3D11Buffer : public ID3D11Resource
  {
  public:
    explicit ID3D11Buffer(const D3D11_BUFFER_DESC& desc) : m_desc(desc), m_contents(desc.ByteWidth) {}
    void GetDesc(D3D11_BUFFER_DESC* desc) const { *desc = m_desc; }
    // What the buffer holds as last written (initial data, or the last Unmap).
    const std::vector<uint8_t>& Contents() const { return m_contents; }
    std::vector<uint8_t>& MutableContents() { return m_contents; }

  private:
    D3D11_BUFFER_DESC m_desc;
    std::vector<uint8_t> m_contents;
  };

  class ID3D11Texture2D : public ID3D11Resource
  {
  public:
    explicit ID3D11Texture2D(const D3D11_TEXTURE2D_DESC& desc) : m_desc(desc) {}
    void GetDesc(D3D11_TEXTURE2D_DESC* desc) const { *desc = m_desc; }
    const D3D11_TEXTURE2D_DESC& Desc() const { return m_desc; }

  private:
    D3D11_TEXTURE2D_DESC m_desc;
  };

  // A view keeps its resource alive.
  template <typename Desc>
  class View : public IUnknown
  {
  public:
    View(ID3D11Texture2D* resource, const Desc& desc) : m_resource(resource), m_desc(desc) {}
    void GetDesc(Desc* desc) const { *desc = m_desc; }
    const Desc& ViewDesc() const { return m_desc; }
    ID3D11Texture2D* Texture() const { return m_resource.Get(); }
    // As D3D: adds a reference the caller releases.
    void GetResource(ID3D11Resource** resource) const
    {
      m_resource->AddRef();
      *resource = m_resource.Get();
    }

  private:
    Ref<ID3D11Texture2D> m_resource;
    Desc m_desc;
  };
  class ID3D11RenderTargetView : public View<D3D11_RENDER_TARGET_VIEW_DESC>
  {
    using View::View;
  };
  class ID3D11ShaderResourceView : public View<D3D11_SHADER_RESOURCE_VIEW_DESC>
  {
    using View::View;
  };
  class ID3D11DepthStencilView : public View<D3D11_DEPTH_STENCIL_VIEW_DESC>
  {
    using View::View;
  };

  template <typename Desc>
  class State : public IUnknown
  {
  public:
    explicit State(const Desc& desc) : m_desc(desc) {}
    void GetDesc(Desc* desc) const { *desc = m_desc; }
    const Desc& StateDesc() const { return m_desc; }

  private:
    Desc m_desc;
  };
  class ID3D11BlendState : public State<D3D11_BLEND_DESC>
  {
    using State::State;
  };
  class ID3D11RasterizerState : public State<D3D11_RASTERIZER_DESC>
  {
    using State::State;
  };
  class ID3D11DepthStencilState : public State<D3D11_DEPTH_STENCIL_DESC>
  {
    using State::State;
  };
  class ID3D11SamplerState : public State<D3D11_SAMPLER_DESC>
  {
    using State::State;
  };

  // A compiled stage: SPIR-V, the GLSL made from it and the reflection records.
  struct CompiledShader;

  // The byte container of compiled code or of a compiler's error text.
  class ID3D10Blob : public IUnknown
  {
  public:
    explicit ID3D10Blob(std::string text);
    explicit ID3D10Blob(std::shared_ptr<const CompiledShader> shader);
    ~ID3D10Blob() override;
    void* GetBufferPointer() { return m_bytes.data(); }
    SIZE_T GetBufferSize() const { return m_bytes.size(); }
    // The compiled stage whose code starts at `bytes`, while its blob lives; null otherwise.
    static std::shared_ptr<const CompiledShader> Find(const void* bytes);

  private:
    std::vector<uint8_t> m_bytes;
    std::shared_ptr<const CompiledShader> m_shader;
  };
  using ID3DBlob = ID3D10Blob;

  class Shader : public IUnknown
  {
  public:
    explicit Shader(std::shared_ptr<const CompiledShader> compiled) : m_compiled(std::move(compiled)) {}
    const CompiledShader& Compiled() const { return *m_compiled; }

  private:
    std::shared_ptr<const CompiledShader> m_compiled;
  };
  class ID3D11VertexShader : public Shader
  {
    using Shader::Shader;
  };
  class ID3D11PixelShader : public Shader
  {
    using Shader::Shader;
  };

  // The elements as given, each matched to the vertex shader input of its semantic.
  class ID3D11InputLayout : public IUnknown
  {
  public:
    struct Element
    {
      std::string semanticName;
      UINT semanticIndex;
      DXGI_FORMAT format;
      UINT inputSlot;
      UINT offset;
      int location;  // the vertex shader's input location
    };
    explicit ID3D11InputLayout(std::vector<Element> elements) : m_elements(std::move(elements)) {}
    const std::vector<Element>& Elements() const { return m_elements; }

  private:
    std::vector<Element> m_elements;
  };

  class ID3D11DeviceContext;
  class IDXGISwapChain;

  class ID3D11Device : public IUnknown
  {
  public:
    virtual HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* data,
                                 ID3D11Buffer** buffer) = 0;
    // Data, when given, is one record per mip level.
    virtual HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* data,
                                    ID3D11Texture2D** texture) = 0;
    virtual HRESULT CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                           ID3D11RenderTargetView** view) = 0;
    virtual HRESULT CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                             ID3D11ShaderResourceView** view) = 0;
    virtual HRESULT CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                           ID3D11DepthStencilView** view) = 0;
    virtual HRESULT CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** state) = 0;
    virtual HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** state) = 0;
    virtual HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** state) = 0;
    virtual HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** state) = 0;
    virtual HRESULT CreateVertexShader(const void* bytecode, SIZE_T length, void* classLinkage,
                                       ID3D11VertexShader** shader) = 0;
    virtual HRESULT CreatePixelShader(const void* bytecode, SIZE_T length, void* classLinkage,
                                      ID3D11PixelShader** shader) = 0;
    HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* bytecode,
                              SIZE_T length, ID3D11InputLayout** layout);
    HRESULT CheckMultisampleQualityLevels(DXGI_FORMAT format, UINT samples, UINT* levels);
    void GetImmediateContext(ID3D11DeviceContext** context);

    // Our own: the swap chain for the window (DXGI's factory calls this), the GL renderer's
    // name for the adapter, and reading a texture's level back (top row first).
    virtual HRESULT CreateSwapChainFor(const DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** swapChain) = 0;
    virtual std::string RendererName() const = 0;
    virtual UINT MaxSamples() const = 0;
    virtual bool ReadTexture(ID3D11Texture2D* texture, UINT mip, std::vector<uint8_t>& bytes) = 0;
    virtual bool IsRecording() const = 0;

  protected:
    virtual HRESULT vCreateInputLayout(std::vector<ID3D11InputLayout::Element> elements,
                                       ID3D11InputLayout** layout) = 0;
    Ref<ID3D11DeviceContext> m_context;
  };
}

#include "Platform/Gpu/GpuContext.h"
#include "Platform/Gpu/GpuDxgi.h"

namespace Gpu
{
  // Which back-end D3D11CreateDevice makes: OpenGL (the default) or the recording one.
  enum class BackEnd
  {
    OpenGl,
    Recording,
  };
  void SetBackEnd(BackEnd backEnd);
  BackEnd GetBackEnd();

  // Direct3D's device creation. Our own last argument: the Window layer's id of the window the
  // device renders into (made with SDL_WINDOW_OPENGL); 0 renders offscreen through EGL. On failure
  // the outputs are null and the reason is in LastError().
  HRESULT D3D11CreateDevice(void* adapter, D3D_DRIVER_TYPE driverType, void* software, UINT flags,
                            const D3D_FEATURE_LEVEL* featureLevels, UINT featureLevelCount, UINT sdkVersion,
                            ID3D11Device** device, D3D_FEATURE_LEVEL* featureLevel,
                            ID3D11DeviceContext** context, uintptr_t window = 0);

  // The reason the last failed call of this layer gave (device creation, a GL link).
  const std::string& LastError();
  void SetLastError(std::string reason);

  // Whether rendering can start at all: EGL offscreen, or a GL-capable display for a window.
  bool ProbeRendering(bool window, std::string& reason);
}
