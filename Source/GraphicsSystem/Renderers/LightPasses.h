#pragma once
// The lights of a scene by type, and the three passes that add them into "lighting" from
// "normalspec" and the main depth: directional lights as full-screen quads, point and spot lights
// as spheres of their radius, culled against the camera.
#include <list>

#include "GraphicsSystem/Device/ShaderHandle.h"

namespace Glimmerfen
{
  class Camera;
  class Light;
  class MeshResource;

  class LightPasses
  {
  public:
    LightPasses() = default;
    ~LightPasses();
    LightPasses(const LightPasses&) = delete;
    LightPasses& operator=(const LightPasses&) = delete;

    // Loads the directional, point and spot shaders, then makes the sphere and the quad.
    void Load();

    // Files the light by its type now: 0 directional, 1 point, 2 spot, any other none.
    void Add(Light* light);
    // Removes every entry of the light from all three lists.
    void Remove(Light* light);

    void DrawDirectional(Camera& camera);
    void DrawPoint(Camera& camera);
    void DrawSpot(Camera& camera);

    const std::list<Light*>& GetDirectional() const { return m_directional; }
    const std::list<Light*>& GetPoint() const { return m_point; }
    const std::list<Light*>& GetSpot() const { return m_spot; }

  private:
    void DrawVolumes(Camera& camera, ShaderHandle& shader, const std::list<Light*>& lights, bool spot);

    std::list<Light*> m_directional;
    std::list<Light*> m_point;
    std::list<Light*> m_spot;
    ShaderHandle m_directionalShader;
    ShaderHandle m_spotShader;
    ShaderHandle m_pointShader;
    MeshResource* m_quad = nullptr;
    MeshResource* m_sphere = nullptr;
  };
}
