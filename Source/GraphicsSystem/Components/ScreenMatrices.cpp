/*
 * Holds the one definition behind each of the header's extern matrices.
 */
#include "GraphicsSystem/Components/ScreenMatrices.h"

namespace Glimmerfen
{
  D3dx::D3DXMATRIX ScreenViewMatrix;
  D3dx::D3DXMATRIX ScreenProjectionMatrix;
}
