#include "GraphicsSystem/Renderers/GuiRenderSystem.h"

#include <algorithm>

#include "Core/ConnectMember.h"
#include "Core/CoreEvents.h"
#include "Core/Space.h"
#include "Core/SuperSystemPublishing.h"
#include "GraphicsSystem/Components/Camera.h"
#include "GraphicsSystem/Components/DrawComponent.h"
#include "GraphicsSystem/Device/DeviceContext.h"
#include "GraphicsSystem/Device/GraphicsSuperSystem.h"
#include "GraphicsSystem/Device/RenderTargetManager.h"
#include "Meta/MetaType.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    template <typename T>
    T* ComponentOf(BaseEvent* event)
    {
      auto* lifetime = dynamic_cast<ComponentLifetimeEvent*>(event);
      return lifetime ? dynamic_cast<T*>(lifetime->comp) : nullptr;
    }
  }

  GuiRenderSystem::GuiRenderSystem() : GraphicsSubSystem(HashString("GuiRenderSystem"))
  {
    SetMeta(MetaType<GuiRenderSystem>::Get());
    m_priority = kDrawPriority;
    m_forwardTechnique.Load();
    m_skinnedForwardTechnique.Load();
  }

  GuiRenderSystem::~GuiRenderSystem()
  {
    if (m_defaultCamera)
      GF_DELETE(m_defaultCamera);
  }

  GuiRenderSystem::GuiRenderSystem(const GuiRenderSystem& other) : GraphicsSubSystem(HashString("GuiRenderSystem"))
  {
    SetMeta(MetaType<GuiRenderSystem>::Get());
    *this = other;
  }

  GuiRenderSystem& GuiRenderSystem::operator=(const GuiRenderSystem& other)
  {
    if (this == &other)
      return *this;
    m_priority = other.m_priority;
    m_cameras = other.m_cameras;
    m_forwardTechnique = other.m_forwardTechnique;
    m_skinnedForwardTechnique = other.m_skinnedForwardTechnique;
    // The default camera belongs to the system that made it; sharing it would free it twice.
    return *this;
  }

  void GuiRenderSystem::vInit()
  {
    m_priority = kDrawPriority;
    Object* space = GetSpaceObject();
    if (!space)
    {
      GF_ERROR("Glimmerfen::GuiRenderSystem::vInit", "The GUI render system belongs to no space; it draws nothing.");
      return;
    }
    ConnectMember(space, HashString("DrawComponentCreated"), this, &GuiRenderSystem::OnDrawComponentCreated);
    ConnectMember(space, HashString("CameraCreated"), this, &GuiRenderSystem::OnCameraCreated);
    ConnectMember(space, HashString("CameraDestroyed"), this, &GuiRenderSystem::OnCameraDestroyed);
    ConnectMember(space, HashString("DrawComponentDestroyed"), this, &GuiRenderSystem::OnDrawComponentDestroyed);
  }

  void GuiRenderSystem::vUpdate(UpdateEvent*)
  {
    // A game run without a graphics system (tools, a headless run of the game logic) has no
    // queue to join; asking the Core for one would report every frame.
    if (PublishedSuperSystem<GraphicsSuperSystem>::s_instance)
      AddToDrawQueue();
  }

  RenderTechnique* GuiRenderSystem::TechniqueFor(DrawComponent* component)
  {
    if (!component || !component->m_guiElement)
      return nullptr;
    if (component->m_skinned)
      return &m_skinnedForwardTechnique;
    return &m_forwardTechnique;
  }

  void GuiRenderSystem::OnDrawComponentCreated(BaseEvent* event)
  {
    DrawComponent* component = ComponentOf<DrawComponent>(event);
    if (RenderTechnique* technique = TechniqueFor(component))
      technique->Add(component);
  }

  void GuiRenderSystem::OnDrawComponentDestroyed(BaseEvent* event)
  {
    // Both lists, whatever the flags say now: a script may have changed m_guiElement or
    // m_skinned since the component was taken, and a pointer left behind would be drawn freed.
    if (DrawComponent* component = ComponentOf<DrawComponent>(event))
    {
      m_forwardTechnique.Remove(component);
      m_skinnedForwardTechnique.Remove(component);
    }
  }

  void GuiRenderSystem::OnCameraCreated(BaseEvent* event)
  {
    if (Camera* camera = ComponentOf<Camera>(event))
      m_cameras.push_back(camera);
  }

  void GuiRenderSystem::OnCameraDestroyed(BaseEvent* event)
  {
    Camera* camera = ComponentOf<Camera>(event);
    auto found = std::find(m_cameras.begin(), m_cameras.end(), camera);
    if (found != m_cameras.end())
      m_cameras.erase(found);
  }

  Camera* GuiRenderSystem::GetCamera()
  {
    if (!m_cameras.empty())
      return m_cameras.back();
    if (!m_defaultCamera)
      m_defaultCamera = GF_NEW(Camera)();
    return m_defaultCamera;
  }

  void GuiRenderSystem::Draw()
  {
    GF_ERROR_CONTEXT("GUI render system draw");
    GraphicsSuperSystem* graphics = PublishedSuperSystem<GraphicsSuperSystem>::s_instance;
    DeviceContext* context = graphics ? graphics->GetDeviceContext() : nullptr;
    if (!context)
      return;
    RenderTarget* backBuffer = RenderTargetManager::GetTarget(HashString("backbuffer"));
    context->SetRenderTargets(&backBuffer, 1, graphics->GetMainDepth());
    // Depth and blending stay as the render system before left them. The culling is set because
    // our models wind counter-clockwise: in a space without a scene renderer nothing else sets
    // it, and the device's own default would cull every front face.
    context->SetRasterizerState(kCullBackCounterClockwiseFront);
    // The camera's matrices are the scene renderer's of this frame; the GUI does not move them.
    Camera& camera = *GetCamera();
    m_skinnedForwardTechnique.DrawForward(camera);
    m_forwardTechnique.DrawForward(camera);
  }
}
