// Shader source from the resource tree: any text compiles or yields the compiler's words, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/Gpu/ShaderCompiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string source(reinterpret_cast<const char*>(data), size);
  for (const char* profile : {"vs_4_0", "ps_4_0"})
  {
    Gpu::ID3D10Blob* code = nullptr;
    Gpu::ID3D10Blob* errors = nullptr;
    const Gpu::HRESULT hr = Gpu::CompileHlsl(source, "fuzz.hlsl", profile[0] == 'v' ? "VS" : "PS", profile, &code, &errors);
    if (Gpu::SUCCEEDED(hr) != (code != nullptr) || (Gpu::FAILED(hr) && !errors))
      __builtin_trap();
    if (code)
      code->Release();
    if (errors)
      errors->Release();
  }
  return 0;
}
