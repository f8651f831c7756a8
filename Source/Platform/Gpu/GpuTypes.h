/*
 * Lets code written for Direct3D 11 and DXGI compile without the Windows headers. A caller fills a
 * description record, hands it to a create call and tests the returned HRESULT with SUCCEEDED or
 * FAILED. The records are plain aggregates without default values, so a local one holds
 * indeterminate members until it is filled or zeroed. Brace initialisation, as in the recording
 * swap chain's texture description, relies on the order of members, so new ones cannot be slipped
 * in between. Gaps in the enumerations are deliberate, since the numbers match Windows' own.
 */
#pragma once
// The value types of the Direct3D 11 and DXGI surface the graphics system calls: result codes,
// formats, flags and the description records, with Windows' names and numeric values, holding
// only the members the engine uses.
#include <cstddef>
#include <cstdint>

namespace Gpu
{
  using UINT = unsigned;
  using BOOL = int;
  using HRESULT = int32_t;
  using SIZE_T = size_t;

  constexpr HRESULT S_OK = 0;
  // The top bit marks failure, so the cast to a signed type makes the code negative: 0x80004005
  // becomes -2147467259, which FAILED recognises.
  constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
  constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
  constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
  // The recording swap chain returns this from ResizeBuffers while someone else still holds its
  // back buffer.
  constexpr HRESULT DXGI_ERROR_INVALID_CALL = static_cast<HRESULT>(0x887A0001u);
  constexpr HRESULT DXGI_ERROR_NOT_FOUND = static_cast<HRESULT>(0x887A0002u);
  // Any value from zero up is a success, so test with this and not by comparing with S_OK.
  inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
  inline bool FAILED(HRESULT hr) { return hr < 0; }

  enum DXGI_FORMAT : UINT
  {
    DXGI_FORMAT_UNKNOWN = 0,
    DXGI_FORMAT_R32G32B32A32_FLOAT = 2,
    DXGI_FORMAT_R32G32B32A32_UINT = 3,
    DXGI_FORMAT_R32G32B32A32_SINT = 4,
    DXGI_FORMAT_R32G32B32_FLOAT = 6,
    DXGI_FORMAT_R32G32B32_UINT = 7,
    DXGI_FORMAT_R32G32B32_SINT = 8,
    DXGI_FORMAT_R16G16B16A16_FLOAT = 10,
    DXGI_FORMAT_R32G32_FLOAT = 16,
    DXGI_FORMAT_R32G32_UINT = 17,
    DXGI_FORMAT_R32G32_SINT = 18,
    DXGI_FORMAT_R8G8B8A8_UNORM = 28,
    // A typeless depth texture can be written through a D32_FLOAT view and sampled through an
    // R32_FLOAT one, which a texture created as D32_FLOAT does not allow.
    DXGI_FORMAT_R32_TYPELESS = 39,
    DXGI_FORMAT_D32_FLOAT = 40,
    DXGI_FORMAT_R32_FLOAT = 41,
    DXGI_FORMAT_R32_UINT = 42,
    DXGI_FORMAT_R32_SINT = 43,
    DXGI_FORMAT_BC1_UNORM = 71,
    DXGI_FORMAT_BC2_UNORM = 74,
    DXGI_FORMAT_BC3_UNORM = 77,
    DXGI_FORMAT_B8G8R8A8_UNORM = 87,
  };

  // Bytes per texel of an uncompressed format, bytes per 4x4 block of a compressed one (0 unknown).
  UINT FormatBytes(DXGI_FORMAT format);
  // Tells which unit FormatBytes counts in. Row sizes of compressed images go by blocks, rounded
  // up: a width of 10 texels takes (10 + 3) / 4 = 3 blocks.
  bool IsBlockCompressed(DXGI_FORMAT format);

  // The major version sits above the minor one (0x9300 is 9.3, 0xb000 is 11.0), so levels can be
  // compared with < and >=.
  enum D3D_FEATURE_LEVEL : UINT
  {
    D3D_FEATURE_LEVEL_9_3 = 0x9300,
    D3D_FEATURE_LEVEL_10_0 = 0xa000,
    D3D_FEATURE_LEVEL_10_1 = 0xa100,
    D3D_FEATURE_LEVEL_11_0 = 0xb000,
  };
  enum D3D_DRIVER_TYPE : UINT
  {
    D3D_DRIVER_TYPE_UNKNOWN = 0,
    D3D_DRIVER_TYPE_HARDWARE = 1,
  };
  constexpr UINT D3D11_CREATE_DEVICE_SINGLETHREADED = 0x1;
  constexpr UINT D3D11_SDK_VERSION = 7;

  enum D3D11_USAGE : UINT
  {
    D3D11_USAGE_DEFAULT = 0,
    D3D11_USAGE_IMMUTABLE = 1,
    D3D11_USAGE_DYNAMIC = 2,
    D3D11_USAGE_STAGING = 3,
  };
  // Each flag is its own bit, and combining two yields a plain integer, which is why BindFlags is
  // a UINT. Render target with shader resource is 0x20 | 0x8 = 0x28.
  enum D3D11_BIND_FLAG : UINT
  {
    D3D11_BIND_VERTEX_BUFFER = 0x1,
    D3D11_BIND_INDEX_BUFFER = 0x2,
    D3D11_BIND_CONSTANT_BUFFER = 0x4,
    D3D11_BIND_SHADER_RESOURCE = 0x8,
    D3D11_BIND_RENDER_TARGET = 0x20,
    D3D11_BIND_DEPTH_STENCIL = 0x40,
  };
  constexpr UINT D3D11_CPU_ACCESS_WRITE = 0x10000;
  // Direct3D accepts this only on a texture bound both as render target and as shader resource.
  constexpr UINT D3D11_RESOURCE_MISC_GENERATE_MIPS = 0x1;

  struct D3D11_BUFFER_DESC
  {
    // Direct3D wants a constant buffer's size in multiples of 16; the shader reflection rounds its
    // sizes up to match.
    UINT ByteWidth;
    D3D11_USAGE Usage;
    UINT BindFlags;
    UINT CPUAccessFlags;
    UINT MiscFlags;
    UINT StructureByteStride;
  };

  struct D3D11_SUBRESOURCE_DATA
  {
    const void* pSysMem;
    UINT SysMemPitch;
    UINT SysMemSlicePitch;
  };

  struct DXGI_SAMPLE_DESC
  {
    UINT Count;
    UINT Quality;
  };

  struct D3D11_TEXTURE2D_DESC
  {
    UINT Width;
    UINT Height;
    // In Direct3D 0 asks for the full chain down to 1x1, which is 9 levels for a 256x256 texture.
    UINT MipLevels;
    UINT ArraySize;
    DXGI_FORMAT Format;
    DXGI_SAMPLE_DESC SampleDesc;
    D3D11_USAGE Usage;
    UINT BindFlags;
    UINT CPUAccessFlags;
    UINT MiscFlags;
  };

  constexpr UINT D3D11_RTV_DIMENSION_TEXTURE2D = 4;
  constexpr UINT D3D11_SRV_DIMENSION_TEXTURE2D = 4;
  // The depth view enumeration numbers a 2D texture 3 where the other two use 4, so the constants
  // are not interchangeable.
  constexpr UINT D3D11_DSV_DIMENSION_TEXTURE2D = 3;

  struct D3D11_RENDER_TARGET_VIEW_DESC
  {
    DXGI_FORMAT Format;
    UINT ViewDimension;
    struct
    {
      UINT MipSlice;
    } Texture2D;
  };
  struct D3D11_SHADER_RESOURCE_VIEW_DESC
  {
    DXGI_FORMAT Format;
    UINT ViewDimension;
    struct
    {
      UINT MostDetailedMip;
      UINT MipLevels;
    } Texture2D;
  };
  struct D3D11_DEPTH_STENCIL_VIEW_DESC
  {
    DXGI_FORMAT Format;
    UINT ViewDimension;
    UINT Flags;
    struct
    {
      UINT MipSlice;
    } Texture2D;
  };

  // Numbering starts at 1, as it does for the blend operations, cull modes, comparisons, stencil
  // operations and address modes. A zeroed record therefore holds no valid value for these and
  // must have them set.
  enum D3D11_BLEND : UINT
  {
    D3D11_BLEND_ZERO = 1,
    D3D11_BLEND_ONE = 2,
    D3D11_BLEND_SRC_COLOR = 3,
    D3D11_BLEND_INV_SRC_COLOR = 4,
    D3D11_BLEND_SRC_ALPHA = 5,
    D3D11_BLEND_INV_SRC_ALPHA = 6,
    D3D11_BLEND_DEST_ALPHA = 7,
    D3D11_BLEND_INV_DEST_ALPHA = 8,
    D3D11_BLEND_DEST_COLOR = 9,
    D3D11_BLEND_INV_DEST_COLOR = 10,
  };
  enum D3D11_BLEND_OP : UINT
  {
    D3D11_BLEND_OP_ADD = 1,
    D3D11_BLEND_OP_SUBTRACT = 2,
    D3D11_BLEND_OP_REV_SUBTRACT = 3,
    D3D11_BLEND_OP_MIN = 4,
    D3D11_BLEND_OP_MAX = 5,
  };
  // One bit each for red, green, blue and alpha: 1 + 2 + 4 + 8 = 15.
  constexpr uint8_t D3D11_COLOR_WRITE_ENABLE_ALL = 0x0F;

  struct D3D11_RENDER_TARGET_BLEND_DESC
  {
    BOOL BlendEnable;
    D3D11_BLEND SrcBlend;
    D3D11_BLEND DestBlend;
    D3D11_BLEND_OP BlendOp;
    D3D11_BLEND SrcBlendAlpha;
    D3D11_BLEND DestBlendAlpha;
    D3D11_BLEND_OP BlendOpAlpha;
    uint8_t RenderTargetWriteMask;
  };
  struct D3D11_BLEND_DESC
  {
    BOOL AlphaToCoverageEnable;
    // When zero, RenderTarget[0] governs all eight targets and the other entries are ignored.
    BOOL IndependentBlendEnable;
    D3D11_RENDER_TARGET_BLEND_DESC RenderTarget[8];
  };

  enum D3D11_FILL_MODE : UINT
  {
    D3D11_FILL_WIREFRAME = 2,
    D3D11_FILL_SOLID = 3,
  };
  enum D3D11_CULL_MODE : UINT
  {
    D3D11_CULL_NONE = 1,
    D3D11_CULL_FRONT = 2,
    D3D11_CULL_BACK = 3,
  };
  struct D3D11_RASTERIZER_DESC
  {
    D3D11_FILL_MODE FillMode;
    D3D11_CULL_MODE CullMode;
    BOOL FrontCounterClockwise;
    int DepthBias;
    float DepthBiasClamp;
    float SlopeScaledDepthBias;
    // Direct3D's default is on, so zeroing the record turns depth clipping off unless this is set.
    BOOL DepthClipEnable;
    BOOL ScissorEnable;
    BOOL MultisampleEnable;
    BOOL AntialiasedLineEnable;
  };

  enum D3D11_COMPARISON_FUNC : UINT
  {
    D3D11_COMPARISON_NEVER = 1,
    D3D11_COMPARISON_LESS = 2,
    D3D11_COMPARISON_EQUAL = 3,
    D3D11_COMPARISON_LESS_EQUAL = 4,
    D3D11_COMPARISON_GREATER = 5,
    D3D11_COMPARISON_NOT_EQUAL = 6,
    D3D11_COMPARISON_GREATER_EQUAL = 7,
    D3D11_COMPARISON_ALWAYS = 8,
  };
  enum D3D11_DEPTH_WRITE_MASK : UINT
  {
    D3D11_DEPTH_WRITE_MASK_ZERO = 0,
    D3D11_DEPTH_WRITE_MASK_ALL = 1,
  };
  enum D3D11_STENCIL_OP : UINT
  {
    D3D11_STENCIL_OP_KEEP = 1,
    D3D11_STENCIL_OP_INCR = 7,
    D3D11_STENCIL_OP_DECR = 8,
  };
  struct D3D11_DEPTH_STENCILOP_DESC
  {
    D3D11_STENCIL_OP StencilFailOp;
    D3D11_STENCIL_OP StencilDepthFailOp;
    D3D11_STENCIL_OP StencilPassOp;
    D3D11_COMPARISON_FUNC StencilFunc;
  };
  struct D3D11_DEPTH_STENCIL_DESC
  {
    BOOL DepthEnable;
    D3D11_DEPTH_WRITE_MASK DepthWriteMask;
    D3D11_COMPARISON_FUNC DepthFunc;
    BOOL StencilEnable;
    uint8_t StencilReadMask;
    uint8_t StencilWriteMask;
    D3D11_DEPTH_STENCILOP_DESC FrontFace;
    D3D11_DEPTH_STENCILOP_DESC BackFace;
  };

  // The values are built from bits: 0x15 is linear for min, mag and mip, 0x40 adds anisotropy
  // (0x55) and 0x80 adds comparison (0x95).
  enum D3D11_FILTER : UINT
  {
    D3D11_FILTER_MIN_MAG_MIP_POINT = 0,
    D3D11_FILTER_MIN_MAG_MIP_LINEAR = 0x15,
    D3D11_FILTER_ANISOTROPIC = 0x55,
    D3D11_FILTER_COMPARISON_MIN_MAG_MIP_POINT = 0x80,
    D3D11_FILTER_COMPARISON_MIN_MAG_MIP_LINEAR = 0x95,
  };
  enum D3D11_TEXTURE_ADDRESS_MODE : UINT
  {
    D3D11_TEXTURE_ADDRESS_WRAP = 1,
    D3D11_TEXTURE_ADDRESS_MIRROR = 2,
    D3D11_TEXTURE_ADDRESS_CLAMP = 3,
    D3D11_TEXTURE_ADDRESS_BORDER = 4,
  };
  // The largest finite float; as MaxLOD it leaves the mip range without an upper limit.
  constexpr float D3D11_FLOAT32_MAX = 3.402823466e+38f;
  struct D3D11_SAMPLER_DESC
  {
    D3D11_FILTER Filter;
    D3D11_TEXTURE_ADDRESS_MODE AddressU;
    D3D11_TEXTURE_ADDRESS_MODE AddressV;
    D3D11_TEXTURE_ADDRESS_MODE AddressW;
    float MipLODBias;
    UINT MaxAnisotropy;
    D3D11_COMPARISON_FUNC ComparisonFunc;
    float BorderColor[4];
    float MinLOD;
    float MaxLOD;
  };

  enum D3D11_INPUT_CLASSIFICATION : UINT
  {
    D3D11_INPUT_PER_VERTEX_DATA = 0,
  };
  struct D3D11_INPUT_ELEMENT_DESC
  {
    const char* SemanticName;
    UINT SemanticIndex;
    DXGI_FORMAT Format;
    UINT InputSlot;
    UINT AlignedByteOffset;
    D3D11_INPUT_CLASSIFICATION InputSlotClass;
    UINT InstanceDataStepRate;
  };

  struct D3D11_VIEWPORT
  {
    float TopLeftX;
    float TopLeftY;
    float Width;
    float Height;
    float MinDepth;
    float MaxDepth;
  };

  // The topology decides what a vertex count means: six vertices are two triangles as a list and
  // four as a strip.
  enum D3D11_PRIMITIVE_TOPOLOGY : UINT
  {
    D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED = 0,
    D3D11_PRIMITIVE_TOPOLOGY_LINELIST = 2,
    D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST = 4,
    D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP = 5,
  };

  enum D3D11_MAP : UINT
  {
    // The old contents are lost on mapping, so the writer must fill in everything a later draw
    // reads, not just what changed.
    D3D11_MAP_WRITE_DISCARD = 4,
  };
  struct D3D11_MAPPED_SUBRESOURCE
  {
    void* pData;
    UINT RowPitch;
    UINT DepthPitch;
  };

  constexpr UINT D3D11_CLEAR_DEPTH = 0x1;
  constexpr UINT D3D11_CLEAR_STENCIL = 0x2;
  // A count, so valid slots run from 0 to 13; the limits below work the same way.
  constexpr UINT D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT = 14;
  constexpr UINT D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT = 128;
  constexpr UINT D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT = 16;
  constexpr UINT D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT = 8;

  // DXGI
  struct DXGI_RATIONAL
  {
    // A fraction holds rates that are not whole: 60000 over 1001 is about 59.94 Hz.
    UINT Numerator;
    UINT Denominator;
  };
  struct DXGI_MODE_DESC
  {
    UINT Width;
    UINT Height;
    DXGI_RATIONAL RefreshRate;
    DXGI_FORMAT Format;
    UINT ScanlineOrdering;
    UINT Scaling;
  };
  constexpr UINT DXGI_ENUM_MODES_INTERLACED = 1;
  constexpr UINT DXGI_USAGE_RENDER_TARGET_OUTPUT = 0x20;
  constexpr UINT DXGI_SWAP_EFFECT_DISCARD = 0;
  constexpr UINT DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH = 2;

  // The window is the Window layer's small integer id (0: no window, render offscreen).
  struct DXGI_SWAP_CHAIN_DESC
  {
    DXGI_MODE_DESC BufferDesc;
    DXGI_SAMPLE_DESC SampleDesc;
    UINT BufferUsage;
    UINT BufferCount;
    uintptr_t OutputWindow;
    BOOL Windowed;
    UINT SwapEffect;
    UINT Flags;
  };

  // The description is UTF-8 (DXGI's is 16-bit wide text).
  struct DXGI_ADAPTER_DESC
  {
    // The limit is in bytes, terminating zero included, and a character outside ASCII takes two to
    // four of them.
    char Description[128];
    UINT VendorId;
    UINT DeviceId;
    SIZE_T DedicatedVideoMemory;
    SIZE_T DedicatedSystemMemory;
    SIZE_T SharedSystemMemory;
  };
}
