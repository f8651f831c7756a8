// The GL back-end on EGL with real pixels: clears, a triangle through a constant buffer placed as
// Direct3D places it, float targets read back exactly.
#include <cmath>
#include <cstring>

#include "GpuTestSupport.h"

namespace
{
  using namespace GpuTest;

  class GpuGlTest : public GlDeviceTest
  {
  };

  TEST_F(GpuGlTest, AClearColourReadsBack)
  {
    Target target;
    MakeTarget(target, 4, 4, DXGI_FORMAT_R8G8B8A8_UNORM);
    const float colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    m_context->ClearRenderTargetView(target.view, colour);
    const std::vector<uint8_t> pixels = Read(target.texture);
    // 4 × 4 texels of 4 bytes each.
    ASSERT_EQ(64u, pixels.size());
    for (size_t i = 0; i < 16; ++i)
    {
      EXPECT_EQ(255, pixels[i * 4 + 0]);
      // 0.5 · 255 is 127.5, which may be rounded either way.
      EXPECT_NEAR(128, pixels[i * 4 + 1], 1);
      EXPECT_EQ(0, pixels[i * 4 + 2]);
      EXPECT_EQ(255, pixels[i * 4 + 3]);
    }
  }
}

namespace
{
  using namespace GpuTest;

  // A world matrix in Direct3D's row-vector order, translating by (dx, dy); transposed before it
  // reaches the shader, as the engine writes every matrix.
  void TransposedTranslation(float dx, float dy, float out[16])
  {
    // The translation stands in the fourth row here; after the transposing loop dx is out[3] and
    // dy is out[7]. HLSL packs constant-buffer matrices by columns unless told otherwise, so the
    // shader gets back the row-vector matrix that mul(v, world) needs.
    const float rowVector[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, dx, dy, 0, 1};
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        out[r * 4 + c] = rowVector[c * 4 + r];
  }

  // The buffer is 64 bytes of matrix followed by 16 of tint, so the tint starts at float 16 and
  // the whole takes 80 bytes. The test's data array has to keep this layout.
  const char* kTriangleShader = R"(
cbuffer PerObjectBuffer : register(b0)
{
  float4x4 world;
  float4 tint;
};
struct VertexIn { float3 position : POSITION; };
struct PixelIn { float4 position : SV_POSITION; float4 colour : COLOR0; };
PixelIn TriangleVS(VertexIn input)
{
  PixelIn output;
  output.position = mul(float4(input.position, 1.0), world);
  output.colour = tint;
  return output;
}
float4 TrianglePS(PixelIn input) : SV_TARGET { return input.colour; }
)";

  TEST_F(GpuGlTest, ATriangleThroughAConstantBufferLandsWhereDirect3DPutsIt)
  {
    ID3D11VertexShader* vs = nullptr;
    ID3D11PixelShader* ps = nullptr;
    ID3D10Blob* vsCode = nullptr;
    Compile(kTriangleShader, "TriangleVS", "TrianglePS", &vs, &ps, &vsCode);
    // An ASSERT inside Compile returns only from Compile, so the test has to check for itself that
    // both shaders exist.
    ASSERT_TRUE(vs && ps);
    const D3D11_INPUT_ELEMENT_DESC element{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0};
    ID3D11InputLayout* layout = nullptr;
    // Direct3D matches the layout against the input signature in the vertex shader's byte code,
    // which is why that blob was kept until now.
    ASSERT_EQ(S_OK, m_device->CreateInputLayout(&element, 1, vsCode->GetBufferPointer(), vsCode->GetBufferSize(), &layout));
    vsCode->Release();

    // Top-left quarter of clip space, clockwise on screen (Direct3D's front face).
    const float vertices[9] = {-1, 1, 0.5f, 0, 1, 0.5f, -1, 0, 0.5f};
    ID3D11Buffer* vertexBuffer = MakeBuffer(D3D11_BIND_VERTEX_BUFFER, D3D11_USAGE_IMMUTABLE, vertices, sizeof(vertices));
    ID3D11Buffer* constants = MakeBuffer(D3D11_BIND_CONSTANT_BUFFER, D3D11_USAGE_DYNAMIC, nullptr, 80);
    float data[20];
    TransposedTranslation(1.0f, 0.0f, data);  // moves it to the top-right quarter
    const float tint[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    std::memcpy(data + 16, tint, sizeof(tint));
    D3D11_MAPPED_SUBRESOURCE mapped;
    // Discarding leaves the old contents undefined, so the whole buffer is written, not just the
    // part that matters.
    ASSERT_EQ(S_OK, m_context->Map(constants, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped));
    std::memcpy(mapped.pData, data, sizeof(data));
    m_context->Unmap(constants, 0);

    Target target;
    MakeTarget(target, 16, 16, DXGI_FORMAT_R8G8B8A8_UNORM);
    const float black[4] = {0, 0, 0, 1};
    m_context->ClearRenderTargetView(target.view, black);
    m_context->OMSetRenderTargets(1, &target.view, nullptr);
    Viewport(16, 16);
    m_context->IASetInputLayout(layout);
    m_context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    const UINT stride = 12, offset = 0;
    m_context->IASetVertexBuffers(0, 1, &vertexBuffer, &stride, &offset);
    m_context->VSSetShader(vs, nullptr, 0);
    m_context->PSSetShader(ps, nullptr, 0);
    m_context->VSSetConstantBuffers(0, 1, &constants);
    m_context->PSSetConstantBuffers(0, 1, &constants);
    m_context->Draw(3, 0);

    const std::vector<uint8_t> pixels = Read(target.texture);
    // Picks the green byte, with y = 0 as the top row. The moved triangle has its corners at
    // pixels (8, 0), (16, 0) and (8, 8), so (9, 1) is inside and (14, 6) lies past the diagonal.
    // An image flipped top to bottom would light (9, 12).
    auto green = [&](int x, int y) { return pixels[(y * 16 + x) * 4 + 1]; };
    EXPECT_EQ(255, green(9, 1)) << "top-right quarter, inside the moved triangle";
    EXPECT_EQ(0, green(1, 1)) << "top-left quarter, where it started";
    EXPECT_EQ(0, green(14, 6)) << "outside its diagonal";
    EXPECT_EQ(0, green(9, 12)) << "bottom half";

    // Counter-clockwise on screen is a back face and culled by default.
    const float reversed[9] = {-1, 1, 0.5f, -1, 0, 0.5f, 0, 1, 0.5f};
    ID3D11Buffer* backFacing = MakeBuffer(D3D11_BIND_VERTEX_BUFFER, D3D11_USAGE_IMMUTABLE, reversed, sizeof(reversed));
    // Without this clear the green of the first draw would still be there. The same constants stay
    // bound, so the triangle would cover the same pixels if it were not culled.
    m_context->ClearRenderTargetView(target.view, black);
    m_context->IASetVertexBuffers(0, 1, &backFacing, &stride, &offset);
    m_context->Draw(3, 0);
    EXPECT_EQ(0, Read(target.texture)[(1 * 16 + 9) * 4 + 1]);

    backFacing->Release();
    constants->Release();
    vertexBuffer->Release();
    layout->Release();
    ps->Release();
    vs->Release();
  }

  // Decodes a finite 16-bit float: 1 sign bit, 5 exponent bits, 10 mantissa bits. Exponent 0 means
  // no implied leading bit. Otherwise 0x400 is added: 0xC300 has sign 1, exponent 16 and mantissa
  // 768, so it is -(1024 + 768) · 2^(16 - 25) = -3.5.
  float HalfToFloat(uint16_t half)
  {
    const uint32_t sign = (half >> 15) & 1u, exponent = (half >> 10) & 0x1Fu, mantissa = half & 0x3FFu;
    float value = exponent == 0 ? std::ldexp(static_cast<float>(mantissa), -24)
                                : std::ldexp(static_cast<float>(mantissa | 0x400u), static_cast<int>(exponent) - 25);
    return sign ? -value : value;
  }

  // Vertex ids 0, 1 and 2 give the corners (0, 0), (2, 0) and (0, 2), and so the positions (-1,
  // 1), (3, 1) and (-1, -3). That one clockwise triangle covers the whole target without a vertex
  // buffer.
  const char* kFullScreenShader = R"(
struct PixelIn { float4 position : SV_POSITION; float2 uv : TEXCOORD0; };
PixelIn FullVS(uint id : SV_VertexID)
{
  PixelIn output;
  float2 corner = float2((id << 1) & 2, id & 2);
  output.uv = corner;
  output.position = float4(corner * float2(2, -2) + float2(-1, 1), 0, 1);
  return output;
}
float4 ValuesPS(PixelIn input) : SV_TARGET { return float4(-3.5, 0.25, 1024.0, 1.0 / 3.0); }
)";

  TEST_F(GpuGlTest, FloatTargetsReadBackExactly)
  {
    ID3D11VertexShader* vs = nullptr;
    ID3D11PixelShader* ps = nullptr;
    Compile(kFullScreenShader, "FullVS", "ValuesPS", &vs, &ps);
    ASSERT_TRUE(vs && ps);
    Target half, single;
    MakeTarget(half, 4, 4, DXGI_FORMAT_R16G16B16A16_FLOAT);
    MakeTarget(single, 4, 4, DXGI_FORMAT_R32_FLOAT);
    Viewport(4, 4);
    m_context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    m_context->VSSetShader(vs, nullptr, 0);
    m_context->PSSetShader(ps, nullptr, 0);
    // No clear is needed, since the triangle writes every texel of both targets.
    for (Target* target : {&half, &single})
    {
      m_context->OMSetRenderTargets(1, &target->view, nullptr);
      m_context->Draw(3, 0);
    }
    const std::vector<uint8_t> halves = Read(half.texture);
    const std::vector<uint8_t> singles = Read(single.texture);
    for (size_t texel = 0; texel < 16; ++texel)
    {
      EXPECT_EQ(-3.5f, HalfToFloat(At<uint16_t>(halves, texel * 4 + 0)));
      EXPECT_EQ(0.25f, HalfToFloat(At<uint16_t>(halves, texel * 4 + 1)));
      EXPECT_EQ(1024.0f, HalfToFloat(At<uint16_t>(halves, texel * 4 + 2)));
      // A third has no exact half value. Halves between 0.25 and 0.5 are 1/4096 apart, so this
      // allows two steps.
      EXPECT_NEAR(1.0f / 3.0f, HalfToFloat(At<uint16_t>(halves, texel * 4 + 3)), 1.0f / 2048.0f);
      // This format keeps the red channel only, so there is one float per texel and no factor of
      // 4.
      EXPECT_EQ(-3.5f, At<float>(singles, texel));
    }
    ps->Release();
    vs->Release();
  }
}
