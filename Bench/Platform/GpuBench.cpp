// The GPU layer beside plain use of what it stands on: compiling an HLSL pair against glslang
// compiling the GLSL that pair becomes, drawing 10,000 triangles at 800x600 against the same draws
// in plain GL, and compiling every shader file of the sample game as start-up does.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "GpuBenchShapes.h"
#include "GpuPeer.h"
#include "Platform/Gpu/Gpu.h"
#include "Platform/Gpu/ShaderCompiler.h"

namespace
{
  using namespace Gpu;

  const std::string kPairFile = std::string(GF_SOURCE_DIR) + "/Tests/Fixtures/Graphics/Resources/Shaders/Basic.hlsl";

  // Holds one reference to the device and one to its context for the length of a benchmark. Both
  // pointers start null and the destructor tests them, so a creation that yields nothing leaves
  // nothing to release.
  struct LayerDevice
  {
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    LayerDevice()
    {
      // Chosen before the device exists, so that the device is created on the OpenGL back end.
      SetBackEnd(BackEnd::OpenGl);
      D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &device,
                        nullptr, &context);
    }
    ~LayerDevice()
    {
      if (context)
        context->Release();
      if (device)
        device->Release();
    }
  };

  // Takes both stages from source file to prepared program, and returns true only if both blobs
  // exist and PrepareProgram succeeds. Blobs and shaders are released before it returns, so
  // repeated calls in a timing loop do not pile up objects.
  bool CompilePair(ID3D11Device* device, const std::string& file, const std::string& vsEntry,
                   const std::string& psEntry)
  {
    ID3D10Blob* vsCode = nullptr;
    ID3D10Blob* psCode = nullptr;
    ID3D10Blob* errors = nullptr;
    D3DX11CompileFromFileA(file.c_str(), nullptr, nullptr, vsEntry.c_str(), "vs_4_0", 0, 0, nullptr, &vsCode, &errors,
                           nullptr);
    if (errors)
      errors->Release();
    // Cleared because the pointer was just released; if the second compile left it untouched, the
    // check below would release the same blob twice.
    errors = nullptr;
    D3DX11CompileFromFileA(file.c_str(), nullptr, nullptr, psEntry.c_str(), "ps_4_0", 0, 0, nullptr, &psCode, &errors,
                           nullptr);
    if (errors)
      errors->Release();
    bool ok = false;
    if (vsCode && psCode)
    {
      ID3D11VertexShader* vs = nullptr;
      ID3D11PixelShader* ps = nullptr;
      device->CreateVertexShader(vsCode->GetBufferPointer(), vsCode->GetBufferSize(), nullptr, &vs);
      device->CreatePixelShader(psCode->GetBufferPointer(), psCode->GetBufferSize(), nullptr, &ps);
      ok = device->PrepareProgram(vs, ps);
      if (vs)
        vs->Release();
      if (ps)
        ps->Release();
    }
    if (vsCode)
      vsCode->Release();
    if (psCode)
      psCode->Release();
    return ok;
  }

  void LayerCompilesAnHlslPair(benchmark::State& state)
  {
    // Built ahead of the loop, where the benchmark clock has not started, so device creation is
    // not in the result. Iterations repeat one unchanged file, so only the first can meet it as
    // new source.
    LayerDevice layer;
    for (auto _ : state)
      if (!CompilePair(layer.device, kPairFile, "BasicVS", "BasicPS"))
        state.SkipWithError("the pair did not compile");
  }
  BENCHMARK(LayerCompilesAnHlslPair)->Unit(benchmark::kMillisecond);

  // A source never seen before pays for the crash guard's child process too (what hot reload of
  // an edited file and a cold start-up pay).
  void LayerCompilesANewHlslPair(benchmark::State& state)
  {
    LayerDevice layer;
    // The file is read once, untimed; the loop works from the copy in memory.
    std::ifstream in(kPairFile);
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    unsigned edition = 0;
    for (auto _ : state)
    {
      // A trailing comment changes the text but not the shader: the first iteration ends in "//
      // edit 1", the second in "// edit 2". Both stages compile from the same edited text.
      const std::string edited = source + "// edit " + std::to_string(++edition) + "\n";
      ID3D10Blob* code[2] = {nullptr, nullptr};
      ID3D10Blob* errors = nullptr;
      CompileHlsl(edited, kPairFile, "BasicVS", "vs_4_0", &code[0], &errors);
      CompileHlsl(edited, kPairFile, "BasicPS", "ps_4_0", &code[1], &errors);
      // SkipWithError only marks the run as failed; the break is what keeps the code below from
      // dereferencing a null blob.
      if (!code[0] || !code[1])
      {
        state.SkipWithError("the pair did not compile");
        break;
      }
      ID3D11VertexShader* vs = nullptr;
      ID3D11PixelShader* ps = nullptr;
      layer.device->CreateVertexShader(code[0]->GetBufferPointer(), code[0]->GetBufferSize(), nullptr, &vs);
      layer.device->CreatePixelShader(code[1]->GetBufferPointer(), code[1]->GetBufferSize(), nullptr, &ps);
      layer.device->PrepareProgram(vs, ps);
      vs->Release();
      ps->Release();
      code[0]->Release();
      code[1]->Release();
    }
  }
  BENCHMARK(LayerCompilesANewHlslPair)->Unit(benchmark::kMillisecond);

  // The layer first translates both stages to GLSL, untimed, and the loop then measures only the
  // compile of that GLSL.
  void GlslangCompilesTheSamePairsGlsl(benchmark::State& state)
  {
    std::string glsl[2];
    const char* entries[2] = {"BasicVS", "BasicPS"};
    const char* profiles[2] = {"vs_4_0", "ps_4_0"};
    for (int i = 0; i < 2; ++i)
    {
      ID3D10Blob* code = nullptr;
      ID3D10Blob* errors = nullptr;
      D3DX11CompileFromFileA(kPairFile.c_str(), nullptr, nullptr, entries[i], profiles[i], 0, 0, nullptr, &code,
                             &errors, nullptr);
      if (code)
      {
        // Find leads from the code's buffer pointer back to the blob that carries the GLSL. The
        // text is copied into glsl before the blob is released.
        glsl[i] = ID3D10Blob::Find(code->GetBufferPointer())->glsl;
        code->Release();
      }
    }
    GpuBench::PlainGlContext gl;
    if (!gl.Ok() || glsl[0].empty())
    {
      state.SkipWithError("no GL context or no GLSL");
      return;
    }
    for (auto _ : state)
      if (!GpuBench::CompileGlslPair(glsl[0], glsl[1]))
        state.SkipWithError("the GLSL pair did not compile");
  }
  BENCHMARK(GlslangCompilesTheSamePairsGlsl)->Unit(benchmark::kMillisecond);

  // Positions are already in clip space, so there is no matrix, only an offset. The two float4
  // constants take 32 bytes, which the constant buffer's size and the eight floats written per
  // draw must match.
  const char* kTrianglesHlsl = R"(
cbuffer PerDraw : register(b0) { float4 offset; float4 colour; };
struct PixelIn { float4 position : SV_POSITION; float4 tint : COLOR0; };
PixelIn TrianglesVS(float3 position : POSITION)
{
  PixelIn output;
  output.position = float4(position + offset.xyz, 1.0);
  output.tint = colour;
  return output;
}
float4 TrianglesPS(PixelIn input) : SV_TARGET { return input.tint; }
)";

  // Times whole frames: clear, bind, draw and read back. Shaders, buffers and targets are made
  // before the loop. The argument is the number of draws the 10,000 triangles are split into, so
  // the runs differ in call overhead, not in geometry.
  void LayerDraws10000Triangles(benchmark::State& state)
  {
    const unsigned draws = static_cast<unsigned>(state.range(0));
    LayerDevice layer;
    ID3D11Device* device = layer.device;
    ID3D11DeviceContext* context = layer.context;
    ID3D10Blob* vsCode = nullptr;
    ID3D10Blob* psCode = nullptr;
    ID3D10Blob* errors = nullptr;
    CompileHlsl(kTrianglesHlsl, "triangles.hlsl", "TrianglesVS", "vs_4_0", &vsCode, &errors);
    CompileHlsl(kTrianglesHlsl, "triangles.hlsl", "TrianglesPS", "ps_4_0", &psCode, &errors);
    ID3D11VertexShader* vs = nullptr;
    ID3D11PixelShader* ps = nullptr;
    device->CreateVertexShader(vsCode->GetBufferPointer(), vsCode->GetBufferSize(), nullptr, &vs);
    device->CreatePixelShader(psCode->GetBufferPointer(), psCode->GetBufferSize(), nullptr, &ps);
    // One float3 at offset 0, matching the shader's POSITION input and the 12-byte stride used
    // when binding the buffer.
    const D3D11_INPUT_ELEMENT_DESC element{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0};
    ID3D11InputLayout* layout = nullptr;
    // The layout is checked against the vertex shader's input signature, so it is created before
    // vsCode is released.
    device->CreateInputLayout(&element, 1, vsCode->GetBufferPointer(), vsCode->GetBufferSize(), &layout);
    vsCode->Release();
    psCode->Release();
    const std::vector<float> vertices = GpuBench::TriangleField(10000);
    // An immutable buffer cannot be filled later, so its data goes in at creation. The draws
    // together address 30,000 vertices of 12 bytes, 360,000 bytes.
    const D3D11_BUFFER_DESC vbDesc{static_cast<UINT>(vertices.size() * sizeof(float)), D3D11_USAGE_IMMUTABLE,
                                   D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
    const D3D11_SUBRESOURCE_DATA vbData{vertices.data(), 0, 0};
    ID3D11Buffer* vertexBuffer = nullptr;
    device->CreateBuffer(&vbDesc, &vbData, &vertexBuffer);
    // Dynamic with CPU write access, which mapping with discard requires.
    const D3D11_BUFFER_DESC cbDesc{32, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    ID3D11Buffer* constants = nullptr;
    device->CreateBuffer(&cbDesc, nullptr, &constants);
    const D3D11_TEXTURE2D_DESC colourDesc{GpuBench::kWidth, GpuBench::kHeight, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM,
                                          {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET, 0, 0};
    const D3D11_TEXTURE2D_DESC depthDesc{GpuBench::kWidth, GpuBench::kHeight, 1, 1, DXGI_FORMAT_R32_TYPELESS,
                                         {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_DEPTH_STENCIL, 0, 0};
    ID3D11Texture2D* colour = nullptr;
    ID3D11Texture2D* depth = nullptr;
    device->CreateTexture2D(&colourDesc, nullptr, &colour);
    device->CreateTexture2D(&depthDesc, nullptr, &depth);
    ID3D11RenderTargetView* rtv = nullptr;
    ID3D11DepthStencilView* dsv = nullptr;
    device->CreateRenderTargetView(colour, nullptr, &rtv);
    // The depth texture is typeless, so its view has to name a format; the colour view can take a
    // null description because its texture is fully typed.
    const D3D11_DEPTH_STENCIL_VIEW_DESC dsvDesc{DXGI_FORMAT_D32_FLOAT, D3D11_DSV_DIMENSION_TEXTURE2D, 0, {0}};
    device->CreateDepthStencilView(depth, &dsvDesc, &dsv);
    std::vector<uint8_t> pixels;
    const float clear[4] = {0, 0, 0, 1};
    const D3D11_VIEWPORT viewport{0, 0, GpuBench::kWidth, GpuBench::kHeight, 0, 1};
    const UINT stride = 12, offset = 0;
    // 1, 100 and 1000 draws give 10,000, 100 and 10 triangles each. The division is exact for
    // these; a count that does not divide 10,000 would drop the remainder, as 3 would draw 9,999.
    const unsigned perDraw = 10000 / draws;
    for (auto _ : state)
    {
      // Targets, viewport, layout, buffers and shaders are set again each frame, so that cost is
      // part of the measurement.
      context->ClearRenderTargetView(rtv, clear);
      context->ClearDepthStencilView(dsv, D3D11_CLEAR_DEPTH, 1.0f, 0);
      context->OMSetRenderTargets(1, &rtv, dsv);
      context->RSSetViewports(1, &viewport);
      context->IASetInputLayout(layout);
      context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
      context->IASetVertexBuffers(0, 1, &vertexBuffer, &stride, &offset);
      context->VSSetShader(vs, nullptr, 0);
      context->PSSetShader(ps, nullptr, 0);
      for (unsigned d = 0; d < draws; ++d)
      {
        // Offset first, then colour. Only z changes: with 1000 draws it runs from 0 to 0.999. The
        // fourth value fills out the float4 and is not read by the shader.
        const float data[8] = {0, 0, 0.001f * static_cast<float>(d), 0, 1, 0.5f, 0.25f, 1};
        D3D11_MAPPED_SUBRESOURCE mapped;
        // Discard hands out fresh memory, so draws already issued keep their own constants. The
        // old contents are not preserved, so the copy has to fill all 32 bytes.
        context->Map(constants, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped);
        std::memcpy(mapped.pData, data, sizeof(data));
        context->Unmap(constants, 0);
        context->VSSetConstantBuffers(0, 1, &constants);
        context->PSSetConstantBuffers(0, 1, &constants);
        // Draws cover consecutive vertex ranges: at 100 draws, d = 2 draws 300 vertices starting
        // at 600.
        context->Draw(perDraw * 3, d * perDraw * 3);
      }
      // Getting the pixels back on the CPU needs the drawing to be finished, so the time covers
      // rendering and not just queuing commands. The vector lives outside the loop and is reused.
      device->ReadTexture(colour, 0, pixels);
      benchmark::DoNotOptimize(pixels.data());
    }
    // Released in the reverse order of creation; the device itself goes last, when layer leaves
    // scope.
    dsv->Release();
    rtv->Release();
    depth->Release();
    colour->Release();
    constants->Release();
    vertexBuffer->Release();
    layout->Release();
    ps->Release();
    vs->Release();
  }
  BENCHMARK(LayerDraws10000Triangles)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

  void PlainGlDraws10000Triangles(benchmark::State& state)
  {
    GpuBench::PlainGlContext gl;
    if (!gl.Ok())
    {
      state.SkipWithError("no GL context");
      return;
    }
    // Needs the context above, and being declared after it is destroyed before it. Triangle total
    // and draw counts equal those of the layer's benchmark, so rows with the same argument compare
    // directly.
    GpuBench::PlainGlTriangles triangles(10000, static_cast<unsigned>(state.range(0)));
    std::vector<uint8_t> pixels;
    for (auto _ : state)
    {
      triangles.Frame(pixels);
      benchmark::DoNotOptimize(pixels.data());
    }
  }
  BENCHMARK(PlainGlDraws10000Triangles)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

  // Each file's first "...VS(" and "...PS(" functions, as the renderers name their entry points.
  struct ShaderFile
  {
    std::string path, vs, ps;
  };
  // Returns an empty list when root does not exist, so the benchmark still runs and reports zero
  // files. A file with only one of the two entry points is left out.
  std::vector<ShaderFile> ShaderFilesUnder(const std::string& root)
  {
    std::vector<ShaderFile> files;
    std::error_code error;
    if (!std::filesystem::exists(root, error))
      return files;
    // The capture is the whole word ending in VS or PS before a parenthesis: "PixelIn
    // TrianglesVS(" yields "TrianglesVS". The first match in the text wins.
    const std::regex vs(R"((\w*VS)\s*\()"), ps(R"((\w*PS)\s*\()");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, error))
    {
      if (entry.path().extension() != ".hlsl")
        continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      // The match results point into this string, so it must stay alive until the names are copied
      // into files.
      const std::string source = text.str();
      std::smatch v, p;
      if (std::regex_search(source, v, vs) && std::regex_search(source, p, ps))
        files.push_back({entry.path().string(), v[1], p[1]});
    }
    return files;
  }

  // Scanning the directory is untimed. A pair that fails does not stop the run; it shows as a
  // compiled counter below the files counter.
  void CompileEveryShaderFile(benchmark::State& state, const std::string& root)
  {
    const std::vector<ShaderFile> files = ShaderFilesUnder(root);
    LayerDevice layer;
    size_t compiled = 0;
    for (auto _ : state)
    {
      // Reset per iteration, so the counter reports one pass over the files and not the sum of
      // them.
      compiled = 0;
      for (const ShaderFile& file : files)
        compiled += CompilePair(layer.device, file.path, file.vs, file.ps);
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["compiled"] = static_cast<double>(compiled);
  }
  // The string is passed on as root, and the middle word becomes part of the benchmark's reported
  // name.
  BENCHMARK_CAPTURE(CompileEveryShaderFile, Game, std::string(GF_SOURCE_DIR) + "/Game")->Unit(benchmark::kMillisecond);
  BENCHMARK_CAPTURE(CompileEveryShaderFile, TestFixtures, std::string(GF_SOURCE_DIR) + "/Tests/Fixtures/Graphics")
      ->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
