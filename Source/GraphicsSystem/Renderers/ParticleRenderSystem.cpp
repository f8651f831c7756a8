#include "GraphicsSystem/Renderers/ParticleRenderSystem.h"

#include <functional>

#include "Core/ConnectMember.h"
#include "Core/CoreEvents.h"
#include "Core/Space.h"
#include "Core/SuperSystemPublishing.h"
#include "GraphicsSystem/Components/ParticleEmitter.h"
#include "GraphicsSystem/Device/DeviceContext.h"
#include "GraphicsSystem/Device/GraphicsSuperSystem.h"
#include "GraphicsSystem/Device/RenderTargetManager.h"
#include "Meta/MetaType.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  ParticleRenderSystem::ParticleRenderSystem() : GraphicsSubSystem(HashString("ParticleRenderSystem"))
  {
    SetMeta(MetaType<ParticleRenderSystem>::Get());
    m_priority = kDrawPriority;
  }

  void ParticleRenderSystem::vInit()
  {
    m_priority = kDrawPriority;
    Object* parent = GetParentObject();
    Space* space = parent ? dynamic_cast<Space*>(parent) : nullptr;
    if (!space)
    {
      GF_ERROR("Glimmerfen::ParticleRenderSystem::vInit", "The particle render system belongs to no space; it draws nothing.");
      return;
    }
    ConnectMember(static_cast<Object*>(space), "ParticleEmitterCreated", this,
                  &ParticleRenderSystem::OnParticleEmitterCreated);
    ConnectMember(static_cast<Object*>(space), "ParticleEmitterDestroyed", this,
                  &ParticleRenderSystem::OnParticleEmitterDestroyed);
  }

  void ParticleRenderSystem::vUpdate(UpdateEvent* event)
  {
    // A game run without a graphics system (tools, a headless run of the game logic) has no
    // queue to join; asking the Core for one would report every frame.
    if (PublishedSuperSystem<GraphicsSuperSystem>::s_instance)
      AddToDrawQueue();
    if (event)
      m_dt = event->dt;
  }

  void ParticleRenderSystem::OnParticleEmitterCreated(ComponentLifetimeEvent* event)
  {
    if (ParticleEmitter* emitter = event ? dynamic_cast<ParticleEmitter*>(event->comp) : nullptr)
      m_emitters.push_back(emitter);
  }

  void ParticleRenderSystem::OnParticleEmitterDestroyed(ComponentLifetimeEvent* event)
  {
    if (!event)
      return;
    Component* gone = event->comp;
    m_emitters.remove_if([gone](ParticleEmitter* emitter) { return static_cast<Component*>(emitter) == gone; });
  }

  void ParticleRenderSystem::Draw()
  {
    GraphicsSuperSystem* graphics = PublishedSuperSystem<GraphicsSuperSystem>::s_instance;
    DeviceContext* context = graphics ? graphics->GetDeviceContext() : nullptr;
    if (!context)
      return;
    m_mainDepth = graphics->GetMainDepth();
    RenderTarget* backBuffer = RenderTargetManager::GetTarget(HashString("backbuffer"));
    context->SetRenderTargets(&backBuffer, 1, m_mainDepth);
    if (m_mainDepth)
      context->SetDepthReadOnly(m_mainDepth);
    // Quads face the eye and wind counter-clockwise as it sees them. The scene leaves this state
    // behind; a space without a scene renderer would otherwise cull every particle.
    context->SetRasterizerState(kCullBackCounterClockwiseFront);

    if (!m_sizeAtLastSort)
      m_sizeAtLastSort = m_emitters.size();
    else if (*m_sizeAtLastSort != m_emitters.size())
    {
      m_emitters.sort(std::less<ParticleEmitter*>());
      m_sizeAtLastSort = m_emitters.size();
    }

    for (ParticleEmitter* emitter : m_emitters)
      if (emitter->IsVisible())
        emitter->UpdateAndDraw(m_dt);

    // The depth stays read-only for the render systems that follow.
    context->SetBlendOpaque();
  }
}
