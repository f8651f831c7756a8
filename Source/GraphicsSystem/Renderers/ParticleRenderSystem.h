#pragma once
// The render system that advances and draws the particle emitters of its space: after the scene
// and its post-processing, straight into the back buffer, tested against the scene's depth
// without writing it. Emitters out of the camera's view are neither advanced nor drawn.
#include <cstddef>
#include <list>
#include <optional>

#include "GraphicsSystem/Device/GraphicsSubSystem.h"

namespace Glimmerfen
{
  class ComponentLifetimeEvent;
  class MetaData;
  class ParticleEmitter;
  struct DepthTarget;

  class ParticleRenderSystem : public GraphicsSubSystem
  {
  public:
    static constexpr int kDrawPriority = 3;

    ParticleRenderSystem();
    static void RegisterMeta(MetaData& meta);

    void Draw() override;
    void OnParticleEmitterCreated(ComponentLifetimeEvent* event);
    void OnParticleEmitterDestroyed(ComponentLifetimeEvent* event);

    const std::list<ParticleEmitter*>& GetEmitters() const { return m_emitters; }
    float GetTimeStep() const { return m_dt; }

  protected:
    void vInit() override;
    void vDeInit() override {}
    // Queues the system for the end of the frame and keeps the frame's time step.
    void vUpdate(UpdateEvent* event) override;

  private:
    DepthTarget* m_mainDepth = nullptr;
    std::list<ParticleEmitter*> m_emitters;  // not owned
    float m_dt = 0.0f;
    // The list's size when it was last put in address order; unset until the first draw. Each
    // system keeps its own, so that spaces do not re-sort each other's lists.
    std::optional<std::size_t> m_sizeAtLastSort;
  };
}
