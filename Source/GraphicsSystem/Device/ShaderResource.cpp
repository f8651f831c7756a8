/*
 * Turns one HLSL file into a vertex and pixel pair and replaces that pair when the file changes.
 * CreateShader has the device context compile both stages, then walks their reflection to fill a
 * variable table and, per constant buffer, a zeroed CPU copy and a GPU buffer, keyed by name hash.
 * The vertex stage is entered first, and its entries win over pixel entries of the same name.
 * Reload runs the same path with the old entry points and swaps the pair if the new one can draw.
 * The factory is a process-wide pointer made on first use.
 */
#include "GraphicsSystem/Device/ShaderResource.h"

#include <cstring>

#include "Core/Core.h"
#include "Core/ResourceManager.h"
#include "GraphicsSystem/Device/DeviceContext.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    ShaderResourceFactory* g_factory = nullptr;

    HashString TypeName(const ShaderVariableReflection& v)
    {
      if (v.typeClass == 3)  // HLSL's default, column-major matrices
        return HashString("Matrix");
      // A vector of one column, a row-major matrix, an object or a struct falls through to the
      // empty name; a float3 has class 1 and 3 columns and becomes "Vec3".
      if (v.typeClass == 1 && v.columns >= 2 && v.columns <= 4)
        return HashString(v.columns == 4 ? "Vec4" : v.columns == 3 ? "Vec3" : "Vec2");
      if (v.typeClass == 0)
        return HashString("scalar");
      return HashString();
    }

    void AddVariables(ShaderResource& shader, const std::vector<ConstantBufferReflection>& buffers)
    {
      for (const ConstantBufferReflection& buffer : buffers)
        for (const ShaderVariableReflection& v : buffer.variables)
        {
          const HashString name(v.name.c_str());
          // The first entry of a name wins, so a variable of both stages is placed by the vertex shader.
          shader.m_variables.emplace(name.GetHash(),
                                     ShaderVariable{TypeName(v), HashString(buffer.name.c_str()), v.startOffset, v.size});
        }
    }

    void AddConstantBuffers(ShaderResource& shader, const std::vector<ConstantBufferReflection>& buffers)
    {
      DeviceContext* context = DeviceContext::Get();
      for (size_t i = 0; i < buffers.size(); ++i)
      {
        const HashString name(buffers[i].name.c_str());
        shader.m_cpuCopies.emplace(name.GetHash(), std::vector<uint8_t>(buffers[i].size, 0));
        // Both stages may declare the same buffer. Without this test a second GPU buffer would be
        // created, emplace would refuse it, and nothing would hold it for release.
        if (shader.m_constantBuffers.count(name.GetHash()))
          continue;
        ShaderConstantBuffer record{nullptr, static_cast<unsigned>(i), buffers[i].size};
        if (context)
          context->CreateConstantBuffer(buffers[i].size, &record.buffer);
        shader.m_constantBuffers.emplace(name.GetHash(), record);
      }
    }
  }

  ShaderResource::ShaderResource() : ResourceBase(HashString("Shader"))
  {
    SetPath(HashString("PATH_NOT_SET"));
    SetName(HashString("NAME_NOT_SET"));
  }

  ShaderResource::~ShaderResource()
  {
    for (auto& [hash, record] : m_constantBuffers)
      if (record.buffer)
        record.buffer->Release();
    if (m_vertexShader)
      m_vertexShader->Release();
    if (m_pixelShader)
      m_pixelShader->Release();
    if (m_inputLayout)
      m_inputLayout->Release();
  }

  ShaderResourceFactory* ShaderResourceFactory::Get()
  {
    if (!g_factory)
    {
      ResourceManager* resources = Core::GetSuperSystem<ResourceManager>();
      g_factory = GF_NEW(ShaderResourceFactory)();
      if (resources)
        resources->RegisterResourceFactory(HashString("Shader"), g_factory);
    }
    return g_factory;
  }

  void ShaderResourceFactory::Forget() { g_factory = nullptr; }

  ShaderResource* ShaderResourceFactory::CreateShader(const HashString& path, const HashString& vertexEntry,
                                                       const HashString& pixelEntry, unsigned profileFlags, int)
  {
    DeviceContext* context = DeviceContext::Get();
    if (!context)
    {
      GF_ERROR("Glimmerfen::ShaderResourceFactory::CreateShader", "Device Manager has not been Initialized yet");
      return nullptr;
    }
    // A non-null result can still fail IsValid, which is why Reload tests for both.
    ShaderResource* shader = context->CompileShader(path, vertexEntry, pixelEntry, profileFlags);
    if (!shader)
      return nullptr;
    AddVariables(*shader, shader->m_vertexBuffers);
    AddVariables(*shader, shader->m_pixelBuffers);
    AddConstantBuffers(*shader, shader->m_vertexBuffers);
    AddConstantBuffers(*shader, shader->m_pixelBuffers);
    return shader;
  }

  ResourceBase* ShaderResourceFactory::Create(const HashString&)
  {
    GF_ERROR("Glimmerfen::ShaderResourceFactory::Create", "Do not call this!");
    return nullptr;
  }

  ResourceBase* ShaderResourceFactory::Reload(ResourceBase* old, const HashString& path)
  {
    auto* previous = static_cast<ShaderResource*>(old);
    ShaderResource* fresh = CreateShader(path, previous->m_vertexEntry, previous->m_pixelEntry, 2, 0);
    if (!fresh || !fresh->IsValid())
    {
      // The compiler's words have been reported; the last good pair keeps drawing.
      if (fresh)
        Destroy(fresh);
      return old;
    }
    // The entry points were read from the old resource above, so it may go now. Callers must
    // continue with the returned pointer. The new CPU copies start at zero, so variables have to
    // be set again.
    Destroy(old);
    return fresh;
  }
}
