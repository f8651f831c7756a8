/*
 * Keeps samplers by name hash in a single bank that Get makes on demand and Destroy releases.
 * After Destroy, another Get starts a new, empty bank.
 */
#include "GraphicsSystem/Device/SamplerBank.h"

#include "GraphicsSystem/Device/DeviceContext.h"

namespace Glimmerfen
{
  namespace
  {
    SamplerBank* g_bank = nullptr;
  }

  SamplerBank::~SamplerBank()
  {
    // An entry is null when there was no device context at the time it was added.
    for (auto& [hash, sampler] : m_samplers)
      if (sampler)
        sampler->Release();
  }

  SamplerBank* SamplerBank::Get()
  {
    if (!g_bank)
      g_bank = new SamplerBank();
    return g_bank;
  }

  void SamplerBank::Destroy()
  {
    delete g_bank;
    g_bank = nullptr;
  }

  void SamplerBank::AddSampler(const HashString& name, unsigned kind, unsigned unused)
  {
    if (m_samplers.count(name.GetHash()))
      return;
    DeviceContext* context = DeviceContext::Get();
    m_samplers.emplace(name.GetHash(), context ? context->CreateSampler(kind, unused) : nullptr);
  }

  Gpu::ID3D11SamplerState* SamplerBank::GetSampler(const HashString& name) const
  {
    auto found = m_samplers.find(name.GetHash());
    return found == m_samplers.end() ? nullptr : found->second;
  }
}
