// Shader resources and handles: the variable table, constant buffers shared by both stages, what
// SetVariable copies and when the GPU sees it, sharing, and hot reload that keeps a good pair.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "GraphicsTestSupport.h"

#include "GraphicsSystem/Device/RenderTargetManager.h"
#include "GraphicsSystem/Device/ShaderHandle.h"
#include "GraphicsSystem/Device/ShaderResource.h"
#include "Support/GfTest.h"

namespace
{
  using namespace GraphicsTest;

  class ShaderResourceTest : public GraphicsFixture
  {
  protected:
    // Loads through the caller's handle and returns the resource behind it, so a test can drive
    // the handle and read the resource's fields directly.
    ShaderResource* LoadBasic(ShaderHandle& handle)
    {
      handle.Load(HashString("Basic.hlsl"), HashString("BasicVS"), HashString("BasicPS"));
      return handle.GetResource();
    }
  };

  TEST_F(ShaderResourceTest, TheVariableTableNamesTypesBuffersOffsetsAndSizes)
  {
    StartGraphics(64, 48);
    ShaderHandle handle;
    ShaderResource* shader = LoadBasic(handle);
    ASSERT_NE(nullptr, shader);
    struct Expected
    {
      const char* name;
      const char* type;
      const char* buffer;
      unsigned offset, size;
    };
    // Offsets follow HLSL packing into 16-byte registers: colour takes bytes 64 to 75, gain fits
    // behind it at 76, and offset opens the next register at 80.
    const Expected table[] = {
        {"viewProjection", "Matrix", "PerFrameBuffer", 0, 64}, {"ambient", "Vec4", "PerFrameBuffer", 64, 16},
        {"world", "Matrix", "PerObjectBuffer", 0, 64},         {"colour", "Vec3", "PerObjectBuffer", 64, 12},
        {"gain", "scalar", "PerObjectBuffer", 76, 4},          {"offset", "Vec2", "PerObjectBuffer", 80, 8},
    };
    EXPECT_EQ(6u, shader->m_variables.size());
    for (const Expected& e : table)
    {
      // The table is keyed by the hash of the variable's name alone; the buffer it belongs to is
      // part of the entry.
      auto found = shader->m_variables.find(HashString(e.name).GetHash());
      ASSERT_NE(shader->m_variables.end(), found) << e.name;
      EXPECT_STREQ(e.type, found->second.type.GetCString()) << e.name;
      EXPECT_STREQ(e.buffer, found->second.buffer.GetCString()) << e.name;
      EXPECT_EQ(e.offset, found->second.startOffset) << e.name;
      EXPECT_EQ(e.size, found->second.size) << e.name;
    }
    // Both stages declare both buffers: one GPU buffer each, at the vertex shader's register.
    ASSERT_EQ(2u, shader->m_constantBuffers.size());
    const ShaderConstantBuffer& perFrame = shader->m_constantBuffers.at(HashString("PerFrameBuffer").GetHash());
    const ShaderConstantBuffer& perObject = shader->m_constantBuffers.at(HashString("PerObjectBuffer").GetHash());
    EXPECT_EQ(0u, perFrame.slot);
    EXPECT_EQ(1u, perObject.slot);
    // Sizes are whole 16-byte registers: PerFrameBuffer is 64 + 16 = 80, while PerObjectBuffer
    // ends at 80 + 8 = 88 and is rounded up to 96.
    EXPECT_EQ(80u, perFrame.size);
    EXPECT_EQ(96u, perObject.size);
    EXPECT_NE(perFrame.buffer, perObject.buffer);
    EXPECT_EQ(80u, shader->m_cpuCopies.at(HashString("PerFrameBuffer").GetHash()).size());
    EXPECT_EQ(HashString("BasicVS"), shader->m_vertexEntry);
  }

  // Values travel in two steps: SetVariable writes into the CPU copy of the buffer that holds the
  // variable, and SetConstantBuffer sends that whole copy to the GPU buffer and binds it to both
  // stages.
  TEST_F(ShaderResourceTest, SetVariableFillsTheCpuCopyAndTheGpuSeesItOnlyAtSetConstantBuffer)
  {
    StartGraphics(64, 48);
    ShaderHandle handle;
    ShaderResource* shader = LoadBasic(handle);
    ASSERT_NE(nullptr, shader);
    handle.Bind();
    // Sixteen different values, so a transposed or shortened copy would fail the comparison.
    float world[16];
    for (int i = 0; i < 16; ++i)
      world[i] = static_cast<float>(i + 1);
    handle.SetVariable(HashString("world"), &world);
    // A reference, not a snapshot: the later SetVariable calls show through it.
    const std::vector<uint8_t>& copy = shader->m_cpuCopies.at(HashString("PerObjectBuffer").GetHash());
    EXPECT_EQ(0, std::memcmp(copy.data(), world, 64));
    const ShaderConstantBuffer& perObject = shader->m_constantBuffers.at(HashString("PerObjectBuffer").GetHash());
    std::vector<uint8_t> zeros(96, 0);
    EXPECT_EQ(zeros, perObject.buffer->Contents()) << "nothing reached the GPU yet";

    // A float3 written into a float4-sized place copies only what the caller gave.
    const float colour[3] = {0.25f, 0.5f, 0.75f};
    // gain is set before colour on purpose: colour ends where gain begins, so copying 16 bytes
    // instead of 12 would destroy the 2.0 already there.
    const float gain = 2.0f;
    handle.SetVariable(HashString("gain"), &gain);
    handle.SetVariable(HashString("colour"), colour, sizeof(colour));
    float read[4];
    std::memcpy(read, copy.data() + 64, 16);
    EXPECT_EQ(0.75f, read[2]);
    EXPECT_EQ(2.0f, read[3]) << "the neighbour after the float3 is untouched";
    // More than the variable holds is cut at its size.
    const float tooMuch[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // offset holds 8 bytes, so of the 32 given only two floats land, at 80 and 84; the float at 88
    // is padding and must stay 0.
    handle.SetVariable(HashString("offset"), tooMuch, sizeof(tooMuch));
    std::memcpy(read, copy.data() + 80, 16);
    EXPECT_EQ(9.0f, read[1]);
    EXPECT_EQ(0.0f, read[2]);
    // Names the shader does not declare must pass without effect: the copy and the bindings
    // checked below are those of the declared names only.
    handle.SetVariable(HashString("notDeclared"), tooMuch, sizeof(tooMuch));
    handle.SetConstantBuffer(HashString("NoSuchBuffer"));

    handle.SetConstantBuffer(HashString("PerObjectBuffer"));
    EXPECT_EQ(copy, perObject.buffer->Contents());
    const Gpu::ContextState& state = m_graphics->GetDeviceContext()->GetImmediateContext()->GetState();
    // PerObjectBuffer sits at slot 1 in both stages. Slot 0 is still empty because PerFrameBuffer
    // was never set: Bind sets the shaders and the input layout, not the constant buffers.
    EXPECT_EQ(perObject.buffer, state.vsConstantBuffers[1].Get());
    EXPECT_EQ(perObject.buffer, state.psConstantBuffers[1].Get());
    EXPECT_EQ(nullptr, state.vsConstantBuffers[0].Get());
    EXPECT_EQ(shader->m_vertexShader, state.vertexShader.Get());
    EXPECT_EQ(shader->m_inputLayout, state.inputLayout.Get());
  }

  TEST_F(ShaderResourceTest, TwoHandlesOfOneFileShareTheFirstPair)
  {
    StartGraphics(64, 48);
    ShaderHandle first, second;
    ShaderResource* shader = LoadBasic(first);
    // The resource is found by its file, so the entry points of a later Load are not used: OtherVS
    // is asked for, but BasicVS stays.
    second.Load(HashString("Basic.hlsl"), HashString("OtherVS"), HashString("BasicPS"));
    EXPECT_EQ(shader, second.GetResource());
    EXPECT_EQ(HashString("BasicVS"), second.GetResource()->m_vertexEntry);
  }

  TEST_F(ShaderResourceTest, AShaderThatDoesNotCompileIsReportedAndDrawsNothing)
  {
    StartGraphics(64, 48);
    ShaderHandle handle;
    handle.Load(HashString("Broken.hlsl"), HashString("BrokenVS"), HashString("BrokenPS"));
    // The file is compiled once per stage, and the fault fails both.
    const std::vector<GfTest::Report> reports = GfTest::TakeReports();
    ASSERT_EQ(2u, reports.size());
    for (const GfTest::Report& report : reports)
    {
      EXPECT_EQ(1, report.level);
      EXPECT_EQ("Glimmerfen::DeviceContext::CompileShader", report.function);
      // A find result of 0 means that the message starts with this text, not merely that it
      // contains it.
      EXPECT_EQ(0u, report.message.find("Shader Compilation Error: ")) << report.message;
      EXPECT_NE(std::string::npos, report.message.find("Broken.hlsl:8")) << report.message;
      EXPECT_NE(std::string::npos, report.message.find("undeclaredColour")) << report.message;
    }
    // A failed compile still leaves the handle with a resource, one without shaders, so callers
    // have to ask IsValid and not just test the pointer for null.
    ShaderResource* shader = handle.GetResource();
    ASSERT_NE(nullptr, shader);
    EXPECT_EQ(nullptr, shader->m_vertexShader);
    EXPECT_EQ(nullptr, shader->m_pixelShader);
    EXPECT_FALSE(shader->IsValid());
    handle.Bind();
    Gpu::ID3D11DeviceContext* context = m_graphics->GetDeviceContext()->GetImmediateContext();
    context->IASetPrimitiveTopology(Gpu::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    // Earlier records are dropped so that the empty list speaks for this one Draw.
    Gpu::RecordedDraws().clear();
    context->Draw(3, 0);
    EXPECT_TRUE(Gpu::RecordedDraws().empty());
  }

  TEST_F(ShaderResourceTest, HotReloadRecompilesWithTheSameEntriesAndKeepsTheOldPairWhenTheNewOneFails)
  {
    namespace fs = std::filesystem;
    // The test overwrites the shader file, so it works on a copy of the fixture; the random number
    // keeps the folders of separate runs apart.
    const fs::path root = fs::temp_directory_path() / ("gf_shaders_" + std::to_string(std::random_device{}()));
    fs::create_directories(root / "Shaders");
    const fs::path file = root / "Shaders" / "Basic.hlsl";
    fs::copy_file(GfTest::FixturePath("Graphics/Resources/Shaders/Basic.hlsl"), file, fs::copy_options::overwrite_existing);
    StartGraphics(64, 48, Gpu::BackEnd::Recording, root.string() + "/");
    ShaderHandle handle;
    ShaderResource* first = LoadBasic(handle);
    ASSERT_NE(nullptr, first);
    ShaderResourceFactory* factory = ShaderResourceFactory::Get();

    // A successful reload returns a new object and leaves the one passed in as it was. The file
    // does not say which functions are the entry points, so they are taken from the old resource.
    ResourceBase* second = factory->Reload(first, HashString(file.string().c_str()));
    ASSERT_NE(nullptr, second);
    EXPECT_NE(static_cast<ResourceBase*>(first), second);
    auto* fresh = static_cast<ShaderResource*>(second);
    EXPECT_TRUE(fresh->IsValid());
    EXPECT_EQ(HashString("BasicVS"), fresh->m_vertexEntry);
    EXPECT_EQ(HashString("BasicPS"), fresh->m_pixelEntry);
    // FindResource gives a reference to the manager's entry, so this assignment makes fresh the
    // resource held under the name.
    m_resources->FindResource(HashString("Basic.hlsl")) = fresh;

    // The temporary stream closes at the end of the statement, so the text is on disk before
    // Reload reads it. Only BasicVS is faulty, yet two reports follow, as each stage compiles the
    // whole file.
    std::ofstream(file) << "float4 BasicVS() : SV_POSITION { return broken; }\nfloat4 BasicPS() : SV_TARGET { return 1; }\n";
    ResourceBase* third = factory->Reload(fresh, HashString(file.string().c_str()));
    // On failure Reload returns the very resource it was given, so a caller can store the result
    // either way.
    EXPECT_EQ(static_cast<ResourceBase*>(fresh), third) << "the last good pair stays";
    EXPECT_TRUE(fresh->IsValid());
    const std::vector<GfTest::Report> reports = GfTest::TakeReports();
    ASSERT_EQ(2u, reports.size());
    for (const GfTest::Report& report : reports)
      EXPECT_EQ(0u, report.message.find("Shader Compilation Error: ")) << report.message;

    // Create gets only a file name, with no entry points to compile, so it reports and returns
    // null.
    EXPECT_EQ(nullptr, factory->Create(HashString(file.string().c_str())));
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::ShaderResourceFactory::Create", "Do not call this!"));
    // The Core goes down before its resource folder is deleted. TearDown calls ShutDownCore again,
    // so that method has to bear a second call.
    ShutDownCore();
    fs::remove_all(root);
  }
}
