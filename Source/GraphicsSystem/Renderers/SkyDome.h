#pragma once
// The sky: "sphere2.mesh" turned half a turn about x, doubled and centred on the eye, textured
// with "skydome.jpg" and tinted from the horizon colour to the apex colour. The mesh and texture
// are looked up by name at each draw, so a reloaded file shows at once.
#include "GraphicsSystem/Device/ShaderHandle.h"
#include "Platform/D3dx/D3dx.h"

namespace Glimmerfen
{
  class Camera;
  struct Vector3;

  class SkyDome
  {
  public:
    // Fetches the mesh and texture and loads "SkyDome.hlsl".
    void Load();
    void Draw(Camera& camera);
    // RotationX(pi) × Scaling(2) × Translation(eye).
    static D3dx::D3DXMATRIX WorldMatrix(const Vector3& eye);

    float apexColor[4] = {0.60156f, 0.65625f, 0.8007f, 1.0f};
    float centerColor[4] = {0.9931f, 0.61718f, 0.2815f, 1.0f};

  private:
    ShaderHandle m_shader;
  };
}
