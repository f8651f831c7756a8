#pragma once
// What a compiled shader stage knows about itself, in Direct3D's reflection shapes: the vertex
// input signature and the constant buffers (sorted by register, since the engine takes a
// buffer's index as its register slot), plus what the GL back-end needs to bind it.
#include <memory>
#include <string>
#include <vector>

#include "Platform/Gpu/GpuTypes.h"

namespace Gpu
{
  enum D3D_REGISTER_COMPONENT_TYPE : UINT
  {
    D3D_REGISTER_COMPONENT_UNKNOWN = 0,
    D3D_REGISTER_COMPONENT_UINT32 = 1,
    D3D_REGISTER_COMPONENT_SINT32 = 2,
    D3D_REGISTER_COMPONENT_FLOAT32 = 3,
  };
  enum D3D_SHADER_VARIABLE_CLASS : UINT
  {
    D3D_SVC_SCALAR = 0,
    D3D_SVC_VECTOR = 1,
    D3D_SVC_MATRIX_ROWS = 2,
    D3D_SVC_MATRIX_COLUMNS = 3,
    D3D_SVC_OBJECT = 4,
    D3D_SVC_STRUCT = 5,
  };

  struct D3D11_SIGNATURE_PARAMETER_DESC
  {
    const char* SemanticName;
    UINT SemanticIndex;
    D3D_REGISTER_COMPONENT_TYPE ComponentType;
    uint8_t Mask;
  };
  struct D3D11_SHADER_BUFFER_DESC
  {
    const char* Name;
    UINT Variables;
    UINT Size;
  };
  struct D3D11_SHADER_VARIABLE_DESC
  {
    const char* Name;
    UINT StartOffset;
    UINT Size;
  };
  struct D3D11_SHADER_TYPE_DESC
  {
    D3D_SHADER_VARIABLE_CLASS Class;
    UINT Rows;
    UINT Columns;
  };
  struct D3D11_SHADER_DESC
  {
    UINT ConstantBuffers;
    UINT InputParameters;
  };

  enum class ShaderStage
  {
    Vertex,
    Pixel,
  };

  // Our records own their strings.
  struct ReflectedInput
  {
    std::string semanticName;  // "TEXCOORD" for "TEXCOORD1"
    UINT semanticIndex;
    D3D_REGISTER_COMPONENT_TYPE componentType;
    UINT components;
    int location;
  };
  struct ReflectedVariable
  {
    std::string name;
    UINT startOffset;
    UINT size;  // Direct3D's size (a float4x4 is 64, a float3x3 44)
    D3D_SHADER_VARIABLE_CLASS typeClass;
    UINT rows;
    UINT columns;
  };
  struct ReflectedConstantBuffer
  {
    std::string name;
    UINT slot;  // the register bN
    UINT size;  // a multiple of 16
    std::vector<ReflectedVariable> variables;
  };
  // One texture read through one sampler, on a texture unit of its own.
  struct CombinedSampler
  {
    UINT unit;
    UINT textureSlot;
    int samplerSlot;  // -1: a texture read without a sampler (Load), which takes the default
  };

  struct CompiledShader
  {
    ShaderStage stage;
    std::string entryPoint;
    std::string profile;
    std::vector<uint32_t> spirv;
    std::string glsl;
    std::vector<ReflectedInput> inputs;  // sorted by location, system values excluded
    std::vector<ReflectedConstantBuffer> constantBuffers;  // sorted by register
    std::vector<CombinedSampler> samplers;
  };

  // D3DReflect's interfaces over one compiled stage.
  class ID3D11ShaderReflectionType
  {
  public:
    HRESULT GetDesc(D3D11_SHADER_TYPE_DESC* desc) const;
    const ReflectedVariable* m_variable = nullptr;
  };
  class ID3D11ShaderReflectionVariable
  {
  public:
    HRESULT GetDesc(D3D11_SHADER_VARIABLE_DESC* desc) const;
    ID3D11ShaderReflectionType* GetType() { return &m_type; }
    ID3D11ShaderReflectionType m_type;
  };
  class ID3D11ShaderReflectionConstantBuffer
  {
  public:
    HRESULT GetDesc(D3D11_SHADER_BUFFER_DESC* desc) const;
    ID3D11ShaderReflectionVariable* GetVariableByIndex(UINT index);
    const ReflectedConstantBuffer* m_buffer = nullptr;
    std::vector<ID3D11ShaderReflectionVariable> m_variables;
  };

  class ID3D11ShaderReflection
  {
  public:
    explicit ID3D11ShaderReflection(std::shared_ptr<const CompiledShader> shader);
    HRESULT GetDesc(D3D11_SHADER_DESC* desc) const;
    HRESULT GetInputParameterDesc(UINT index, D3D11_SIGNATURE_PARAMETER_DESC* desc) const;
    ID3D11ShaderReflectionConstantBuffer* GetConstantBufferByIndex(UINT index);
    void Release() { delete this; }

  private:
    ~ID3D11ShaderReflection() = default;
    std::shared_ptr<const CompiledShader> m_shader;
    std::vector<ID3D11ShaderReflectionConstantBuffer> m_buffers;
  };

  // Reflects compiled code made by D3DX11CompileFromFile; E_INVALIDARG for any other bytes.
  HRESULT D3DReflect(const void* bytecode, SIZE_T length, ID3D11ShaderReflection** reflection);
}
