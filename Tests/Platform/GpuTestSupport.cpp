/*
 * Supplies the device, shaders, targets and buffers that the GPU tests share. Each test gets a
 * fresh device on the OpenGL back end, and the list of GL debug errors, shared by the process, is
 * emptied before the test and must still be empty after the device is released. The helpers report
 * failures through GoogleTest, and what they create belongs to the caller, who releases it.
 */
#include "GpuTestSupport.h"

#include <cstring>

namespace GpuTest
{
  // Copes with a target that was only partly made, and the nulls at the end make a second call
  // harmless.
  void Target::Release()
  {
    if (input)
      input->Release();
    if (view)
      view->Release();
    if (texture)
      texture->Release();
    input = nullptr;
    view = nullptr;
    texture = nullptr;
  }

  void GlDeviceTest::SetUp()
  {
    // Chosen before the device is created, since creation depends on it.
    SetBackEnd(BackEnd::OpenGl);
    GlDebugErrors().clear();
    const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_0};
    D3D_FEATURE_LEVEL level;
    ASSERT_EQ(S_OK, D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, levels, 1, D3D11_SDK_VERSION,
                                      &m_device, &level, &m_context))
        << LastError();
  }

  void GlDeviceTest::TearDown()
  {
    // Null if SetUp failed, because TearDown runs even then.
    if (m_context)
      m_context->Release();
    if (m_device)
      m_device->Release();
    // The streamed text is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(GlDebugErrors().empty()) << GlDebugErrors().front();
  }

  void GlDeviceTest::Compile(const std::string& hlsl, const std::string& vsEntry, const std::string& psEntry,
                             ID3D11VertexShader** vs, ID3D11PixelShader** ps, ID3D10Blob** vsCode)
  {
    ID3D10Blob* code = nullptr;
    ID3D10Blob* errors = nullptr;
    ASSERT_EQ(S_OK, CompileHlsl(hlsl, "test.hlsl", vsEntry, "vs_4_0", &code, &errors))
        << static_cast<const char*>(errors->GetBufferPointer());
    ASSERT_EQ(S_OK, m_device->CreateVertexShader(code->GetBufferPointer(), code->GetBufferSize(), nullptr, vs))
        << LastError();
    // Either the caller takes over the blob and must release it, or it is released here; code is
    // reused for the pixel shader below.
    if (vsCode)
      *vsCode = code;
    else
      code->Release();
    ASSERT_EQ(S_OK, CompileHlsl(hlsl, "test.hlsl", psEntry, "ps_4_0", &code, &errors))
        << static_cast<const char*>(errors->GetBufferPointer());
    ASSERT_EQ(S_OK, m_device->CreatePixelShader(code->GetBufferPointer(), code->GetBufferSize(), nullptr, ps))
        << LastError();
    code->Release();
  }

  void GlDeviceTest::MakeTarget(Target& target, UINT width, UINT height, DXGI_FORMAT format, UINT mips, UINT misc)
  {
    // One array slice and one sample per texel, bound both as a render target and as a shader
    // input so that a later pass can read it.
    D3D11_TEXTURE2D_DESC desc{width, height, mips, 1, format, {1, 0}, D3D11_USAGE_DEFAULT,
                              D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE, 0, misc};
    ASSERT_EQ(S_OK, m_device->CreateTexture2D(&desc, nullptr, &target.texture)) << LastError();
    ASSERT_EQ(S_OK, m_device->CreateRenderTargetView(target.texture, nullptr, &target.view)) << LastError();
    ASSERT_EQ(S_OK, m_device->CreateShaderResourceView(target.texture, nullptr, &target.input)) << LastError();
  }

  ID3D11Buffer* GlDeviceTest::MakeBuffer(UINT bind, D3D11_USAGE usage, const void* data, UINT bytes)
  {
    D3D11_BUFFER_DESC desc{bytes, usage, bind, usage == D3D11_USAGE_DYNAMIC ? D3D11_CPU_ACCESS_WRITE : 0u, 0, 0};
    // The two pitches have no meaning for a buffer and stay zero.
    D3D11_SUBRESOURCE_DATA init{data, 0, 0};
    ID3D11Buffer* buffer = nullptr;
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
    // Null data creates the buffer without initial contents, which an immutable buffer does not
    // allow.
    EXPECT_EQ(S_OK, m_device->CreateBuffer(&desc, data ? &init : nullptr, &buffer)) << LastError();
    return buffer;
  }

  void GlDeviceTest::Viewport(float width, float height)
  {
    const D3D11_VIEWPORT viewport{0, 0, width, height, 0, 1};
    m_context->RSSetViewports(1, &viewport);
  }

  std::vector<uint8_t> GlDeviceTest::Read(ID3D11Texture2D* texture, UINT mip)
  {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(m_device->ReadTexture(texture, mip, bytes));
    return bytes;
  }
}
