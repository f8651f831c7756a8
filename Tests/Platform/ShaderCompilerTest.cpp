// HLSL through glslang and SPIRV-Cross: the reflection records in Direct3D's shapes and the
// compiler's error text.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "Platform/Gpu/ShaderCompiler.h"

namespace
{
  using namespace Gpu;

  // Second is declared before First so that sorting by register shows. VS never reads rowWorld,
  // and PS reads nothing but colour, so the tests also see whether unused members and buffers are
  // still reported.
  const char* kReflected = R"(
cbuffer Second : register(b1) { float4 colour; float gain; };
cbuffer First : register(b0)
{
  float4x4 world;
  row_major float4x4 rowWorld;
  float4 v4;
  float3 v3;
  float s;
  float2 v2;
  float2 w2;
};
struct VertexIn { float3 position : POSITION; float3 normal : NORMAL; float2 uv : TEXCOORD0; uint4 bones : BLENDINDICES; };
float4 VS(VertexIn input) : SV_POSITION
{
  return mul(float4(input.position + input.normal, 1), world) + v4 + float4(v3, s) + float4(v2, w2) + colour * gain + float4(input.uv, input.bones.xy);
}
float4 PS() : SV_TARGET { return colour; }
)";

  // Compiles one entry point and returns the shared record behind the code blob, or null after a
  // recorded failure. Callers have to assert on the pointer before using it.
  std::shared_ptr<const CompiledShader> CompileOrFail(const char* source, const char* entry, const char* profile)
  {
    ID3D10Blob* code = nullptr;
    ID3D10Blob* errors = nullptr;
    const HRESULT hr = CompileHlsl(source, "reflected.hlsl", entry, profile, &code, &errors);
    EXPECT_EQ(S_OK, hr) << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
    if (!code)
      return nullptr;
    // The record is looked up by the blob's buffer address, so this has to happen before the blob
    // is released. The shared pointer then keeps the record alive for the caller.
    auto compiled = ID3D10Blob::Find(code->GetBufferPointer());
    code->Release();
    return compiled;
  }

  // Walks the reflection interface as a Direct3D caller would: the buffers first, then each
  // variable of First with its type, then the vertex inputs. The numbers follow HLSL's packing
  // into 16-byte registers, where a vector may not straddle two registers.
  TEST(ShaderCompilerTest, ConstantBuffersComeSortedByRegisterWithDirect3DSizesAndClasses)
  {
    ID3D10Blob* code = nullptr;
    ID3D10Blob* errors = nullptr;
    ASSERT_EQ(S_OK, CompileHlsl(kReflected, "reflected.hlsl", "VS", "vs_4_0", &code, &errors));
    ID3D11ShaderReflection* reflection = nullptr;
    ASSERT_EQ(S_OK, D3DReflect(code->GetBufferPointer(), code->GetBufferSize(), &reflection));
    D3D11_SHADER_DESC shaderDesc;
    reflection->GetDesc(&shaderDesc);
    ASSERT_EQ(2u, shaderDesc.ConstantBuffers);

    D3D11_SHADER_BUFFER_DESC first, second;
    reflection->GetConstantBufferByIndex(0)->GetDesc(&first);
    reflection->GetConstantBufferByIndex(1)->GetDesc(&second);
    EXPECT_STREQ("First", first.Name);
    EXPECT_STREQ("Second", second.Name);
    EXPECT_EQ(7u, first.Variables);
    // Two matrices of 64 bytes, then three registers of 16 for v4, v3 with s, and v2 with w2: 128
    // + 48 = 176.
    EXPECT_EQ(176u, first.Size);
    // colour takes 16 bytes and gain 4, and the 20 bytes round up to two whole registers.
    EXPECT_EQ(32u, second.Size);

    struct Expected
    {
      const char* name;
      UINT offset, size;
      D3D_SHADER_VARIABLE_CLASS typeClass;
      UINT rows, columns;
    };
    // v3 covers 144 to 155, so s fills the last four bytes of that register at 156. w2 likewise
    // shares a register with v2, at 168. world has no qualifier and takes HLSL's column-major
    // default, while rowWorld keeps its row-major class.
    const Expected table[] = {
        {"world", 0, 64, D3D_SVC_MATRIX_COLUMNS, 4, 4}, {"rowWorld", 64, 64, D3D_SVC_MATRIX_ROWS, 4, 4},
        {"v4", 128, 16, D3D_SVC_VECTOR, 1, 4},         {"v3", 144, 12, D3D_SVC_VECTOR, 1, 3},
        {"s", 156, 4, D3D_SVC_SCALAR, 1, 1},            {"v2", 160, 8, D3D_SVC_VECTOR, 1, 2},
        {"w2", 168, 8, D3D_SVC_VECTOR, 1, 2},
    };
    for (UINT i = 0; i < 7; ++i)
    {
      ID3D11ShaderReflectionVariable* variable = reflection->GetConstantBufferByIndex(0)->GetVariableByIndex(i);
      D3D11_SHADER_VARIABLE_DESC desc;
      D3D11_SHADER_TYPE_DESC type;
      variable->GetDesc(&desc);
      variable->GetType()->GetDesc(&type);
      EXPECT_STREQ(table[i].name, desc.Name);
      EXPECT_EQ(table[i].offset, desc.StartOffset) << table[i].name;
      EXPECT_EQ(table[i].size, desc.Size) << table[i].name;
      EXPECT_EQ(table[i].typeClass, type.Class) << table[i].name;
      EXPECT_EQ(table[i].rows, type.Rows) << table[i].name;
      EXPECT_EQ(table[i].columns, type.Columns) << table[i].name;
    }

    // The input signature in declaration order, system values left out.
    ASSERT_EQ(4u, shaderDesc.InputParameters);
    // The mask has one bit for each component: float2 gives 3, float3 gives 7 and uint4 gives 15.
    // The digit at the end of TEXCOORD0 is split off into the semantic index, so the name is
    // compared without it.
    const struct
    {
      const char* name;
      UINT index;
      D3D_REGISTER_COMPONENT_TYPE type;
      uint8_t mask;
    } inputs[] = {{"POSITION", 0, D3D_REGISTER_COMPONENT_FLOAT32, 7},
                  {"NORMAL", 0, D3D_REGISTER_COMPONENT_FLOAT32, 7},
                  {"TEXCOORD", 0, D3D_REGISTER_COMPONENT_FLOAT32, 3},
                  {"BLENDINDICES", 0, D3D_REGISTER_COMPONENT_UINT32, 15}};
    for (UINT i = 0; i < 4; ++i)
    {
      D3D11_SIGNATURE_PARAMETER_DESC desc;
      ASSERT_EQ(S_OK, reflection->GetInputParameterDesc(i, &desc));
      EXPECT_STREQ(inputs[i].name, desc.SemanticName);
      EXPECT_EQ(inputs[i].index, desc.SemanticIndex);
      EXPECT_EQ(inputs[i].type, desc.ComponentType);
      EXPECT_EQ(inputs[i].mask, desc.Mask);
    }
    reflection->Release();
    code->Release();
  }

  // The pixel stage takes nothing from First, yet both buffers must be listed, so a caller can
  // bind the same slots for either stage.
  TEST(ShaderCompilerTest, BothStagesListEveryDeclaredBufferAtItsRegister)
  {
    auto pixel = CompileOrFail(kReflected, "PS", "ps_4_0");
    ASSERT_TRUE(pixel);
    ASSERT_EQ(2u, pixel->constantBuffers.size());
    EXPECT_EQ("First", pixel->constantBuffers[0].name);
    EXPECT_EQ(0u, pixel->constantBuffers[0].slot);
    EXPECT_EQ("Second", pixel->constantBuffers[1].name);
    EXPECT_EQ(1u, pixel->constantBuffers[1].slot);
  }

  TEST(ShaderCompilerTest, ErrorsCarryTheCompilersTextWithFileAndLine)
  {
    // The process id in the name keeps test runs going on at the same time from overwriting each
    // other's file.
    const std::string path = "/tmp/gf_broken_" + std::to_string(getpid()) + ".hlsl";
    std::ofstream(path) << "float4 PS() : SV_TARGET\n{\n  return undeclared;\n}\n";
    ID3D10Blob* code = nullptr;
    ID3D10Blob* errors = nullptr;
    HRESULT result = S_OK;
    // The status comes back twice, as the return value and through the last argument, and both
    // must agree. The code pointer has to stay null on failure.
    EXPECT_EQ(E_FAIL, D3DX11CompileFromFileA(path.c_str(), nullptr, nullptr, "PS", "ps_4_0", 0, 0, nullptr, &code,
                                             &errors, &result));
    EXPECT_EQ(E_FAIL, result);
    EXPECT_EQ(nullptr, code);
    ASSERT_NE(nullptr, errors);
    const std::string text = static_cast<const char*>(errors->GetBufferPointer());
    // The undeclared name stands on the third line of the source written above, hence ":3" right
    // after the path.
    EXPECT_NE(std::string::npos, text.find(path + ":3")) << text;
    EXPECT_NE(std::string::npos, text.find("undeclared")) << text;
    errors->Release();
    std::remove(path.c_str());

    // A null file sends the case through CompileHlsl with a small valid shader, so the profile or
    // the entry name is the one thing wrong. The first case fails earlier, when the file is read.
    const struct
    {
      const char* file;
      const char* entry;
      const char* profile;
      const char* words;
    } cases[] = {{"/nonexistent/x.hlsl", "PS", "ps_4_0", "could not be read"},
                 {nullptr, "PS", "gs_4_0", "unknown profile"},
                 {nullptr, "Missing", "ps_4_0", "Missing"}};
    for (const auto& c : cases)
    {
      // The blob of the previous pass has been released, so the pointer is cleared. Otherwise a
      // call that set no error would still pass the null check with a stale pointer.
      errors = nullptr;
      const HRESULT hr = c.file ? D3DX11CompileFromFileA(c.file, nullptr, nullptr, c.entry, c.profile, 0, 0, nullptr,
                                                         &code, &errors, nullptr)
                                : CompileHlsl("float4 PS() : SV_TARGET { return 1; }", "inline.hlsl", c.entry,
                                              c.profile, &code, &errors);
      EXPECT_EQ(E_FAIL, hr) << c.words;
      ASSERT_NE(nullptr, errors) << c.words;
      EXPECT_NE(std::string::npos, std::string(static_cast<const char*>(errors->GetBufferPointer())).find(c.words))
          << static_cast<const char*>(errors->GetBufferPointer());
      errors->Release();
    }
  }

  // The two matrices fill 128 bytes and fogStart the next 4, and HLSL packs the float3 right
  // behind it in the same register. GL's std140 rules align a three-component vector to 16 bytes,
  // so its next possible place would be 144. The compile has to fail, because a shifted offset
  // would make the shader read other bytes than the caller wrote.
  TEST(ShaderCompilerTest, ABlockGlCannotExpressIsRefusedWithAReason)
  {
    // fogColour lands at offset 132, which no GL block layout can place.
    const char* source = R"(
cbuffer Fog : register(b0) { float4x4 a; float4x4 b; float fogStart; float3 fogColour; };
float4 PS() : SV_TARGET { return float4(fogColour, fogStart) + a[0] + b[0]; }
)";
    ID3D10Blob* code = nullptr;
    ID3D10Blob* errors = nullptr;
    EXPECT_EQ(E_FAIL, CompileHlsl(source, "fog.hlsl", "PS", "ps_4_0", &code, &errors));
    ASSERT_NE(nullptr, errors);
    EXPECT_NE(std::string::npos, std::string(static_cast<const char*>(errors->GetBufferPointer())).find("fog.hlsl"));
    errors->Release();
  }
}
