#pragma once
// Texture files: PNG and JPEG (and the other formats stb_image reads) decoded to R8G8B8A8 with a
// full mip chain made on the CPU, as D3DX's loader gives by default; DDS read by our own reader,
// with its stored mips, uncompressed 32-bit or DXT1, DXT3, DXT5 (also behind a DX10 header).
#include <string>
#include <vector>

#include "Platform/Gpu/Gpu.h"

namespace Gpu
{
  struct TextureImage
  {
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    UINT width = 0;
    UINT height = 0;
    std::vector<std::vector<uint8_t>> mips;  // level 0 first, top row first
  };

  // Decodes a whole file held in memory; false with the reason when it is not a texture we read.
  bool DecodeTexture(const uint8_t* bytes, size_t size, TextureImage& image, std::string& reason);
  bool DecodeDds(const uint8_t* bytes, size_t size, TextureImage& image, std::string& reason);
  bool LoadTextureFile(const std::string& path, TextureImage& image, std::string& reason);

  // D3DX's loader: a shader-resource view of a new immutable texture made from the file. On
  // failure the view is null, the result E_FAIL and the reason in LastError().
  HRESULT D3DX11CreateShaderResourceViewFromFileA(ID3D11Device* device, const char* path, const void* loadInfo,
                                                  void* pump, ID3D11ShaderResourceView** view, HRESULT* result);
}
