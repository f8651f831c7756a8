#pragma once
// HLSL compiled at run time: glslang's HLSL front end to SPIR-V (optimiser off, so every declared
// input and constant buffer survives), then SPIRV-Cross for the GLSL the GL back-end compiles and
// for the reflection records.
#include <string>

#include "Platform/Gpu/Gpu.h"

namespace Gpu
{
  // D3DX's compile-from-file: "vs_*" profiles make a vertex stage, "ps_*" a pixel stage. On
  // failure `errors` holds the compiler's text ("file(line): ..."), `shader` is null and the result
  // is E_FAIL. `#include "x"` is read relative to the file.
  HRESULT D3DX11CompileFromFileA(const char* file, const void* defines, void* include, const char* entry,
                                 const char* profile, UINT flags1, UINT flags2, void* pump, ID3D10Blob** shader,
                                 ID3D10Blob** errors, HRESULT* result);

  // The same for source text in memory; `name` heads the error lines.
  HRESULT CompileHlsl(const std::string& source, const std::string& name, const std::string& entry,
                      const std::string& profile, ID3D10Blob** shader, ID3D10Blob** errors);
}
