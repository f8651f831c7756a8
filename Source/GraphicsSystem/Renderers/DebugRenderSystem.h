#pragma once
// The last render system of a frame: wire-frame spheres and lines that code queued during the
// frame, drawn over everything in the back buffer and then forgotten.
#include <list>

#include "GraphicsSystem/Components/Camera.h"
#include "GraphicsSystem/Device/GpuBuffer.h"
#include "GraphicsSystem/Device/GraphicsSubSystem.h"
#include "GraphicsSystem/Device/ShaderHandle.h"
#include "Math/GfColor.h"
#include "Math/Vector3.h"
#include "Platform/D3dx/D3dx.h"

namespace Glimmerfen
{
  class GraphicsEvent;
  class MeshResource;
  class Space;
  struct DepthTarget;

  // Gives the camera the space's scene renderer draws with, or null; the scene renderer installs it.
  using SceneCameraFinder = Camera* (*)(Space& space);
  void InstallSceneCameraFinder(SceneCameraFinder finder);

  class DebugRenderSystem : public GraphicsSubSystem
  {
  public:
    struct SphereRecord
    {
      D3dx::D3DXMATRIX world;
      GfColor color;
      MeshResource* mesh;
    };

    DebugRenderSystem();
    ~DebugRenderSystem() override;
    DebugRenderSystem(const DebugRenderSystem&) = delete;
    DebugRenderSystem& operator=(const DebugRenderSystem&) = delete;

    void DrawLine(Vector3 from, Vector3 to, GfColor color, float, float, int);
    void DrawLine(Vector3 from, Vector3 to);
    void DrawSphere(Vector3 centre, float radius, GfColor color, float, int);
    void DrawSphere(Vector3 centre, float radius);
    Camera* GetCamera();
    void Draw() override;
    void OnResolutionChanged(GraphicsEvent* event);

    const std::list<SphereRecord*>& GetSpheres() const { return m_spheres; }
    const DynamicVertexBuffer& GetLines() const { return m_lines; }

    static void RegisterMeta(MetaData& meta);

  protected:
    void vInit() override;
    void vDeInit() override {}
    void vUpdate(UpdateEvent* event) override;

  private:
    void ClearSpheres();

    DepthTarget* m_mainDepth = nullptr;
    std::list<SphereRecord*> m_spheres;
    DynamicVertexBuffer m_lines;
    MeshResource* m_sphereMesh = nullptr;
    ShaderHandle m_sphereShader;
    ShaderHandle m_lineShader;
    // Used when the space has no scene renderer; one per system, so spaces and runs do not share it.
    Camera* m_defaultCamera = nullptr;
  };
}
