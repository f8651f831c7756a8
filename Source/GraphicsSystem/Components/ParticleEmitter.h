#pragma once
// The component that puts a particle effect on a game object. It names an ".emtr" file
// ("default.emtr" when it names none), owns the live particles, their animator and renderer, and
// is advanced and drawn once a frame by its space's particle render system while in view.
#include <cstdint>

#include "Core/Component.h"
#include "GraphicsSystem/Particles/ParticleList.h"
#include "GraphicsSystem/Particles/ParticleRenderer.h"
#include "Math/GfColor.h"
#include "Math/Vector3.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class Camera;
  class EmitterProperties;
  class MetaData;
  class ParticleAnimator;

  class ParticleEmitter : public Component
  {
  public:
    static constexpr uint32_t kTypeCode = 0x7074636C;  // 'ptcl'

    ParticleEmitter();
    ~ParticleEmitter() override;
    uint32_t GetTypeCode() override { return kTypeCode; }
    static void RegisterMeta(MetaData& meta);

    // The named properties, asked for on every use so that a reloaded file takes effect at once;
    // null (after the resource manager's reports) when the file is missing or unreadable.
    EmitterProperties* GetProperties();
    // The camera of the space's scene renderer, or null.
    Camera* GetCamera();
    // In the camera's view (a unit box at the owner's position); always without a camera.
    bool IsVisible();
    // One frame: emit when due, age and move the particles, then draw them.
    void UpdateAndDraw(float dt);

    void SetActive(bool active) { m_active = active; }
    void SetInitialVelocity(Vector3 velocity);
    Vector3 GetVelocityOverLife();
    // Colour stop 0 to 3 of the properties, which every emitter of the same file shares.
    void SetColor(GfColor color, unsigned stop);

    const ParticleList& GetParticles() const { return m_particles; }
    const ParticleRenderer& GetRenderer() const { return m_renderer; }
    ParticleAnimator* GetAnimator() const { return m_animator; }

    bool m_active = true;
    uint32_t m_totalEmitted = 0;  // counted only for properties that do not emit forever
    uint32_t m_capacity = 0;      // the particle count the renderer is sized for
    float m_timer = 0.0f;         // seconds since the last emission
    HashString m_emitterProperties;
    unsigned m_priority = 0;  // kept for documents and scripts; the draw order does not use it

  protected:
    void vInit() override;

  private:
    ParticleList m_particles;
    ParticleRenderer m_renderer;
    ParticleAnimator* m_animator = nullptr;
    bool m_reportedMissingProperties = false;
  };
}
