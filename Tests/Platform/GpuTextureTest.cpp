// Texture files on the GL back-end: a DXT5 DDS with its mips sampled level by level, and a PNG
// whose top row samples at v = 0, as in Direct3D.
#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "GpuTestSupport.h"
#include "Platform/Gpu/TextureFile.h"

namespace
{
  using namespace GpuTest;

  // Writes the least significant byte first, the order a DDS file uses, whatever the host's own
  // byte order. 0x20534444 comes out as 44 44 53 20, which reads "DDS ".
  void Put32(std::vector<uint8_t>& out, uint32_t value)
  {
    for (int i = 0; i < 4; ++i)
      out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }

  // A DDS file of DXT5 blocks, one solid 5:6:5 colour per level, alpha 255.
  std::vector<uint8_t> Dxt5File(uint32_t width, uint32_t height, const std::vector<uint16_t>& levelColours)
  {
    // The magic word and the header take 4 + 124 = 128 bytes, and the blocks of level 0 follow at
    // once. Fields stand at fixed offsets, so adding or dropping a Put32 here shifts the bytes
    // that the broken-file test patches by index.
    std::vector<uint8_t> file;
    Put32(file, 0x20534444);  // "DDS "
    Put32(file, 124);
    Put32(file, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000);
    Put32(file, height);
    Put32(file, width);
    // Bytes in level 0: sides are rounded up to whole 4x4 blocks of 16 bytes. An 8x8 image gives 2
    // * 2 * 16 = 64.
    Put32(file, ((width + 3) / 4) * ((height + 3) / 4) * 16);
    Put32(file, 0);
    Put32(file, static_cast<uint32_t>(levelColours.size()));
    for (int i = 0; i < 11; ++i)
      Put32(file, 0);
    Put32(file, 32);
    Put32(file, 0x4);
    Put32(file, 0x35545844);  // "DXT5"
    for (int i = 0; i < 5; ++i)
      Put32(file, 0);
    Put32(file, 0x1000 | 0x400000 | 0x8);
    for (int i = 0; i < 4; ++i)
      Put32(file, 0);
    uint32_t w = width, h = height;
    for (uint16_t colour : levelColours)
    {
      // A level smaller than 4x4 still fills one whole block. For 8x8 with four levels the counts
      // are 4, 1, 1 and 1, so the pixel data is 7 * 16 = 112 bytes.
      const uint32_t blocks = ((w + 3) / 4) * ((h + 3) / 4);
      for (uint32_t b = 0; b < blocks; ++b)
      {
        // Both alpha end points are 255 and the index bits are zero, so each texel takes the first
        // end point and is opaque.
        const uint8_t alphaBlock[8] = {255, 255, 0, 0, 0, 0, 0, 0};
        file.insert(file.end(), alphaBlock, alphaBlock + 8);
        // The first colour end point goes in low byte first, then a second end point of 0 that no
        // index selects.
        file.push_back(static_cast<uint8_t>(colour));
        file.push_back(static_cast<uint8_t>(colour >> 8));
        file.push_back(0);
        file.push_back(0);
        Put32(file, 0);  // every texel takes colour 0
      }
      // Sides halve down to 1 and stay there, as in a Direct3D mip chain: 8, 4, 2, 1.
      w = w > 1 ? w / 2 : 1;
      h = h > 1 ? h / 2 : 1;
    }
    return file;
  }

  // The process id keeps test runs going on at the same time from overwriting each other's files.
  // Within one process the names must differ.
  std::string TempPath(const std::string& name)
  {
    return "/tmp/gf_gpu_" + std::to_string(getpid()) + "_" + name;
  }

  // Draws one triangle that covers the target without a vertex buffer: ids 0, 1 and 2 give the
  // corners (0,0), (2,0) and (0,2), which land at (-1,1), (3,1) and (-1,-3). The pixel shader
  // ignores uv and samples at the place and level in the constant buffer, so the test picks the
  // texel and the target's size does not matter.
  const char* kSampleShader = R"(
Texture2D picture : register(t0);
SamplerState pointClamp : register(s0);
cbuffer SampleBuffer : register(b0) { float4 where; };
struct PixelIn { float4 position : SV_POSITION; float2 uv : TEXCOORD0; };
PixelIn FullVS(uint id : SV_VertexID)
{
  PixelIn output;
  float2 corner = float2((id << 1) & 2, id & 2);
  output.uv = corner;
  output.position = float4(corner * float2(2, -2) + float2(-1, 1), 0, 1);
  return output;
}
float4 SamplePS(PixelIn input) : SV_TARGET { return picture.SampleLevel(pointClamp, where.xy, where.z); }
)";

  // Keeps the shaders, sampler, constant buffer and target from the first sample until TearDown,
  // so sampling several levels in one test compiles the shaders once.
  class GpuTextureTest : public GlDeviceTest
  {
  protected:
    // The colour the shader samples at (u, v) on the given level, drawn into a 1x1 target.
    std::vector<uint8_t> SampleAt(ID3D11ShaderResourceView* view, float u, float v, float level)
    {
      // m_vs doubles as the sign that the shared objects exist. Later calls just rewrite the
      // constants and draw again.
      if (!m_vs)
      {
        Compile(kSampleShader, "FullVS", "SamplePS", &m_vs, &m_ps);
        // Point filtering on min, mag and mip returns one texel of one level unblended, which lets
        // the tests compare exact bytes. The level range from 0 to the largest float leaves the
        // requested level unclamped by the sampler.
        D3D11_SAMPLER_DESC point{D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_CLAMP,
                                 D3D11_TEXTURE_ADDRESS_CLAMP, D3D11_TEXTURE_ADDRESS_CLAMP, 0, 16,
                                 D3D11_COMPARISON_ALWAYS, {0, 0, 0, 0}, 0, D3D11_FLOAT32_MAX};
        m_device->CreateSamplerState(&point, &m_sampler);
        // 16 bytes hold the shader's one float4. Dynamic usage is what allows the write-discard
        // map below.
        m_constants = MakeBuffer(D3D11_BIND_CONSTANT_BUFFER, D3D11_USAGE_DYNAMIC, nullptr, 16);
        MakeTarget(m_target, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM);
      }
      const float where[4] = {u, v, level, 0};
      D3D11_MAPPED_SUBRESOURCE mapped;
      // Discard gives up the old contents, so the whole buffer has to be written; the four floats
      // fill its 16 bytes.
      m_context->Map(m_constants, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped);
      std::memcpy(mapped.pData, where, sizeof(where));
      m_context->Unmap(m_constants, 0);
      m_context->OMSetRenderTargets(1, &m_target.view, nullptr);
      Viewport(1, 1);
      m_context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
      m_context->VSSetShader(m_vs, nullptr, 0);
      m_context->PSSetShader(m_ps, nullptr, 0);
      m_context->PSSetConstantBuffers(0, 1, &m_constants);
      m_context->PSSetShaderResources(0, 1, &view);
      m_context->PSSetSamplers(0, 1, &m_sampler);
      m_context->Draw(3, 0);
      return Read(m_target.texture);
    }

    void TearDown() override
    {
      // A test that stops before its first SampleAt leaves these pointers null, hence the checks.
      if (m_constants)
        m_constants->Release();
      if (m_sampler)
        m_sampler->Release();
      if (m_ps)
        m_ps->Release();
      if (m_vs)
        m_vs->Release();
      // Released by hand because the destructor of m_target runs after TearDown, when the base
      // class has already done its own clean-up.
      m_target.Release();
      GlDeviceTest::TearDown();
    }

    ID3D11VertexShader* m_vs = nullptr;
    ID3D11PixelShader* m_ps = nullptr;
    ID3D11SamplerState* m_sampler = nullptr;
    ID3D11Buffer* m_constants = nullptr;
    Target m_target;
  };

  // Gives each level its own colour, so a level read from the wrong offset or uploaded to the
  // wrong slot shows up as a wrong colour.
  TEST_F(GpuTextureTest, ADxt5DdsIsSampledLevelByLevel)
  {
    const std::string path = TempPath("levels.dds");
    // Every 5:6:5 channel here is either empty or full and expands to exactly 0 or 255, so no
    // rounding tolerance is needed.
    const std::vector<uint8_t> file = Dxt5File(8, 8, {0xF800, 0x07E0, 0x001F, 0xFFFF});  // red, green, blue, white
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    ID3D11ShaderResourceView* view = nullptr;
    HRESULT result = E_FAIL;
    ASSERT_EQ(S_OK, D3DX11CreateShaderResourceViewFromFileA(m_device, path.c_str(), nullptr, nullptr, &view, &result))
        << LastError();
    std::remove(path.c_str());
    EXPECT_EQ(S_OK, result);
    D3D11_SHADER_RESOURCE_VIEW_DESC desc;
    view->GetDesc(&desc);
    EXPECT_EQ(DXGI_FORMAT_BC3_UNORM, desc.Format);
    EXPECT_EQ(4u, desc.Texture2D.MipLevels);

    const uint8_t expected[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int level = 0; level < 4; ++level)
    {
      const std::vector<uint8_t> pixel = SampleAt(view, 0.5f, 0.5f, static_cast<float>(level));
      for (int c = 0; c < 3; ++c)
        EXPECT_EQ(expected[level][c], pixel[c]) << "level " << level << " channel " << c;
      EXPECT_EQ(255, pixel[3]);
    }
    view->Release();
  }

  TEST_F(GpuTextureTest, APngsTopRowSamplesAtVZero)
  {
    const std::string path = TempPath("rows.png");
    std::vector<uint8_t> rgba(4 * 4 * 4, 0);
    for (int x = 0; x < 4; ++x)
    {
      // Rows are stored top first with four bytes a pixel, so a byte's index is (y * 4 + x) * 4 +
      // channel. The blue of the bottom left pixel is (3 * 4 + 0) * 4 + 2 = 50.
      rgba[(0 * 4 + x) * 4 + 0] = 255;  // top row red
      rgba[(3 * 4 + x) * 4 + 2] = 255;  // bottom row blue
      for (int y = 0; y < 4; ++y)
        rgba[(y * 4 + x) * 4 + 3] = 255;
    }
    ASSERT_TRUE(WritePng(path, 4, 4, rgba));
    ID3D11ShaderResourceView* view = nullptr;
    ASSERT_EQ(S_OK, D3DX11CreateShaderResourceViewFromFileA(m_device, path.c_str(), nullptr, nullptr, &view, nullptr));
    std::remove(path.c_str());
    D3D11_SHADER_RESOURCE_VIEW_DESC desc;
    view->GetDesc(&desc);
    // The PNG holds one image, so the loader has to make the rest of the chain: 4x4, 2x2 and 1x1.
    EXPECT_EQ(3u, desc.Texture2D.MipLevels) << "a full chain, as D3DX makes by default";
    // With four rows, v = 0.05 falls at 0.2 in row 0 and v = 0.95 at 3.8 in row 3, well inside the
    // outer rows.
    const std::vector<uint8_t> top = SampleAt(view, 0.5f, 0.05f, 0);
    const std::vector<uint8_t> bottom = SampleAt(view, 0.5f, 0.95f, 0);
    EXPECT_EQ(255, top[0]);
    EXPECT_EQ(0, top[2]);
    EXPECT_EQ(0, bottom[0]);
    EXPECT_EQ(255, bottom[2]);
    view->Release();
  }

  // Needs no device, since DecodeTexture works on bytes in memory. Each case damages a copy of one
  // good file in a single place, so the reason it gives can be tied to that damage.
  TEST(TextureFileTest, BrokenFilesAreRefusedWithTheirReason)
  {
    // Two levels of 64 and 16 bytes after the 128 header bytes make 208 in all.
    std::vector<uint8_t> dds = Dxt5File(8, 8, {0xF800, 0x07E0});
    struct Case
    {
      const char* what;
      std::vector<uint8_t> bytes;
      const char* reason;
    };
    std::vector<uint8_t> cut = dds;
    // Leaves the full header and 8 bytes of pixels, half a block, where level 0 needs 64.
    cut.resize(4 + 124 + 8);
    std::vector<uint8_t> huge = dds;
    // The width stands at offset 16, low byte first. 08 00 00 00 becomes FF FF FF 00, or 16777215.
    huge[16] = 0xFF, huge[17] = 0xFF, huge[18] = 0xFF;  // width far beyond 16384
    std::vector<uint8_t> unknownFourCc = dds;
    // Offset 84 is the first letter of the format code, so "DXT5" turns into "QXT5".
    unknownFourCc[84] = 'Q';
    std::vector<uint8_t> badHeader = dds;
    // Offset 4 holds the header's own size, 124 in a good file.
    badHeader[4] = 12;
    const std::vector<Case> cases = {
        {"empty", {}, "could not be decoded"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "could not be decoded"},
        {"cut inside the first level", cut, "ends before its first level"},
        {"huge", huge, "is not supported"},
        {"unknown format", unknownFourCc, "not one we read"},
        {"wrong header size", badHeader, "wrong size"},
    };
    for (const Case& c : cases)
    {
      TextureImage image;
      std::string reason;
      EXPECT_FALSE(DecodeTexture(c.bytes.data(), c.bytes.size(), image, reason)) << c.what;
      EXPECT_NE(std::string::npos, reason.find(c.reason)) << c.what << ": " << reason;
    }
    // A chain cut short keeps the whole levels.
    std::vector<uint8_t> shortChain = dds;
    // 204 bytes remain, which is level 0 whole and 12 of the 16 bytes of level 1. The incomplete
    // level is dropped and the image still loads.
    shortChain.resize(shortChain.size() - 4);
    TextureImage image;
    std::string reason;
    ASSERT_TRUE(DecodeTexture(shortChain.data(), shortChain.size(), image, reason)) << reason;
    EXPECT_EQ(1u, image.mips.size());
  }
}
