#pragma once
// The transposed matrices every screen and debug shader takes in its "MatrixBuffer": an identity
// world, and a view and projection the caller gives in D3DX order.
#include "Platform/D3dx/D3dx.h"

namespace Glimmerfen
{
  class ShaderHandle;

  struct ShaderMatrices
  {
    static ShaderMatrices Of(const D3dx::D3DXMATRIX& view, const D3dx::D3DXMATRIX& projection);
    // Identity world, the view and the projection.
    void SetAll(ShaderHandle& shader) const;
    void SetViewProjection(ShaderHandle& shader) const;

    D3dx::D3DXMATRIX world;
    D3dx::D3DXMATRIX view;
    D3dx::D3DXMATRIX projection;
  };
}
