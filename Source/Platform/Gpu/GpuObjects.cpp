/*
 * Implements the parts of the Direct3D-style objects that need no graphics API: reference release,
 * format sizes, shader blobs, reflection and input layout matching. A shader blob registers its
 * compiled shader under the address of its bytes, and D3DReflect and CreateInputLayout use that
 * address to get back to the shader's reflected records. Reflection objects hold pointers into
 * those records, while the layout is matched here and then passed to the back-end through
 * vCreateInputLayout.
 */
#include <cctype>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "Platform/Gpu/Gpu.h"

namespace Gpu
{
  UINT IUnknown::Release()
  {
    // Kept in a local because the member is gone once the object deletes itself.
    const UINT left = --m_references;
    if (left == 0)
      delete this;
    return left;
  }

  // Gives bytes per texel, or per 4x4 block for the BC formats: a 16x16 BC1 image has 4 x 4 blocks
  // of 8 bytes, 128 in all. Formats not listed give 0, so callers must check before dividing by
  // it.
  UINT FormatBytes(DXGI_FORMAT format)
  {
    switch (format)
    {
      case DXGI_FORMAT_R32G32B32A32_FLOAT:
      case DXGI_FORMAT_R32G32B32A32_UINT:
      case DXGI_FORMAT_R32G32B32A32_SINT: return 16;
      case DXGI_FORMAT_R32G32B32_FLOAT:
      case DXGI_FORMAT_R32G32B32_UINT:
      case DXGI_FORMAT_R32G32B32_SINT: return 12;
      case DXGI_FORMAT_R16G16B16A16_FLOAT:
      case DXGI_FORMAT_R32G32_FLOAT:
      case DXGI_FORMAT_R32G32_UINT:
      case DXGI_FORMAT_R32G32_SINT: return 8;
      case DXGI_FORMAT_R8G8B8A8_UNORM:
      case DXGI_FORMAT_B8G8R8A8_UNORM:
      case DXGI_FORMAT_R32_TYPELESS:
      case DXGI_FORMAT_D32_FLOAT:
      case DXGI_FORMAT_R32_FLOAT:
      case DXGI_FORMAT_R32_UINT:
      case DXGI_FORMAT_R32_SINT: return 4;
      case DXGI_FORMAT_BC1_UNORM: return 8;
      case DXGI_FORMAT_BC2_UNORM:
      case DXGI_FORMAT_BC3_UNORM: return 16;
      default: return 0;
    }
  }

  bool IsBlockCompressed(DXGI_FORMAT format)
  {
    return format == DXGI_FORMAT_BC1_UNORM || format == DXGI_FORMAT_BC2_UNORM || format == DXGI_FORMAT_BC3_UNORM;
  }

  namespace
  {
    // Maps the address of a blob's bytes to its shader. The pointers are weak, so an entry does
    // not keep a shader alive.
    std::unordered_map<const void*, std::weak_ptr<const CompiledShader>>& Blobs()
    {
      static std::unordered_map<const void*, std::weak_ptr<const CompiledShader>> blobs;
      return blobs;
    }

    std::string& LastErrorText()
    {
      static std::string text;
      return text;
    }
  }

  const std::string& LastError() { return LastErrorText(); }
  void SetLastError(std::string reason) { LastErrorText() = std::move(reason); }

  ID3D10Blob::ID3D10Blob(std::string text) : m_bytes(text.begin(), text.end())
  {
    // Ends the text with a zero so the bytes can be read as a C string; the blob's size therefore
    // counts one more than the text.
    m_bytes.push_back(0);
  }

  ID3D10Blob::ID3D10Blob(std::shared_ptr<const CompiledShader> shader) : m_shader(std::move(shader))
  {
    m_bytes.resize(m_shader->spirv.size() * sizeof(uint32_t));
    std::memcpy(m_bytes.data(), m_shader->spirv.data(), m_bytes.size());
    // The key is the buffer's address, so m_bytes must not be resized after this: a reallocation
    // would leave the entry under an old address.
    Blobs()[m_bytes.data()] = m_shader;
  }

  ID3D10Blob::~ID3D10Blob()
  {
    // Text blobs never registered and have no shader. The entry has to go before the buffer is
    // freed, since a later allocation may reuse the address.
    if (m_shader)
      Blobs().erase(m_bytes.data());
  }

  // Matches by address, not content: a caller's own copy of the bytecode is not found and gives
  // null, as does a shader that has already gone.
  std::shared_ptr<const CompiledShader> ID3D10Blob::Find(const void* bytes)
  {
    auto found = Blobs().find(bytes);
    return found == Blobs().end() ? nullptr : found->second.lock();
  }

  HRESULT ID3D11ShaderReflectionType::GetDesc(D3D11_SHADER_TYPE_DESC* desc) const
  {
    desc->Class = m_variable->typeClass;
    desc->Rows = m_variable->rows;
    desc->Columns = m_variable->columns;
    return S_OK;
  }

  HRESULT ID3D11ShaderReflectionVariable::GetDesc(D3D11_SHADER_VARIABLE_DESC* desc) const
  {
    // The name is borrowed from the compiled shader, so it is valid only while something, such as
    // the reflection object, keeps that shader alive.
    desc->Name = m_type.m_variable->name.c_str();
    desc->StartOffset = m_type.m_variable->startOffset;
    desc->Size = m_type.m_variable->size;
    return S_OK;
  }

  HRESULT ID3D11ShaderReflectionConstantBuffer::GetDesc(D3D11_SHADER_BUFFER_DESC* desc) const
  {
    desc->Name = m_buffer->name.c_str();
    desc->Variables = static_cast<UINT>(m_buffer->variables.size());
    desc->Size = m_buffer->size;
    return S_OK;
  }

  ID3D11ShaderReflectionVariable* ID3D11ShaderReflectionConstantBuffer::GetVariableByIndex(UINT index)
  {
    return index < m_variables.size() ? &m_variables[index] : nullptr;
  }

  // Builds the whole tree of buffers and variables up front. Its raw pointers lead into the
  // compiled shader, which m_shader keeps alive, and both vectors get their final size before use,
  // so pointers handed out by index stay valid as long as the reflection object.
  ID3D11ShaderReflection::ID3D11ShaderReflection(std::shared_ptr<const CompiledShader> shader)
      : m_shader(std::move(shader))
  {
    m_buffers.resize(m_shader->constantBuffers.size());
    for (size_t i = 0; i < m_buffers.size(); ++i)
    {
      const ReflectedConstantBuffer& record = m_shader->constantBuffers[i];
      m_buffers[i].m_buffer = &record;
      m_buffers[i].m_variables.resize(record.variables.size());
      for (size_t j = 0; j < record.variables.size(); ++j)
        m_buffers[i].m_variables[j].m_type.m_variable = &record.variables[j];
    }
  }

  HRESULT ID3D11ShaderReflection::GetDesc(D3D11_SHADER_DESC* desc) const
  {
    desc->ConstantBuffers = static_cast<UINT>(m_shader->constantBuffers.size());
    desc->InputParameters = static_cast<UINT>(m_shader->inputs.size());
    return S_OK;
  }

  HRESULT ID3D11ShaderReflection::GetInputParameterDesc(UINT index, D3D11_SIGNATURE_PARAMETER_DESC* desc) const
  {
    if (index >= m_shader->inputs.size())
      return E_INVALIDARG;
    const ReflectedInput& input = m_shader->inputs[index];
    desc->SemanticName = input.semanticName.c_str();
    desc->SemanticIndex = input.semanticIndex;
    desc->ComponentType = input.componentType;
    // Sets one bit per component from x upwards: 3 components give (1 << 3) - 1 = 7, which is xyz.
    desc->Mask = static_cast<uint8_t>((1u << input.components) - 1u);
    return S_OK;
  }

  ID3D11ShaderReflectionConstantBuffer* ID3D11ShaderReflection::GetConstantBufferByIndex(UINT index)
  {
    return index < m_buffers.size() ? &m_buffers[index] : nullptr;
  }

  // Works only on the bytes of a living shader blob, because Find goes by address; the size is
  // ignored. On failure the output is left null.
  HRESULT D3DReflect(const void* bytecode, SIZE_T, ID3D11ShaderReflection** reflection)
  {
    *reflection = nullptr;
    std::shared_ptr<const CompiledShader> shader = ID3D10Blob::Find(bytecode);
    if (!shader)
      return E_INVALIDARG;
    *reflection = new ID3D11ShaderReflection(std::move(shader));
    return S_OK;
  }

  namespace
  {
    bool SameSemantic(const std::string& a, const char* b)
    {
      // Equal lengths let the loop index b without running past its end.
      if (a.size() != std::strlen(b))
        return false;
      // Semantics ignore case, so "Position" matches "POSITION". The casts matter because toupper
      // is undefined for negative char values.
      for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
          return false;
      return true;
    }
  }

  HRESULT ID3D11Device::CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* bytecode,
                                          SIZE_T, ID3D11InputLayout** layout)
  {
    *layout = nullptr;
    std::shared_ptr<const CompiledShader> shader = ID3D10Blob::Find(bytecode);
    if (!shader || shader->stage != ShaderStage::Vertex)
    {
      SetLastError("CreateInputLayout: the code is not a compiled vertex shader");
      return E_INVALIDARG;
    }
    std::vector<ID3D11InputLayout::Element> records;
    for (UINT i = 0; i < count; ++i)
    {
      const D3D11_INPUT_ELEMENT_DESC& e = elements[i];
      // Location -1 marks an element the shader does not read. Such elements are kept rather than
      // refused, so one vertex format can serve shaders that use only part of it. A null name is
      // stored as empty and never matched.
      ID3D11InputLayout::Element record{e.SemanticName ? e.SemanticName : "", e.SemanticIndex, e.Format,
                                        e.InputSlot, e.AlignedByteOffset, -1};
      for (const ReflectedInput& input : shader->inputs)
        if (input.semanticIndex == e.SemanticIndex && e.SemanticName && SameSemantic(input.semanticName, e.SemanticName))
          record.location = input.location;
      records.push_back(record);
    }
    // As Direct3D: every input the shader declares must be fed by an element.
    for (const ReflectedInput& input : shader->inputs)
    {
      bool fed = false;
      for (const auto& record : records)
        fed = fed || record.location == input.location;
      if (!fed)
      {
        // The text joins name and index, as in TEXCOORD1.
        SetLastError("CreateInputLayout: no element for the shader input " + input.semanticName +
                     std::to_string(input.semanticIndex));
        return E_INVALIDARG;
      }
    }
    return vCreateInputLayout(std::move(records), layout);
  }

  // Reports one quality level or none, whatever the format: with a maximum of 4 samples, asking
  // for 4 gives 1 and asking for 8 gives 0. The call itself succeeds either way, so callers must
  // look at levels.
  HRESULT ID3D11Device::CheckMultisampleQualityLevels(DXGI_FORMAT, UINT samples, UINT* levels)
  {
    *levels = samples <= MaxSamples() ? 1 : 0;
    return S_OK;
  }

  // The caller gets a reference of its own and must release it; the device keeps the one in
  // m_context.
  void ID3D11Device::GetImmediateContext(ID3D11DeviceContext** context)
  {
    *context = m_context.Get();
    if (*context)
      (*context)->AddRef();
  }
}
