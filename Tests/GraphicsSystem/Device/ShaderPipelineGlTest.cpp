// The engine's own path on GL with real pixels: a shader loaded by handle, values set by name into
// both constant buffers, a static GPU buffer, targets from the DeviceContext, and a draw.
#include <cstring>

#include "Device/DeviceTestSupport.h"

#include "GraphicsSystem/Device/GpuBuffer.h"
#include "GraphicsSystem/Device/ShaderHandle.h"
#include "GraphicsSystem/Device/ShaderResource.h"

namespace
{
  using namespace GraphicsTest;

  class ShaderPipelineGlTest : public DeviceFixture
  {
  };

  TEST_F(ShaderPipelineGlTest, BothStagesReadTheBuffersTheHandleFilledByName)
  {
    StartGraphics(16, 16, Gpu::BackEnd::OpenGl);
    DeviceContext* context = m_graphics->GetDeviceContext();
    ShaderHandle shader;
    shader.Load(HashString("Basic.hlsl"), HashString("BasicVS"), HashString("BasicPS"));
    ASSERT_NE(nullptr, shader.GetResource());
    ASSERT_TRUE(shader.GetResource()->IsValid());

    RenderTarget target;
    context->CreateRenderTarget(&target, 0x80, 16, 16, 0, 0, 0, 1, 1);
    RenderTarget* targets[1] = {&target};
    context->ClearRenderTargets(targets, 1);
    context->SetRenderTargets(targets, 1, nullptr);
    context->SetViewport(0);

    // One triangle over the whole screen, clockwise as seen.
    Vertex vertices[3] = {};
    const float corners[3][2] = {{-1, -1}, {-1, 3}, {3, -1}};
    for (int i = 0; i < 3; ++i)
    {
      vertices[i].position[0] = corners[i][0];
      vertices[i].position[1] = corners[i][1];
      vertices[i].position[2] = 0.5f;
    }
    GpuBuffer buffer;
    buffer.Init(sizeof(vertices), 0x2200);
    buffer.Upload(vertices);

    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float colour[3] = {0.5f, 0.25f, 0.0f};
    const float gain = 2.0f;
    const float ambient[4] = {0.0f, 0.0f, 0.5f, 0.0f};
    shader.Bind();
    shader.SetVariable(HashString("viewProjection"), &identity);
    shader.SetVariable(HashString("world"), &identity);
    shader.SetVariable(HashString("colour"), colour, sizeof(colour));
    shader.SetVariable(HashString("gain"), &gain);
    shader.SetVariable(HashString("ambient"), &ambient);
    shader.SetConstantBuffer(HashString("PerFrameBuffer"));
    shader.SetConstantBuffer(HashString("PerObjectBuffer"));

    Gpu::ID3D11DeviceContext* immediate = context->GetImmediateContext();
    const unsigned stride = sizeof(Vertex), offset = 0;
    immediate->IASetPrimitiveTopology(Gpu::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    immediate->IASetVertexBuffers(0, 1, buffer.GetBufferSlot(), &stride, &offset);
    immediate->Draw(3, 0);

    std::vector<uint8_t> pixels;
    ASSERT_TRUE(context->GetDevice()->ReadTexture(target.texture, 0, pixels));
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
      ASSERT_EQ(255, pixels[i + 0]) << "colour x gain, from the pixel stage's read of PerObjectBuffer";
      ASSERT_NEAR(128, pixels[i + 1], 1);
      ASSERT_NEAR(128, pixels[i + 2], 1) << "ambient, from PerFrameBuffer";
      ASSERT_EQ(255, pixels[i + 3]);
    }

    // The vertex stage reads its matrices from the same buffers: a world that moves everything
    // off screen leaves the cleared target.
    float away[16];
    std::memcpy(away, identity, sizeof(away));
    away[3] = 10.0f;  // x translation in the transposed (shader) layout
    shader.SetVariable(HashString("world"), &away);
    shader.SetConstantBuffer(HashString("PerObjectBuffer"));
    context->ClearRenderTargets(targets, 1);
    immediate->Draw(3, 0);
    ASSERT_TRUE(context->GetDevice()->ReadTexture(target.texture, 0, pixels));
    EXPECT_EQ(0, pixels[0]);
    EXPECT_EQ(0, pixels[2]);
    ReleaseRenderTarget(target);
  }
}
