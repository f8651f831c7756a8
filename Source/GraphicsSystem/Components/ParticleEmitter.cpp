/*
 * Runs one particle effect: it emits on a timer, advances the live particles and draws them for
 * the space's camera. The settings are a shared resource fetched by name on each use, so
 * UpdateAndDraw compares them with what the renderer was set up for and adapts when they change.
 * The animator creates and moves particles, m_particles holds them, and m_renderer turns them into
 * geometry.
 */
#include "GraphicsSystem/Components/ParticleEmitter.h"

#include "Core/Core.h"
#include "Core/GameObjectComposition.h"
#include "Core/ResourceManager.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "GraphicsSystem/Components/Camera.h"
#include "GraphicsSystem/Components/CameraProvider.h"
#include "GraphicsSystem/Particles/ParticleAnimator.h"
#include "GraphicsSystem/Resources/EmitterFactory.h"
#include "GraphicsSystem/Resources/EmitterProperties.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    // Layers 1 and 2 start each particle at a random offset. The flags live in the shared
    // properties, so they are set again on properties a reload has replaced.
    void StartLayersAtRandom(EmitterProperties& p)
    {
      p.m_layers[1].randomStart = true;
      p.m_layers[2].randomStart = true;
    }
  }

  // The emitter owns the animator from here until the destructor, so SetInitialVelocity works even
  // before vInit.
  ParticleEmitter::ParticleEmitter() : m_animator(GF_NEW(ParticleAnimator)())
  {
    SetMeta(Glimmerfen::GetMeta<ParticleEmitter>());
  }

  ParticleEmitter::~ParticleEmitter()
  {
    m_particles.Clear();
    m_renderer.Release();
    GF_DELETE(m_animator);
  }

  EmitterProperties* ParticleEmitter::GetProperties()
  {
    ResourceManager* resources = Core::GetSuperSystem<ResourceManager>();
    if (!resources)
      return nullptr;
    // The factory registers itself on first use, so emitters work wherever resources do.
    EmitterFactory::GetInstance();
    // A null or empty name falls back to default.emtr.
    const HashString name = m_emitterProperties.GetCString() && *m_emitterProperties.GetCString()
                                ? m_emitterProperties
                                : HashString("default.emtr");
    return static_cast<EmitterProperties*>(resources->GetResource(EmitterResourceType(), name));
  }

  void ParticleEmitter::vInit()
  {
    EmitterProperties* p = GetProperties();
    if (!p)
    {
      // Without properties the emitter stays empty; one report rather than one per frame.
      m_reportedMissingProperties = true;
      GF_ERROR("Glimmerfen::ParticleEmitter::vInit", "The particle emitter has no emitter properties (%s); it emits nothing.",
               m_emitterProperties.GetCString() ? m_emitterProperties.GetCString() : "default.emtr");
      return;
    }
    m_renderer.Initialize(p->m_maxParticles, p->m_shaderFile, p->m_textures[0], p->m_textures[1], p->m_textures[2]);
    m_renderer.m_blendMode = p->m_blendMode;
    m_capacity = p->m_maxParticles;
    StartLayersAtRandom(*p);
  }

  Camera* ParticleEmitter::GetCamera() { return FindSpaceCamera(GetSpaceObject()); }

  bool ParticleEmitter::IsVisible()
  {
    Camera* camera = GetCamera();
    if (!camera)
      return true;
    GameObjectComposition* owner = GetOwner();
    Transform* transform = owner ? owner->FindComponent<Transform>() : nullptr;
    // The test uses a fixed cube around the owner, about 1.41 to each side, not the real spread of
    // the particles. Without a camera or a Transform the emitter counts as visible.
    return !transform || camera->InFrustum(transform->GetWorldPosition(), Vector3(1.0f, 1.0f, 1.0f));
  }

  void ParticleEmitter::UpdateAndDraw(float dt)
  {
    m_timer += dt;
    EmitterProperties* p = GetProperties();
    if (!p)
    {
      if (!m_reportedMissingProperties)
      {
        m_reportedMissingProperties = true;
        GF_ERROR("Glimmerfen::ParticleEmitter::UpdateAndDraw",
                 "The particle emitter has no emitter properties (%s); it emits nothing.",
                 m_emitterProperties.GetCString() ? m_emitterProperties.GetCString() : "default.emtr");
      }
      return;
    }
    // Clearing the flag once properties are found lets a later loss be reported again.
    m_reportedMissingProperties = false;
    StartLayersAtRandom(*p);
    // The renderer's room must match the new maximum, and the live particles are dropped because
    // there may be more of them than now fit.
    if (m_capacity != p->m_maxParticles)
    {
      m_capacity = p->m_maxParticles;
      m_renderer.Resize(m_capacity);
      m_particles.Clear();
    }
    m_renderer.m_blendMode = p->m_blendMode;
    m_renderer.UseFiles(p->m_shaderFile, p->m_textures[0], p->m_textures[1], p->m_textures[2]);
    // The total is checked before emitting, so the last burst may pass the maximum: with a maximum
    // of 100 and bursts of 30, four bursts go out, 120 in all. Nothing in this method makes the
    // emitter active again.
    if (!p->m_continuous && m_totalEmitted >= p->m_maxParticles)
      m_active = false;
    if (m_active && p->m_emitInterval <= m_timer)
    {
      GameObjectComposition* owner = GetOwner();
      m_animator->Emit(*p, m_particles, dt, owner ? owner->FindComponent<Transform>() : nullptr);
      if (!p->m_continuous)
        m_totalEmitted += p->m_burstCount;
      // Time beyond the interval is dropped and one call emits at most once. With an interval of
      // 0.1 and steps of 0.04, emission comes every 0.12.
      m_timer = 0.0f;
    }
    // This runs after Emit, so new particles are advanced in the same call, and also when the
    // emitter is inactive, so those already out can finish.
    m_animator->Update(*p, m_particles, dt);
    // Quads face a camera; without one there is nothing to draw them for.
    if (m_particles.Count() == 0)
      return;
    if (Camera* camera = GetCamera())
    {
      m_renderer.BuildVertices(m_particles, *camera);
      m_renderer.Render(*camera);
    }
  }

  void ParticleEmitter::SetInitialVelocity(Vector3 velocity) { m_animator->m_initialVelocity = velocity; }

  Vector3 ParticleEmitter::GetVelocityOverLife()
  {
    EmitterProperties* p = GetProperties();
    return p ? p->m_velocityOverLife : Vector3();
  }

  void ParticleEmitter::SetColor(GfColor color, unsigned stop)
  {
    // The bound guards the m_colors array. The colour is written to the shared properties, so
    // other emitters using them change too.
    if (stop >= EmitterProperties::kColorStops)
      return;
    if (EmitterProperties* p = GetProperties())
      p->m_colors[stop] = color;
  }
}
