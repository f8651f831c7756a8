/*
 * Of transposes the caller's view and projection once, and the setters then pass the stored
 * matrices to a shader's variables by address. The identity world needs no transpose. Setting the
 * "MatrixBuffer" is left to the caller.
 */
#include "GraphicsSystem/Renderers/ShaderMatrices.h"

#include "GraphicsSystem/Device/ShaderHandle.h"

namespace Glimmerfen
{
  using namespace D3dx;

  ShaderMatrices ShaderMatrices::Of(const D3DXMATRIX& view, const D3DXMATRIX& projection)
  {
    ShaderMatrices matrices;
    D3DXMatrixIdentity(&matrices.world);
    D3DXMatrixTranspose(&matrices.view, &view);
    D3DXMatrixTranspose(&matrices.projection, &projection);
    return matrices;
  }

  void ShaderMatrices::SetAll(ShaderHandle& shader) const
  {
    shader.SetVariable(HashString("worldMatrix"), &world);
    SetViewProjection(shader);
  }

  void ShaderMatrices::SetViewProjection(ShaderHandle& shader) const
  {
    shader.SetVariable(HashString("viewMatrix"), &view);
    shader.SetVariable(HashString("projectionMatrix"), &projection);
  }
}
