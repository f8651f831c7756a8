/*
 * Renders the 3D scene of a space in stages: geometry buffer, shadow map, accumulated light, sky,
 * final shading and unlit components. Events from the space fill the lists of components, cameras
 * and lights, and Draw later walks them through raw pointers, so a destroyed object has to be
 * taken out before the next draw. Each update queues the system for drawing. The stages share
 * render targets and the main depth, so their order and the state set between them matter.
 */
#include "GraphicsSystem/Renderers/SceneRenderSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Core/ConnectMember.h"
#include "Core/Core.h"
#include "Core/CoreEvents.h"
#include "Core/GraphicsConfig.h"
#include "Core/Space.h"
#include "Core/SuperSystemPublishing.h"
#include "GraphicsSystem/Components/Camera.h"
#include "GraphicsSystem/Components/DrawComponent.h"
#include "GraphicsSystem/Components/Light.h"
#include "GraphicsSystem/Device/DeviceContext.h"
#include "GraphicsSystem/Device/GraphicsSuperSystem.h"
#include "GraphicsSystem/Device/RenderTargetManager.h"
#include "Meta/MetaData.h"
#include "Meta/PropertyHolder.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    // The light covers the first 250 units in front of the camera.
    constexpr float kShadowSliceFar = 250.0f;

    // Null comes back for a null event, an event of another kind or a component of another type,
    // so the handlers test just the result.
    template <typename T>
    T* ComponentOf(BaseEvent* event)
    {
      auto* lifetime = dynamic_cast<ComponentLifetimeEvent*>(event);
      return lifetime ? dynamic_cast<T*>(lifetime->comp) : nullptr;
    }

    // Falls back to false when the member is missing, is not a data member or does not have the
    // size of a bool.
    bool ReadBool(MetaData& meta, void* instance, const char* name)
    {
      const Meta::MemberRecord* member = meta.GetMember(HashString(name));
      if (!member || member->m_memberKind != Meta::MemberData || member->m_size != static_cast<int>(sizeof(bool)))
        return false;
      bool value = false;
      std::memcpy(&value, static_cast<const Meta::DataMemberRecord*>(member)->GetAddress(instance), sizeof(bool));
      return value;
    }

    GraphicsSuperSystem* Graphics() { return PublishedSuperSystem<GraphicsSuperSystem>::s_instance; }

    // The camera's right axis as its view matrix has it (up × forward), which follows the
    // camera's turns; the stored one is used while those give none.
    Vector3 RightOf(Camera& camera)
    {
      // For up (0, 1, 0) and forward (0, 0, 1) this gives (1, 0, 0). When the two are parallel the
      // product has almost no length, and dividing by it would give a useless axis.
      const Vector3 u = camera.GetUp(), f = camera.GetForward();
      const Vector3 r(u.y * f.z - u.z * f.y, u.z * f.x - u.x * f.z, u.x * f.y - u.y * f.x);
      const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
      return length > 1e-6f ? Vector3(r.x / length, r.y / length, r.z / length) : camera.GetRight();
    }
  }

  SceneRenderSystem::SceneRenderSystem() : GraphicsSubSystem(HashString("SceneRenderSystem"))
  {
    SetMeta(Glimmerfen::GetMeta<SceneRenderSystem>());
    // The post-processing has priority 4 and the particles 3; the scene has to be drawn before
    // both.
    m_priority = 5;
    m_deferredTechnique.Load();
    m_skinnedTechnique.Load();
    m_forwardTechnique.Load();
    m_lights.Load();
    m_shadowMap.Load();
    m_skyDome.Load();
  }

  SceneRenderSystem::~SceneRenderSystem()
  {
    // The fallback camera is owned here. Those in m_cameras belong to others and are not deleted.
    if (m_defaultCamera)
      GF_DELETE(m_defaultCamera);
  }

  void SceneRenderSystem::vInit()
  {
    m_priority = 5;
    Object* space = GetSpaceObject();
    if (!space)
    {
      GF_ERROR("Glimmerfen::SceneRenderSystem::vInit", "The scene renderer belongs to no space; it draws nothing.");
      return;
    }
    ConnectMember(space, HashString("DrawComponentCreated"), this, &SceneRenderSystem::OnDrawComponentCreated);
    ConnectMember(space, HashString("DrawComponentDestroyed"), this, &SceneRenderSystem::OnDrawComponentDestroyed);
    ConnectMember(space, HashString("CameraCreated"), this, &SceneRenderSystem::OnCameraCreated);
    ConnectMember(space, HashString("CameraDestroyed"), this, &SceneRenderSystem::OnCameraDestroyed);
    ConnectMember(space, HashString("LightCreated"), this, &SceneRenderSystem::AddLight);
    ConnectMember(space, HashString("LightDestroyed"), this, &SceneRenderSystem::RemoveLight);
  }

  void SceneRenderSystem::vUpdate(UpdateEvent*) { AddToDrawQueue(); }

  // GUI elements get no technique. Lighting is tested before skinning, so an unlit component goes
  // to the forward technique even when it is skinned.
  RenderTechnique* SceneRenderSystem::TechniqueFor(DrawComponent* component)
  {
    if (!component || component->m_guiElement)
      return nullptr;
    if (!component->m_applyLighting)
      return &m_forwardTechnique;
    return component->m_skinned ? static_cast<RenderTechnique*>(&m_skinnedTechnique) : &m_deferredTechnique;
  }

  void SceneRenderSystem::OnDrawComponentCreated(BaseEvent* event)
  {
    DrawComponent* component = ComponentOf<DrawComponent>(event);
    if (RenderTechnique* technique = TechniqueFor(component))
      technique->Add(component);
  }

  void SceneRenderSystem::OnDrawComponentDestroyed(BaseEvent* event)
  {
    // Every list, whatever the flags say now: a script may have changed m_guiElement,
    // m_applyLighting or m_skinned since the component was taken, and a pointer left behind
    // would be drawn freed.
    if (DrawComponent* component = ComponentOf<DrawComponent>(event))
    {
      m_deferredTechnique.Remove(component);
      m_skinnedTechnique.Remove(component);
      m_forwardTechnique.Remove(component);
    }
  }

  void SceneRenderSystem::OnCameraCreated(BaseEvent* event)
  {
    if (Camera* camera = ComponentOf<Camera>(event))
      m_cameras.push_back(camera);
  }

  void SceneRenderSystem::OnCameraDestroyed(BaseEvent* event)
  {
    Camera* camera = ComponentOf<Camera>(event);
    // A null camera is never in the list, so a foreign event removes nothing. Erasing keeps the
    // order: with A, B and C listed, removing C makes B the active camera.
    auto found = std::find(m_cameras.begin(), m_cameras.end(), camera);
    if (found != m_cameras.end())
      m_cameras.erase(found);
  }

  void SceneRenderSystem::AddLight(BaseEvent* event)
  {
    Light* light = ComponentOf<Light>(event);
    if (!light)
    {
      GF_ERROR("Glimmerfen::SceneRenderSystem::AddLight", "Light pointer is null on AddLight().");
      return;
    }
    m_lights.Add(light);
  }

  void SceneRenderSystem::RemoveLight(BaseEvent* event)
  {
    Light* light = ComponentOf<Light>(event);
    if (!light)
    {
      GF_ERROR("Glimmerfen::SceneRenderSystem::RemoveLight", "Light pointer is null on RemoveLight()");
      return;
    }
    m_lights.Remove(light);
    // Forgetting the cached light makes ShadowPass choose another directional light, instead of
    // reading one that is gone.
    if (light == m_shadowLight)
      m_shadowLight = nullptr;
  }

  // The camera created last wins. The fallback is made at the first need and kept, and it is used
  // again whenever the list is empty. Draw dereferences the result without a test.
  Camera* SceneRenderSystem::GetCamera()
  {
    if (!m_cameras.empty())
      return m_cameras.back();
    if (!m_defaultCamera)
      m_defaultCamera = GF_NEW(Camera)();
    return m_defaultCamera;
  }

  Vector3 SceneRenderSystem::GetScreenResolution()
  {
    GraphicsSuperSystem* graphics = Graphics();
    GraphicsConfig* config = graphics ? graphics->GetGraphicsConfig() : nullptr;
    if (!config)
      return Vector3(0.0f, 0.0f, 0.0f);
    return Vector3(static_cast<float>(static_cast<unsigned>(config->screenWidth)),
                   static_cast<float>(static_cast<unsigned>(config->screenHeight)), 0.0f);
  }

  // The switches keep their default values unless the type is registered as a sub system and the
  // space holds an instance. The flags are read by reflected name, so this code needs no
  // PostProcessSystem header.
  PostProcessSwitches SceneRenderSystem::FindPostProcessSwitches()
  {
    PostProcessSwitches switches;
    // A game without post effects has no such type; asking the space would report.
    MetaRegistry* registry = MetaRegistry::Get();
    MetaData* type = registry ? registry->Find(HashString("PostProcessSystem").GetHash()) : nullptr;
    Space* space = dynamic_cast<Space*>(GetSpaceObject());
    if (!type || !type->IsSubSystem() || !space)
      return switches;
    ObjectHandle handle = space->GetChild(HashString("PostProcessSystem"), HashString());
    Object* post = handle.IsValid() ? handle.Get() : nullptr;
    if (!post)
      return switches;
    switches.present = true;
    switches.renderHDR = ReadBool(*type, post, "m_renderHDR");
    switches.renderDOF = ReadBool(*type, post, "m_renderDOF");
    return switches;
  }

  void SceneRenderSystem::Draw()
  {
    GF_ERROR_CONTEXT("Scene render system draw");
    GraphicsSuperSystem* graphics = Core::GetSuperSystem<GraphicsSuperSystem>();
    DeviceContext* context = graphics ? graphics->GetDeviceContext() : nullptr;
    GraphicsConfig* config = graphics ? graphics->GetGraphicsConfig() : nullptr;
    if (!context || !config)
      return;
    m_mainDepth = graphics->GetMainDepth();
    m_shadowQuality = config->shadowQuality;
    // Another renderer (particles) may have left depth writes off in the last frame.
    context->SetDepthTestWrite(m_mainDepth);
    context->SetBlendOpaque();
    context->SetRasterizerState(kCullBackCounterClockwiseFront);

    // Chosen anew each frame, because the configuration and the post-processing flags can change
    // between frames.
    m_lastChoice = ChooseSceneTarget(config->enableHDR, config->renderDOF, FindPostProcessSwitches());
    RenderTarget* sceneTarget = RenderTargetManager::GetTarget(HashString(m_lastChoice.target));
    if (!m_lastChoice.hdr && m_lastChoice.dof)
      context->ClearRenderTargets(&sceneTarget, 1);

    Camera& camera = *GetCamera();
    camera.UpdateView();
    camera.UpdateFrustum(nullptr);

    RenderTarget* normalSpec = RenderTargetManager::GetTarget(HashString("normalspec"));
    context->ClearRenderTargets(&normalSpec, 1);
    // The main depth is bound along with the normals, so this pass also fills the depth buffer.
    context->SetRenderTargets(&normalSpec, 1, m_mainDepth);
    m_deferredTechnique.DrawGBuffer(camera);
    m_skinnedTechnique.DrawGBuffer(camera);
    PassDone("gbuffer");

    ShadowPass(camera, *config);
    // The shadow map is drawn with its own viewport. The screen's viewport has to be back before
    // the lights are drawn.
    context->SetViewport(0);
    PassDone("shadow");

    RenderTarget* lighting = RenderTargetManager::GetTarget(HashString("lighting"));
    context->SetDepthOff(m_mainDepth);
    context->ClearRenderTargets(&lighting, 1);
    context->SetRenderTargets(&lighting, 1, nullptr);
    // Lights add up in the target, so it is cleared first; otherwise the light of earlier frames
    // would pile up.
    context->SetBlendAdditive();
    m_lights.DrawDirectional(camera);
    m_lights.DrawPoint(camera);
    m_lights.DrawSpot(camera);
    context->SetBlendOpaque();
    context->SetDepthTestWrite(m_mainDepth);
    PassDone("lights");

    // The geometry is drawn a second time below, against a fresh depth buffer. The depth of the
    // first pass may go only now that the lights are done.
    context->ClearDepthTarget(m_mainDepth);
    RenderTarget* finalTargets[2] = {sceneTarget, RenderTargetManager::GetTarget(HashString("glow"))};
    context->ClearRenderTargets(finalTargets, 2);
    context->SetRenderTargets(finalTargets, 2, m_mainDepth);

    // The camera is inside the dome and sees its back faces, so front faces are culled here. With
    // depth off, the dome leaves no depth behind and whatever is drawn later covers it.
    context->SetRasterizerState(kCullFrontCounterClockwiseFront);
    context->SetDepthOff(m_mainDepth);
    m_skyDome.Draw(camera);
    context->SetRasterizerState(kCullBackCounterClockwiseFront);
    context->SetDepthTestWrite(m_mainDepth);
    PassDone("sky");

    m_deferredTechnique.DrawFinal(camera, m_shadowMap);
    m_skinnedTechnique.DrawFinal(camera, m_shadowMap);
    PassDone("final");
    // Unlit components come last and are tested against the depth the lit ones have just written.
    m_forwardTechnique.DrawForward(camera);
    PassDone("forward");
  }

  // Reports the end of a stage to the optional probe, in the order "gbuffer", "shadow", "lights",
  // "sky", "final", "forward".
  void SceneRenderSystem::PassDone(const char* pass)
  {
    if (m_passProbe)
      m_passProbe(pass);
  }

  void SceneRenderSystem::ShadowPass(Camera& camera, GraphicsConfig& config)
  {
    // The first directional light is taken and then kept, even if others are added, until
    // RemoveLight clears it.
    if (!m_shadowLight && !m_lights.GetDirectional().empty())
      m_shadowLight = m_lights.GetDirectional().front();
    if (!m_shadowLight)
      return;
    if (m_shadowQuality == 0)
    {
      m_shadowMap.SetQuality(0);
      return;
    }
    // Both sides become float before the division: 1920 / 1080 gives about 1.78, where whole
    // numbers would give 1. A height of zero gives an aspect of 1.
    const float aspect = config.screenHeight > 0 ? static_cast<float>(static_cast<unsigned>(config.screenWidth)) /
                                                       static_cast<float>(static_cast<unsigned>(config.screenHeight))
                                                 : 1.0f;
    const ShadowFrustumSlice slice(camera.GetPosition(), RightOf(camera), camera.GetUp(), camera.GetForward(),
                                   camera.GetNear(), kShadowSliceFar, aspect);
    // The order counts: the corners are fitted in the light's view, so FitToCorners runs only
    // after SetLightView has succeeded.
    if (!m_shadowMap.SetLightView(m_shadowLight->m_direction, slice.Centre(), config.screenDepth) ||
        !m_shadowMap.FitToCorners(slice.corners))
    {
      // Drawing the map from a broken fit would put NaN into every shadowed pixel.
      if (!m_reportedDegenerateShadow)
        GF_ERROR("Glimmerfen::SceneRenderSystem::Draw",
                 "The shadow light's direction or the camera gives no shadow volume; no shadows are drawn.");
      // Set after the first report, so a lasting failure is reported once and not in each frame. A
      // successful fit clears it, and a later failure is reported again.
      m_reportedDegenerateShadow = true;
      m_shadowMap.SetQuality(0);
      return;
    }
    m_reportedDegenerateShadow = false;
    // Restores the configured quality, which a failed fit in an earlier frame may have set to 0.
    m_shadowMap.SetQuality(m_shadowQuality);
    m_shadowMap.Begin();
    // Casters come from the two lit techniques. The forward technique is not passed, so unlit
    // components cast no shadow.
    m_shadowMap.DrawCasters(m_deferredTechnique);
    m_shadowMap.DrawSkinnedCasters(m_skinnedTechnique);
  }
}
