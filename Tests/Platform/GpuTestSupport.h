#pragma once
// Shared by the GPU layer's tests: one EGL device per test, shaders compiled from text, small
// targets and their pixels read back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Gpu/Gpu.h"
#include "Platform/Gpu/GpuGl.h"
#include "Platform/Gpu/ShaderCompiler.h"

namespace GpuTest
{
  using namespace Gpu;

  // A render target with its views.
  struct Target
  {
    ID3D11Texture2D* texture = nullptr;
    ID3D11RenderTargetView* view = nullptr;
    ID3D11ShaderResourceView* input = nullptr;
    ~Target() { Release(); }
    void Release();
  };

  class GlDeviceTest : public ::testing::Test
  {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Compiles both stages of the text; fails the test with the compiler's words when it cannot.
    void Compile(const std::string& hlsl, const std::string& vsEntry, const std::string& psEntry,
                 ID3D11VertexShader** vs, ID3D11PixelShader** ps, ID3D10Blob** vsCode = nullptr);
    void MakeTarget(Target& target, UINT width, UINT height, DXGI_FORMAT format, UINT mips = 1, UINT misc = 0);
    ID3D11Buffer* MakeBuffer(UINT bind, D3D11_USAGE usage, const void* data, UINT bytes);
    void Viewport(float width, float height);
    // Pixel (x, y) of level 0 as four channels of the format's type.
    std::vector<uint8_t> Read(ID3D11Texture2D* texture, UINT mip = 0);

    ID3D11Device* m_device = nullptr;
    ID3D11DeviceContext* m_context = nullptr;
  };

  template <typename T>
  T At(const std::vector<uint8_t>& bytes, size_t index)
  {
    T value;
    std::memcpy(&value, bytes.data() + index * sizeof(T), sizeof(T));
    return value;
  }
}
