#pragma once
// The samplers by name ("linear", "point", "shadowsamp", "linearWrap").
#include <cstdint>
#include <unordered_map>

#include "Platform/Gpu/Gpu.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class SamplerBank
  {
  public:
    ~SamplerBank();

    // The process-wide bank, made empty on first use.
    static SamplerBank* Get();
    // Releases every sampler and the bank.
    static void Destroy();

    // A name not yet present gets DeviceContext::CreateSampler (kind, 0); a present one keeps its sampler.
    void AddSampler(const HashString& name, unsigned kind, unsigned unused);
    // Null for a missing name.
    Gpu::ID3D11SamplerState* GetSampler(const HashString& name) const;

  private:
    std::unordered_map<uint32_t, Gpu::ID3D11SamplerState*> m_samplers;
  };
}
