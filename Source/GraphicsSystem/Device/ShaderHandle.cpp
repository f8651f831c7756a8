/*
 * Connects a shader's name to the shared ShaderResource held by the resource manager. Load
 * registers the shader under its name, and the other calls look it up again each time, doing
 * nothing if it is missing. Constants take two steps: SetVariable writes to a copy in memory, and
 * SetConstantBuffer hands that copy to the context. The copies belong to the resource, so handles
 * with the same name share their values.
 */
#include "GraphicsSystem/Device/ShaderHandle.h"

#include <algorithm>
#include <cstring>

#include "Core/Core.h"
#include "Core/ResourceManager.h"
#include "GraphicsSystem/Device/DeviceContext.h"
#include "GraphicsSystem/Device/RenderTargets.h"
#include "GraphicsSystem/Device/ShaderResource.h"

namespace Glimmerfen
{
  namespace
  {
    // Asked at every use, never kept: the published slot is cleared when the Core deletes the
    // manager, while a kept pointer would outlive it into the next Core of the process.
    ResourceManager* Resources() { return Core::GetSuperSystem<ResourceManager>(); }
  }

  void ShaderHandle::Load(const HashString& name, const HashString& vertexEntry, const HashString& pixelEntry)
  {
    m_name = name;
    ResourceManager* resources = Resources();
    // A name already loaded keeps its shader, even if this call names other entry points.
    if (!resources || resources->HasResource(name))
      return;
    const HashString path = resources->PathFromName(name);
    if (!path.GetCString())
      return;  // the resource manager has reported the missing file
    ShaderResource* shader = ShaderResourceFactory::Get()->CreateShader(path, vertexEntry, pixelEntry, 2, 0);
    if (!shader)
      return;
    shader->SetPath(path);
    resources->AddResource(shader, name);
  }

  ShaderResource* ShaderHandle::GetResource() const
  {
    ResourceManager* resources = Resources();
    return resources ? static_cast<ShaderResource*>(resources->GetResource(HashString("Shader"), m_name)) : nullptr;
  }

  void ShaderHandle::Bind()
  {
    ShaderResource* shader = GetResource();
    DeviceContext* context = DeviceContext::Get();
    if (shader && context)
      context->SetShaders(shader->m_vertexShader, shader->m_pixelShader, shader->m_inputLayout);
  }

  void ShaderHandle::SetVariable(const HashString& variable, const void* data, unsigned byteSize)
  {
    ShaderResource* shader = GetResource();
    if (!shader || !data)
      return;
    auto found = shader->m_variables.find(variable.GetHash());
    // A variable the shader does not have is skipped without a report.
    if (found == shader->m_variables.end())
      return;
    const ShaderVariable& place = found->second;
    auto copy = shader->m_cpuCopies.find(place.buffer.GetHash());
    // An offset at or past the end stops here, which also keeps the subtraction below from
    // wrapping round.
    if (copy == shader->m_cpuCopies.end() || place.startOffset >= copy->second.size())
      return;
    // The smallest of three sizes wins: what the caller passed, what the variable holds and what
    // is left of the copy. For 64 bytes given to a 16-byte variable at offset 56 of a 64-byte
    // copy, 8 are written.
    const size_t bytes = std::min<size_t>({byteSize, place.size, copy->second.size() - place.startOffset});
    std::memcpy(copy->second.data() + place.startOffset, data, bytes);
  }

  void ShaderHandle::SetConstantBuffer(const HashString& bufferName)
  {
    ShaderResource* shader = GetResource();
    DeviceContext* context = DeviceContext::Get();
    if (!shader || !context)
      return;
    auto buffer = shader->m_constantBuffers.find(bufferName.GetHash());
    auto copy = shader->m_cpuCopies.find(bufferName.GetHash());
    if (buffer == shader->m_constantBuffers.end() || copy == shader->m_cpuCopies.end())
      return;
    // The upload is limited to the smaller of the copy and the buffer.
    context->SetConstantBuffer(buffer->second.buffer, buffer->second.slot, copy->second.data(),
                               static_cast<unsigned>(std::min<size_t>(copy->second.size(), buffer->second.size)));
  }

  void ShaderHandle::SetTargetTexture(RenderTarget* target, unsigned slot)
  {
    // A null target still passes a null view on, so the call reaches the slot either way.
    SetShaderView(target ? target->shaderView : nullptr, slot);
  }

  void ShaderHandle::SetShaderView(Gpu::ID3D11ShaderResourceView* view, unsigned slot)
  {
    if (DeviceContext* context = DeviceContext::Get())
      context->SetShaderResources(slot, 1, &view);
  }

  void ShaderHandle::SetSampler(Gpu::ID3D11SamplerState* sampler, unsigned slot)
  {
    if (DeviceContext* context = DeviceContext::Get())
      context->SetSamplers(slot, 1, &sampler);
  }
}
