#pragma once
// What a renderer keeps per shader: the name under which the ResourceManager stores it. Values
// are written by variable name into the CPU copy of their constant buffer and sent to the GPU one
// buffer at a time.
#include "Platform/Gpu/Gpu.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class ShaderResource;
  struct RenderTarget;

  class ShaderHandle
  {
  public:
    // The file's first Load compiles it with these entry points; later ones share that pair.
    void Load(const HashString& name, const HashString& vertexEntry, const HashString& pixelEntry);
    void Bind();
    // Copies at most `byteSize` bytes (and at most the variable's size) into the CPU copy.
    void SetVariable(const HashString& variable, const void* data, unsigned byteSize);
    template <typename T>
    void SetVariable(const HashString& variable, const T* value)
    {
      SetVariable(variable, value, static_cast<unsigned>(sizeof(T)));
    }
    void SetConstantBuffer(const HashString& bufferName);
    void SetTargetTexture(RenderTarget* target, unsigned slot);
    void SetShaderView(Gpu::ID3D11ShaderResourceView* view, unsigned slot);
    void SetSampler(Gpu::ID3D11SamplerState* sampler, unsigned slot);

    const HashString& GetName() const { return m_name; }
    // The loaded resource, or null (after the resource manager's report).
    ShaderResource* GetResource() const;

  private:
    HashString m_name;
  };
}
