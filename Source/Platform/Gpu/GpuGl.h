#pragma once
// The GL back-end's entry points inside the layer, and the GL debug messages tests check.
#include <memory>
#include <string>
#include <vector>

#include "Platform/Gpu/Gpu.h"

namespace Gpu
{
  class GlSurface;
  ID3D11Device* CreateGlDevice(std::unique_ptr<GlSurface> surface);

  // Errors the GL driver reported through its debug output since the list was last cleared.
  std::vector<std::string>& GlDebugErrors();
}
