#pragma once
// Emits, ages, moves, colours and removes the particles of one emitter under the rules of its
// properties.
#include "Math/GfColor.h"
#include "Math/Vector3.h"

namespace Glimmerfen
{
  class EmitterProperties;
  class ParticleList;
  class Transform;

  class ParticleAnimator
  {
  public:
    virtual ~ParticleAnimator() = default;

    // Ageing, motion and removal of every particle, from the head.
    virtual void Update(const EmitterProperties& properties, ParticleList& particles, float dt);
    // One burst of the properties' burst count, only when the whole burst fits. With the
    // properties' m_useTransform the burst is placed and turned by the owner's Transform.
    virtual void Emit(const EmitterProperties& properties, ParticleList& particles, float dt, Transform* owner);

    // Added to every new particle's base velocity (scripts set it).
    Vector3 m_initialVelocity;
  };

  // The colour at that age of a life of `lifetime` seconds: the four stops at 0, 1/3, 2/3 and 1
  // of it, blended linearly between.
  GfColor ColorOverLife(const GfColor (&stops)[4], float age, float lifetime);
}
