// The DeviceContext on the recording back-end: formats from flags, buffer descriptions, targets,
// bindings and the input layout it derives from a vertex shader.
#include <cstring>

#include "GraphicsTestSupport.h"

#include "GraphicsSystem/Device/RenderTargetManager.h"
#include "GraphicsSystem/Device/ShaderHandle.h"
#include "GraphicsSystem/Device/ShaderResource.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"

namespace
{
  using namespace GraphicsTest;

  class DeviceContextTest : public GraphicsFixture
  {
  protected:
    // The tests of this fixture call StartGraphics before they use this, since the context comes
    // from the graphics system that it starts.
    DeviceContext* Context() { return m_graphics->GetDeviceContext(); }
  };

  TEST(TargetFormatTest, TheFirstFormatFlagInItsOrderWins)
  {
    // The order of precedence is not that of the bit values: 0x90 holds both 0x10 and 0x80, and
    // 0x80 wins, while 0x8 wins over 0x10. Between the others 0x20 comes before 0x40, and 0x40
    // before 0x80. The bit 0x100 names no format: alone it gives UNKNOWN, and in 0x120 the 0x20
    // decides.
    const std::pair<unsigned, Gpu::DXGI_FORMAT> cases[] = {
        {0x8, Gpu::DXGI_FORMAT_R32G32B32A32_FLOAT},  {0x10, Gpu::DXGI_FORMAT_R16G16B16A16_FLOAT},
        {0x20, Gpu::DXGI_FORMAT_R32_FLOAT},          {0x40, Gpu::DXGI_FORMAT_R32G32B32A32_UINT},
        {0x80, Gpu::DXGI_FORMAT_R8G8B8A8_UNORM},     {0x8 | 0x10, Gpu::DXGI_FORMAT_R32G32B32A32_FLOAT},
        {0x120, Gpu::DXGI_FORMAT_R32_FLOAT},         {0x90, Gpu::DXGI_FORMAT_R8G8B8A8_UNORM},
        {0x180, Gpu::DXGI_FORMAT_R8G8B8A8_UNORM},    {0x20 | 0x40 | 0x80, Gpu::DXGI_FORMAT_R32_FLOAT},
        {0x40 | 0x80, Gpu::DXGI_FORMAT_R32G32B32A32_UINT}, {0x100, Gpu::DXGI_FORMAT_UNKNOWN},
    };
    for (const auto& [flags, format] : cases)
      EXPECT_EQ(format, TargetFormatFromFlags(flags)) << std::hex << flags;
  }

  TEST(DescribeBufferTest, FlagsGiveUsageBindAndCpuAccess)
  {
    struct Case
    {
      unsigned flags;
      Gpu::D3D11_USAGE usage;
      unsigned bind, cpu, width;
    };
    // 0x200, 0x400 and 0x800 select a vertex, index or constant buffer; 0x1000, 0x2000 and 0x4000
    // select default, immutable or dynamic usage for the vertex buffers here. Without a usage bit
    // a vertex buffer is default, an index buffer immutable and a constant buffer dynamic. Without
    // a buffer kind even the width stays 0, whatever size was asked for.
    const Case cases[] = {
        {0x2200, Gpu::D3D11_USAGE_IMMUTABLE, Gpu::D3D11_BIND_VERTEX_BUFFER, 0, 96},
        {0x4200, Gpu::D3D11_USAGE_DYNAMIC, Gpu::D3D11_BIND_VERTEX_BUFFER, Gpu::D3D11_CPU_ACCESS_WRITE, 96},
        {0x1200, Gpu::D3D11_USAGE_DEFAULT, Gpu::D3D11_BIND_VERTEX_BUFFER, 0, 96},
        {0x200, Gpu::D3D11_USAGE_DEFAULT, Gpu::D3D11_BIND_VERTEX_BUFFER, 0, 96},
        {0x400, Gpu::D3D11_USAGE_IMMUTABLE, Gpu::D3D11_BIND_INDEX_BUFFER, 0, 96},
        {0x800, Gpu::D3D11_USAGE_DYNAMIC, Gpu::D3D11_BIND_CONSTANT_BUFFER, Gpu::D3D11_CPU_ACCESS_WRITE, 96},
        {0, Gpu::D3D11_USAGE_DEFAULT, 0, 0, 0},
        {0x8000, Gpu::D3D11_USAGE_DEFAULT, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
      // Called on the class without a context, which is why this test needs no fixture and no
      // device.
      const Gpu::D3D11_BUFFER_DESC desc = DeviceContext::DescribeBuffer(96, c.flags);
      EXPECT_EQ(c.usage, desc.Usage) << std::hex << c.flags;
      EXPECT_EQ(c.bind, desc.BindFlags) << std::hex << c.flags;
      EXPECT_EQ(c.cpu, desc.CPUAccessFlags) << std::hex << c.flags;
      EXPECT_EQ(c.width, desc.ByteWidth) << std::hex << c.flags;
      EXPECT_EQ(0u, desc.MiscFlags);
      EXPECT_EQ(0u, desc.StructureByteStride);
    }
  }

  TEST_F(DeviceContextTest, ATargetOf0x120WithTenMipsIsR32FloatGeneratingMipsOverTenLevels)
  {
    StartGraphics(64, 48);
    RenderTarget target;
    // The last argument asks for ten mip levels. A full chain for 1024 texels would have eleven,
    // down to 1 x 1, so this one ends at 2 x 2.
    Context()->CreateRenderTarget(&target, 0x120, 1024, 1024, 1, 0, 0, 0, 10);
    const Gpu::D3D11_TEXTURE2D_DESC desc = DescOf(target.texture);
    EXPECT_EQ(Gpu::DXGI_FORMAT_R32_FLOAT, desc.Format);
    EXPECT_EQ(10u, desc.MipLevels);
    EXPECT_EQ(Gpu::D3D11_RESOURCE_MISC_GENERATE_MIPS, desc.MiscFlags);
    // Direct3D 11 generates mips only for a texture that can be bound both as a render target and
    // as a shader resource, so both flags have to be present with the misc flag.
    EXPECT_EQ(Gpu::D3D11_BIND_RENDER_TARGET | Gpu::D3D11_BIND_SHADER_RESOURCE, desc.BindFlags);
    Gpu::D3D11_SHADER_RESOURCE_VIEW_DESC view;
    target.shaderView->GetDesc(&view);
    EXPECT_EQ(Gpu::DXGI_FORMAT_R32_FLOAT, view.Format);
    EXPECT_EQ(0u, view.Texture2D.MostDetailedMip);
    // The view must span all ten levels from level 0, or shaders could not sample the smaller
    // ones.
    EXPECT_EQ(10u, view.Texture2D.MipLevels);
    EXPECT_EQ(1.0f, target.clearColour[0]);
    // The journal is emptied first, so that the count covers only the call that follows.
    Gpu::RecordingJournal().clear();
    Context()->GenerateMips(&target);
    EXPECT_EQ(1u, JournalCount("GenerateMips"));
    // This target was created by the test itself, not fetched from the RenderTargetManager, so the
    // test has to release it.
    ReleaseRenderTarget(target);
  }

  TEST_F(DeviceContextTest, SetRenderTargetsWithACountOfZeroBindsOnlyTheDepthView)
  {
    StartGraphics(64, 48);
    RenderTarget* normals = RenderTargetManager::GetTarget(HashString("normalspec"));
    RenderTarget* lighting = RenderTargetManager::GetTarget(HashString("lighting"));
    DepthTarget* depth = RenderTargetManager::GetDepthTarget(HashString("maindepth"));
    RenderTarget* both[2] = {normals, lighting};
    Context()->SetRenderTargets(both, 2, depth);
    // A reference to the context's live state, so the checks after later calls see their effect
    // without fetching it again.
    const Gpu::ContextState& state = Context()->GetImmediateContext()->GetState();
    EXPECT_EQ(2u, state.renderTargetCount);
    EXPECT_EQ(lighting->view, state.renderTargets[1].Get());

    // A count of zero lets the array be null. The colour targets bound before must go too, which
    // the loop checks slot by slot.
    Context()->SetRenderTargets(nullptr, 0, depth);
    EXPECT_EQ(0u, state.renderTargetCount);
    for (const auto& target : state.renderTargets)
      EXPECT_EQ(nullptr, target.Get());
    EXPECT_EQ(depth->view, state.depthView.Get());

    // More than four colour targets is reported and the first four are bound.
    RenderTarget* five[5] = {normals, lighting, normals, lighting, normals};
    // Two targets repeated to make five, as only the count matters here. The null depth target
    // also removes the depth view bound above.
    Context()->SetRenderTargets(five, 5, nullptr);
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::DeviceContext::SetRenderTargets", "At most 4"));
    EXPECT_EQ(4u, state.renderTargetCount);
    EXPECT_EQ(nullptr, state.depthView.Get());
  }

  TEST_F(DeviceContextTest, ATargetBoundAsOutputReadsAsNullInput)
  {
    StartGraphics(64, 48);
    DepthTarget* depth = RenderTargetManager::GetDepthTarget(HashString("maindepth"));
    RenderTarget* glow = RenderTargetManager::GetTarget(HashString("glow"));
    Gpu::ID3D11ShaderResourceView* views[2] = {depth->shaderView, glow->shaderView};
    // The first argument is the starting slot: the depth view goes to slot 1 and the glow view to
    // slot 2.
    Context()->SetShaderResources(1, 2, views);
    const Gpu::ContextState& state = Context()->GetImmediateContext()->GetState();
    EXPECT_EQ(depth->shaderView, state.psResources[1].Get());
    // Direct3D does not let a resource be read by a shader while it is written as an output, so
    // binding the outputs has to clear the input slots that hold the same resources.
    Context()->SetRenderTargets(&glow, 1, depth);
    EXPECT_EQ(nullptr, state.psResources[1].Get()) << "the depth target is unbound as an input";
    EXPECT_EQ(nullptr, state.psResources[2].Get()) << "so is the colour target";
    // The same conflict in the other order: the depth target is already an output, and the output
    // binding stays while the input becomes null.
    Context()->SetShaderResources(1, 1, views);
    EXPECT_EQ(nullptr, state.psResources[1].Get()) << "an input bound while it is the target binds null";
  }

  TEST_F(DeviceContextTest, ViewportsBlendAndRasterizerStatesAreSelectedAsTheFlagsSay)
  {
    StartGraphics(64, 48);
    Gpu::ID3D11DeviceContext* context = Context()->GetImmediateContext();
    // The argument is an index into the prepared viewports, not a size.
    Context()->SetViewport(2);
    EXPECT_EQ(2048.0f, context->GetState().viewport.Width);
    Context()->SetViewport(4);
    EXPECT_EQ(2048.0f, context->GetState().viewport.Width) << "index 4 changes nothing";

    struct Raster
    {
      unsigned flags;
      Gpu::D3D11_FILL_MODE fill;
      Gpu::D3D11_CULL_MODE cull;
      int counterClockwise;
    };
    // Fill, culling and winding are chosen together by one flag. 0x8000 and 0x20000 differ only in
    // the winding, so the last row, with winding 1, shows that 0x8000 wins when both are set.
    const Raster rasters[] = {{0x8000, Gpu::D3D11_FILL_SOLID, Gpu::D3D11_CULL_BACK, 1},
                              {0x10000, Gpu::D3D11_FILL_SOLID, Gpu::D3D11_CULL_FRONT, 1},
                              {0x20000, Gpu::D3D11_FILL_SOLID, Gpu::D3D11_CULL_BACK, 0},
                              {0x40000, Gpu::D3D11_FILL_WIREFRAME, Gpu::D3D11_CULL_NONE, 0},
                              {0x20000 | 0x8000, Gpu::D3D11_FILL_SOLID, Gpu::D3D11_CULL_BACK, 1}};
    for (const Raster& r : rasters)
    {
      Context()->SetRasterizerState(r.flags);
      const Gpu::D3D11_RASTERIZER_DESC& desc = context->GetState().rasterizerState->StateDesc();
      EXPECT_EQ(r.fill, desc.FillMode) << std::hex << r.flags;
      EXPECT_EQ(r.cull, desc.CullMode) << std::hex << r.flags;
      EXPECT_EQ(r.counterClockwise, desc.FrontCounterClockwise) << std::hex << r.flags;
      EXPECT_EQ(1, desc.DepthClipEnable);
    }
    // Comparing the state object's address shows that the call left the binding alone, where equal
    // descriptions would not rule out a new but identical state.
    const Gpu::ID3D11RasterizerState* before = context->GetState().rasterizerState.Get();
    Context()->SetRasterizerState(0x100);
    EXPECT_EQ(before, context->GetState().rasterizerState.Get()) << "no rasterizer flag changes nothing";

    Context()->SetBlendSubtractive();
    const Gpu::D3D11_RENDER_TARGET_BLEND_DESC& subtract = context->GetState().blendState->StateDesc().RenderTarget[0];
    EXPECT_EQ(Gpu::D3D11_BLEND_OP_SUBTRACT, subtract.BlendOp);
    EXPECT_EQ(Gpu::D3D11_BLEND_ONE, subtract.SrcBlend);
    EXPECT_EQ(Gpu::D3D11_BLEND_ONE, subtract.DestBlend);
    // Premultiplied colours already contain their alpha, so only the destination is scaled, by one
    // minus the source alpha.
    Context()->SetBlendPremultiplied();
    EXPECT_EQ(Gpu::D3D11_BLEND_INV_SRC_ALPHA, context->GetState().blendState->StateDesc().RenderTarget[0].DestBlend);
    Context()->SetBlendOpaque();
    EXPECT_EQ(0, context->GetState().blendState->StateDesc().RenderTarget[0].BlendEnable);
    EXPECT_EQ(0.0f, context->GetState().blendFactor[0]);
    // A mask with all bits set lets every sample be written.
    EXPECT_EQ(0xFFFFFFFFu, context->GetState().sampleMask);

    DepthTarget* depth = RenderTargetManager::GetDepthTarget(HashString("maindepth"));
    // Depth writes are turned off here by the write mask, whereas SetDepthOff further down
    // disables the depth test itself.
    Context()->SetDepthReadOnly(depth);
    EXPECT_EQ(Gpu::D3D11_DEPTH_WRITE_MASK_ZERO, context->GetState().depthState->StateDesc().DepthWriteMask);
    EXPECT_EQ(1u, context->GetState().stencilRef);
    Context()->SetDepthOff(depth);
    EXPECT_EQ(0, context->GetState().depthState->StateDesc().DepthEnable);
  }

  TEST_F(DeviceContextTest, TheInputLayoutPacksTheSignatureInDeclarationOrder)
  {
    StartGraphics(64, 48);
    struct Expected
    {
      const char* name;
      unsigned offset;
      Gpu::DXGI_FORMAT format;
    };
    // Each offset is the sum of the sizes before it: three floats take 12 bytes, so NORMAL starts
    // at 12 and TEXCOORD at 24; its two floats take 8, so BLENDWEIGHT starts at 32, and its four
    // floats take 16, so BLENDINDICES starts at 48.
    const std::pair<const char*, std::vector<Expected>> files[] = {
        {"Basic.hlsl",
         {{"POSITION", 0, Gpu::DXGI_FORMAT_R32G32B32_FLOAT},
          {"NORMAL", 12, Gpu::DXGI_FORMAT_R32G32B32_FLOAT},
          {"TEXCOORD", 24, Gpu::DXGI_FORMAT_R32G32_FLOAT}}},
        {"Skinned.hlsl",
         {{"POSITION", 0, Gpu::DXGI_FORMAT_R32G32B32_FLOAT},
          {"NORMAL", 12, Gpu::DXGI_FORMAT_R32G32B32_FLOAT},
          {"TEXCOORD", 24, Gpu::DXGI_FORMAT_R32G32_FLOAT},
          {"BLENDWEIGHT", 32, Gpu::DXGI_FORMAT_R32G32B32A32_FLOAT},
          {"BLENDINDICES", 48, Gpu::DXGI_FORMAT_R32G32B32A32_UINT}}},
    };
    // The entry points are matched to the files by index, so both arrays must keep the same order.
    const char* entries[][2] = {{"BasicVS", "BasicPS"}, {"SkinnedVS", "SkinnedPS"}};
    for (int f = 0; f < 2; ++f)
    {
      ShaderHandle handle;
      handle.Load(HashString(files[f].first), HashString(entries[f][0]), HashString(entries[f][1]));
      ShaderResource* shader = handle.GetResource();
      ASSERT_NE(nullptr, shader) << files[f].first;
      ASSERT_TRUE(shader->IsValid()) << files[f].first;
      const auto& elements = shader->m_inputLayout->Elements();
      // The count is asserted before the loop, which indexes the expected list by the position in
      // the actual one.
      ASSERT_EQ(files[f].second.size(), elements.size()) << files[f].first;
      for (size_t i = 0; i < elements.size(); ++i)
      {
        EXPECT_EQ(files[f].second[i].name, elements[i].semanticName);
        EXPECT_EQ(files[f].second[i].offset, elements[i].offset) << elements[i].semanticName;
        EXPECT_EQ(files[f].second[i].format, elements[i].format) << elements[i].semanticName;
        // All elements read from slot 0, which means one interleaved vertex buffer.
        EXPECT_EQ(0u, elements[i].inputSlot);
      }
    }
  }

  TEST_F(DeviceContextTest, ConstantBuffersSamplersAndTexturesReportTheirFaults)
  {
    StartGraphics(64, 48);
    const float data[4] = {1, 2, 3, 4};
    // The null buffer is reported and nothing is bound, so slot 0 stays empty.
    Context()->SetConstantBuffer(nullptr, 0, data, 16);
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::DeviceContext::SetConstantBuffer", "constant buffer is null"));
    EXPECT_EQ(nullptr, Context()->GetImmediateContext()->GetState().vsConstantBuffers[0].Get());

    // A sampler kind out of range gives null as well as a report, so the caller has no sampler to
    // bind.
    EXPECT_EQ(nullptr, Context()->CreateSampler(4, 0));
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::DeviceContext::CreateSampler", "no sampler kind 4"));

    EXPECT_EQ(nullptr, Context()->CreateTextureFromFile(HashString("/nonexistent/none.png")));
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::DeviceContext::CreateTextureFromFile", "Texture failed to load"));

    Gpu::ID3D11Buffer* buffer = nullptr;
    // Direct3D 11 wants constant buffer sizes in multiples of 16 bytes, which the four floats of
    // the data fill exactly.
    Context()->CreateConstantBuffer(16, &buffer);
    ASSERT_NE(nullptr, buffer);
    // One call both uploads the data and binds the buffer to the same slot of the vertex and the
    // pixel shader stage.
    Context()->SetConstantBuffer(buffer, 3, data, 16);
    const Gpu::ContextState& state = Context()->GetImmediateContext()->GetState();
    EXPECT_EQ(buffer, state.vsConstantBuffers[3].Get());
    EXPECT_EQ(buffer, state.psConstantBuffers[3].Get());
    float back[4];
    std::memcpy(back, buffer->Contents().data(), 16);
    EXPECT_EQ(3.0f, back[2]);
    // Gives up the reference that CreateConstantBuffer handed to the test.
    buffer->Release();

    // StartGraphics has already initialised this context, so a second call is answered with a
    // report.
    Context()->Initialize(m_graphics->GetDeviceManager());
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::DeviceContext::Initialize", "DeviceContext already Initialized"));
  }
}
