#pragma once
// A vertex and pixel shader pair compiled from one HLSL file, with what the renderers need to feed
// it by name: its input layout, a CPU copy and a GPU buffer of each constant buffer, and a table
// from variable names to their place in those buffers. Kept by the ResourceManager under the
// file's name, so a changed file is compiled again by hot reload.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Core/ResourceBase.h"
#include "Core/ResourceFactoryBase.h"
#include "GraphicsSystem/Device/ShaderReflectionRecord.h"
#include "Platform/Gpu/Gpu.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  struct ShaderConstantBuffer
  {
    Gpu::ID3D11Buffer* buffer = nullptr;  // dynamic, CPU write
    unsigned slot = 0;
    unsigned size = 0;
  };

  struct ShaderVariable
  {
    HashString type;  // "Matrix", "Vec4", "Vec3", "Vec2", "scalar", or empty for other types
    HashString buffer;
    unsigned startOffset = 0;
    unsigned size = 0;
  };

  class ShaderResource : public ResourceBase
  {
  public:
    ShaderResource();
    ~ShaderResource() override;
    ShaderResource(const ShaderResource&) = delete;
    ShaderResource& operator=(const ShaderResource&) = delete;

    // Both stages and the layout were made: the pair can draw.
    bool IsValid() const { return m_vertexShader && m_pixelShader && m_inputLayout; }

    Gpu::ID3D11VertexShader* m_vertexShader = nullptr;
    Gpu::ID3D11PixelShader* m_pixelShader = nullptr;
    Gpu::ID3D11InputLayout* m_inputLayout = nullptr;
    HashString m_vertexEntry;
    HashString m_pixelEntry;
    std::vector<ConstantBufferReflection> m_vertexBuffers;
    std::vector<ConstantBufferReflection> m_pixelBuffers;
    std::unordered_map<uint32_t, ShaderConstantBuffer> m_constantBuffers;
    std::unordered_map<uint32_t, std::vector<uint8_t>> m_cpuCopies;
    std::unordered_map<uint32_t, ShaderVariable> m_variables;
  };

  class ShaderResourceFactory : public ResourceFactoryBase
  {
  public:
    // The factory, made and registered with the ResourceManager for "Shader" on first use.
    static ShaderResourceFactory* Get();
    // Forgets the process-wide factory (the ResourceManager owns and deletes it); for a new Core.
    static void Forget();

    // Compiles the pair and builds its variable table and constant buffers.
    ShaderResource* CreateShader(const HashString& path, const HashString& vertexEntry, const HashString& pixelEntry,
                                 unsigned profileFlags, int unused);

    // Shaders cannot be made from a path alone.
    ResourceBase* Create(const HashString& path) override;
    // Compiles the file again with the old entry points. When the new pair cannot draw (the file
    // does not compile), the old one stays in use and is returned.
    ResourceBase* Reload(ResourceBase* old, const HashString& path) override;
  };
}
