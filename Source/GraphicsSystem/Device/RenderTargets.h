#pragma once
// The records of a colour target and of a depth target, made by the DeviceContext and kept by
// name in the RenderTargetManager.
#include "Platform/Gpu/Gpu.h"

namespace Glimmerfen
{
  struct RenderTarget
  {
    Gpu::ID3D11Texture2D* texture = nullptr;  // null for the back buffer
    Gpu::ID3D11RenderTargetView* view = nullptr;
    Gpu::ID3D11ShaderResourceView* shaderView = nullptr;  // null for the back buffer
    float clearColour[4] = {0, 0, 0, 0};
  };

  struct DepthTarget
  {
    // Depth test and write; depth off; depth test without write.
    Gpu::ID3D11DepthStencilState* states[3] = {nullptr, nullptr, nullptr};
    Gpu::ID3D11DepthStencilView* view = nullptr;
    Gpu::ID3D11ShaderResourceView* shaderView = nullptr;  // the depth as R32 float
    float width = 0;
    float height = 0;
  };

  // Releases what the record holds and clears it (the record itself stays).
  void ReleaseRenderTarget(RenderTarget& target);
  // Releases what the record holds and frees the record.
  void DestroyRenderTarget(RenderTarget* target);
  void DestroyDepthTarget(DepthTarget* target);
}
