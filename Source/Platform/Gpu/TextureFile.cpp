/*
 * Turns the bytes of a texture file into a TextureImage, a format with a list of mip levels, and
 * that image into an immutable texture with a view over it. The first four bytes pick the route:
 * the DDS magic leads to the reader here, which copies stored levels, and anything else goes to
 * stb_image, after which the smaller levels are computed. Failures come back as false with a
 * reason, which the outermost function joins to the path for SetLastError. Level sizes are not
 * kept, so loops over the levels halve the dimensions in step, never below 1.
 */
#include "Platform/Gpu/TextureFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include <stb_image.h>

namespace Gpu
{
  namespace
  {
    // Upper limit for either dimension on both decoding routes; an RGBA8 level at the limit takes
    // 16384 * 16384 * 4 = 2^30 bytes.
    constexpr UINT kMaxSize = 16384;

    // Assembles a little-endian value byte by byte, so p needs no alignment and the host's byte
    // order does not matter. Four bytes must be readable.
    uint32_t Read32(const uint8_t* p)
    {
      return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
             static_cast<uint32_t>(p[3]) << 24;
    }

    // Puts the first character in the lowest byte, the order Read32 gives, so the two results
    // compare directly.
    constexpr uint32_t FourCc(char a, char b, char c, char d)
    {
      return static_cast<uint32_t>(a) | static_cast<uint32_t>(b) << 8 | static_cast<uint32_t>(c) << 16 |
             static_cast<uint32_t>(d) << 24;
    }

    // Counts levels down to 1x1, the first included: 8x2, 4x1, 2x1, 1x1 gives 4.
    UINT MipCountFor(UINT width, UINT height)
    {
      UINT levels = 1;
      while (width > 1 || height > 1)
      {
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
        ++levels;
      }
      return levels;
    }

    // Block formats are counted in 4x4 blocks, rounded up: 5x3 texels take 2x1 blocks, and a 1x1
    // level still takes a whole one.
    size_t LevelBytes(DXGI_FORMAT format, UINT width, UINT height)
    {
      if (IsBlockCompressed(format))
        return static_cast<size_t>(std::max(1u, (width + 3) / 4)) * std::max(1u, (height + 3) / 4) *
               FormatBytes(format);
      return static_cast<size_t>(width) * height * FormatBytes(format);
    }

    // The next level of an RGBA8 image: each texel the mean of the (up to) four it covers.
    std::vector<uint8_t> HalfSize(const std::vector<uint8_t>& src, UINT width, UINT height)
    {
      const UINT w = std::max(1u, width / 2);
      const UINT h = std::max(1u, height / 2);
      std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
      for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x)
          for (UINT c = 0; c < 4; ++c)
          {
            unsigned sum = 0;
            for (UINT dy = 0; dy < 2; ++dy)
              for (UINT dx = 0; dx < 2; ++dx)
              {
                // The clamp matters when a side is already 1: both reads then land on the same
                // texel, and the divisor can stay 4.
                const UINT sx = std::min(width - 1, x * 2 + dx);
                const UINT sy = std::min(height - 1, y * 2 + dy);
                sum += src[(static_cast<size_t>(sy) * width + sx) * 4 + c];
              }
            // Adding 2 rounds to nearest: a sum of 6 gives 2, where plain division would give 1.
            out[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
          }
      return out;
    }
  }

  // Validates the header, settles the pixel format, then copies the stored levels. The image is
  // not touched until the format is known.
  bool DecodeDds(const uint8_t* bytes, size_t size, TextureImage& image, std::string& reason)
  {
    constexpr size_t kHeader = 4 + 124;
    if (size < kHeader || Read32(bytes) != FourCc('D', 'D', 'S', ' '))
    {
      reason = "not a DDS file";
      return false;
    }
    const uint8_t* h = bytes + 4;
    // Offsets from h count from just after the magic. Both the header and the pixel format block
    // inside it state their own size.
    if (Read32(h) != 124 || Read32(h + 72) != 32)
    {
      reason = "the DDS header has the wrong size";
      return false;
    }
    const uint32_t flags = Read32(h + 4);
    const UINT height = Read32(h + 8);
    const UINT width = Read32(h + 12);
    // The stored count is used only when its flag is set; otherwise the file is taken to hold one
    // level.
    UINT mips = (flags & 0x20000) ? Read32(h + 24) : 1;
    const uint32_t pfFlags = Read32(h + 76);
    const uint32_t fourCc = Read32(h + 80);
    size_t offset = kHeader;
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    bool swapRedBlue = false;
    if (width == 0 || height == 0 || width > kMaxSize || height > kMaxSize)
    {
      reason = "the DDS size " + std::to_string(width) + "x" + std::to_string(height) + " is not supported";
      return false;
    }
    if (pfFlags & 0x4)
    {
      if (fourCc == FourCc('D', 'X', 'T', '1'))
        format = DXGI_FORMAT_BC1_UNORM;
      else if (fourCc == FourCc('D', 'X', 'T', '3'))
        format = DXGI_FORMAT_BC2_UNORM;
      else if (fourCc == FourCc('D', 'X', 'T', '5'))
        format = DXGI_FORMAT_BC3_UNORM;
      else if (fourCc == FourCc('D', 'X', '1', '0'))
      {
        // The DX10 header adds 20 bytes before the pixels, with the format as its first field, so
        // offset has to move past it.
        if (size < kHeader + 20)
        {
          reason = "the DDS file ends inside its DX10 header";
          return false;
        }
        const UINT dxgi = Read32(bytes + kHeader);
        offset += 20;
        if (dxgi == DXGI_FORMAT_R8G8B8A8_UNORM || dxgi == DXGI_FORMAT_BC1_UNORM || dxgi == DXGI_FORMAT_BC2_UNORM ||
            dxgi == DXGI_FORMAT_BC3_UNORM)
          format = static_cast<DXGI_FORMAT>(dxgi);
        else if (dxgi == DXGI_FORMAT_B8G8R8A8_UNORM)
        {
          // BGRA is presented as RGBA, and the bytes are exchanged as each level is copied.
          format = DXGI_FORMAT_R8G8B8A8_UNORM;
          swapRedBlue = true;
        }
      }
    }
    else if ((pfFlags & 0x40) && Read32(h + 84) == 32)
    {
      // The masks apply to a little-endian word: a red mask of 0x00FF0000 puts red in the third
      // byte, so red and blue need swapping, while 0x000000FF already has red first.
      const uint32_t r = Read32(h + 88), g = Read32(h + 92), b = Read32(h + 96);
      if (r == 0x00FF0000u && g == 0x0000FF00u && b == 0x000000FFu)
      {
        format = DXGI_FORMAT_R8G8B8A8_UNORM;
        swapRedBlue = true;
      }
      else if (r == 0x000000FFu && g == 0x0000FF00u && b == 0x00FF0000u)
        format = DXGI_FORMAT_R8G8B8A8_UNORM;
    }
    if (format == DXGI_FORMAT_UNKNOWN)
    {
      reason = "the DDS pixel format is not one we read (32-bit RGBA, DXT1, DXT3, DXT5)";
      return false;
    }
    // Bounds the count taken from the file: 0 becomes 1, and 20 for a 4x4 image becomes 3.
    mips = std::clamp(mips, 1u, MipCountFor(width, height));
    image = TextureImage();
    image.format = format;
    image.width = width;
    image.height = height;
    UINT w = width, hgt = height;
    for (UINT level = 0; level < mips; ++level)
    {
      const size_t bytesOfLevel = LevelBytes(format, w, hgt);
      // Testing offset first keeps the unsigned subtraction from wrapping.
      if (offset > size || size - offset < bytesOfLevel)
      {
        if (level == 0)
        {
          reason = "the DDS file ends before its first level";
          return false;
        }
        break;  // a truncated chain keeps the levels that are whole
      }
      std::vector<uint8_t> data(bytes + offset, bytes + offset + bytesOfLevel);
      // The flag is set only together with the four-byte format, so a stride of 4 steps over whole
      // texels.
      if (swapRedBlue)
        for (size_t i = 0; i + 3 < data.size(); i += 4)
          std::swap(data[i], data[i + 2]);
      image.mips.push_back(std::move(data));
      offset += bytesOfLevel;
      w = std::max(1u, w / 2);
      hgt = std::max(1u, hgt / 2);
    }
    return true;
  }

  bool DecodeTexture(const uint8_t* bytes, size_t size, TextureImage& image, std::string& reason)
  {
    if (size >= 4 && Read32(bytes) == FourCc('D', 'D', 'S', ' '))
      return DecodeDds(bytes, size, image, reason);
    int width = 0, height = 0, channels = 0;
    // stb_image takes the length as an int, so a larger size must be refused before the cast.
    if (size > static_cast<size_t>(INT32_MAX))
    {
      reason = "the file is too large";
      return false;
    }
    // The final 4 requests four channels whatever the file holds, which is why the copy below can
    // assume width * height * 4 bytes.
    stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &channels, 4);
    if (!pixels)
    {
      const char* why = stbi_failure_reason();
      reason = std::string("the image could not be decoded (") + (why ? why : "unknown") + ")";
      return false;
    }
    if (width <= 0 || height <= 0 || static_cast<UINT>(width) > kMaxSize || static_cast<UINT>(height) > kMaxSize)
    {
      stbi_image_free(pixels);
      reason = "the image size is not supported";
      return false;
    }
    image = TextureImage();
    image.format = DXGI_FORMAT_R8G8B8A8_UNORM;
    image.width = static_cast<UINT>(width);
    image.height = static_cast<UINT>(height);
    image.mips.emplace_back(pixels, pixels + static_cast<size_t>(width) * height * 4);
    stbi_image_free(pixels);
    // The full chain, as D3DX's loader makes by default.
    UINT w = image.width, h = image.height;
    while (w > 1 || h > 1)
    {
      // HalfSize needs the size of the level it reads, so w and h are halved only afterwards. Its
      // result is complete before push_back can move the vectors.
      image.mips.push_back(HalfSize(image.mips.back(), w, h));
      w = std::max(1u, w / 2);
      h = std::max(1u, h / 2);
    }
    return true;
  }

  // Reads the whole file first. An empty one reaches DecodeTexture with size 0, where the length
  // test keeps the magic from being read.
  bool LoadTextureFile(const std::string& path, TextureImage& image, std::string& reason)
  {
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
      reason = "the file could not be opened";
      return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodeTexture(bytes.data(), bytes.size(), image, reason);
  }

  HRESULT D3DX11CreateShaderResourceViewFromFileA(ID3D11Device* device, const char* path, const void*, void*,
                                                  ID3D11ShaderResourceView** view, HRESULT* result)
  {
    // Every exit after this goes through here, so the returned code and the optional result agree.
    auto finish = [&](HRESULT hr) {
      if (result)
        *result = hr;
      return hr;
    };
    *view = nullptr;
    TextureImage image;
    std::string reason;
    if (!device || !path)
      return finish(E_INVALIDARG);
    if (!LoadTextureFile(path, image, reason))
    {
      SetLastError(std::string(path) + ": " + reason);
      return finish(E_FAIL);
    }
    D3D11_TEXTURE2D_DESC desc{};
    desc.Width = image.width;
    desc.Height = image.height;
    desc.MipLevels = static_cast<UINT>(image.mips.size());
    desc.ArraySize = 1;
    desc.Format = image.format;
    desc.SampleDesc = {1, 0};
    desc.Usage = D3D11_USAGE_IMMUTABLE;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    std::vector<D3D11_SUBRESOURCE_DATA> data;
    UINT w = image.width;
    for (const auto& level : image.mips)
    {
      // Pitch is the bytes in one row of blocks or of texels: a block-compressed level 10 texels
      // wide has 3 blocks to a row.
      const UINT pitch = IsBlockCompressed(image.format) ? std::max(1u, (w + 3) / 4) * FormatBytes(image.format)
                                                         : w * FormatBytes(image.format);
      // Only the pointer is stored, so image must stay alive and unchanged until the texture has
      // been created.
      data.push_back({level.data(), pitch, 0});
      w = std::max(1u, w / 2);
    }
    ID3D11Texture2D* texture = nullptr;
    HRESULT hr = device->CreateTexture2D(&desc, data.data(), &texture);
    if (FAILED(hr))
      return finish(hr);
    D3D11_SHADER_RESOURCE_VIEW_DESC viewDesc{};
    viewDesc.Format = image.format;
    viewDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    viewDesc.Texture2D = {0, desc.MipLevels};
    hr = device->CreateShaderResourceView(texture, &viewDesc, view);
    // Drops the local reference whether or not the view was made; under Direct3D's rules a view
    // holds its own reference to the texture.
    texture->Release();
    return finish(hr);
  }
}
