#pragma once
// The view and projection of 2D drawing in screen pixels, rewritten by every camera construction
// and resolution change and read by the bitmap renderer.
#include "Platform/D3dx/D3dx.h"

namespace Glimmerfen
{
  extern D3dx::D3DXMATRIX ScreenViewMatrix;
  extern D3dx::D3DXMATRIX ScreenProjectionMatrix;
}
