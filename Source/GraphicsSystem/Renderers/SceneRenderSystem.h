#pragma once
// "SceneRenderSystem": draws the 3D scene of its space with a deferred renderer. Each frame it
// fills the G-buffer ("normalspec" and the main depth), the shadow map of the first directional
// light, the light accumulation ("lighting"), and then draws the sky and every lit object again,
// reading the light, into the scene target and "glow"; unlit objects are drawn over that. It keeps
// its own lists of cameras, draw components and lights from their life-cycle events in its space.
#include <functional>
#include <vector>

#include "GraphicsSystem/Components/CameraProvider.h"
#include "GraphicsSystem/Device/GraphicsSubSystem.h"
#include "GraphicsSystem/Renderers/DeferredTechnique.h"
#include "GraphicsSystem/Renderers/ForwardTechnique.h"
#include "GraphicsSystem/Renderers/LightPasses.h"
#include "GraphicsSystem/Renderers/SceneTarget.h"
#include "GraphicsSystem/Renderers/ShadowMap.h"
#include "GraphicsSystem/Renderers/SkyDome.h"
#include "Math/Vector3.h"

namespace Glimmerfen
{
  class BaseEvent;
  class Camera;
  class GraphicsConfig;
  class Light;
  struct DepthTarget;

  // The camera provider of its space: emitters, which draw after the scene, face its view camera.
  class SceneRenderSystem : public GraphicsSubSystem, public CameraProvider
  {
  public:
    // Loads every shader, mesh and texture the scene's passes use.
    SceneRenderSystem();
    ~SceneRenderSystem() override;
    SceneRenderSystem(const SceneRenderSystem&) = delete;
    SceneRenderSystem& operator=(const SceneRenderSystem&) = delete;
    static void RegisterMeta(MetaData& meta);

    void Draw() override;

    // The view camera: the last camera created in the space, else the system's own default one.
    Camera* GetCamera() override;
    void AddLight(BaseEvent* event);
    void RemoveLight(BaseEvent* event);
    Vector3 GetScreenResolution();

    // The draw-list handlers ("DrawComponentCreated", ...).
    void OnDrawComponentCreated(BaseEvent* event);
    void OnDrawComponentDestroyed(BaseEvent* event);
    void OnCameraCreated(BaseEvent* event);
    void OnCameraDestroyed(BaseEvent* event);

    // The post-process system's switches of this space, read by name.
    PostProcessSwitches FindPostProcessSwitches();

    const DeferredTechnique& GetDeferredTechnique() const { return m_deferredTechnique; }
    const SkinnedDeferredTechnique& GetSkinnedTechnique() const { return m_skinnedTechnique; }
    const ForwardTechnique& GetForwardTechnique() const { return m_forwardTechnique; }
    const LightPasses& GetLights() const { return m_lights; }
    const ShadowMap& GetShadowMap() const { return m_shadowMap; }
    Light* GetShadowLight() const { return m_shadowLight; }
    const std::vector<Camera*>& GetCameras() const { return m_cameras; }
    // What the last frame chose (also when nothing could be drawn).
    const SceneTargetChoice& GetLastTargetChoice() const { return m_lastChoice; }

    // Called after each pass of the frame with its name ("gbuffer", "shadow", "lights", "sky",
    // "final", "forward"), so a benchmark can time the passes; none by default.
    void SetPassProbe(std::function<void(const char*)> probe) { m_passProbe = std::move(probe); }

    unsigned m_shadowQuality = 3;

  protected:
    void vInit() override;
    void vDeInit() override {}
    void vUpdate(UpdateEvent* event) override;

  private:
    RenderTechnique* TechniqueFor(DrawComponent* component);
    void ShadowPass(Camera& camera, GraphicsConfig& config);
    void PassDone(const char* pass);

    std::vector<Camera*> m_cameras;
    DeferredTechnique m_deferredTechnique;
    SkinnedDeferredTechnique m_skinnedTechnique;
    ForwardTechnique m_forwardTechnique;
    LightPasses m_lights;
    Light* m_shadowLight = nullptr;
    ShadowMap m_shadowMap;
    DepthTarget* m_mainDepth = nullptr;
    SkyDome m_skyDome;
    // Made at the first frame without a camera and kept until the system goes.
    Camera* m_defaultCamera = nullptr;
    SceneTargetChoice m_lastChoice;
    std::function<void(const char*)> m_passProbe;
    bool m_reportedDegenerateShadow = false;
  };
}
