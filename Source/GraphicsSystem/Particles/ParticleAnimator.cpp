/*
 * Runs one emitter's simulation on its particle list. Emit adds a burst at the head with random
 * start values; Update then takes each particle through removal, ageing, motion, colour, size,
 * turn and texture scroll. Settings such as lifetime, sizes and scroll speeds are read from the
 * properties at every update, so editing them changes particles already alive, while the random
 * offsets drawn in Emit stay with the particle.
 */
#include "GraphicsSystem/Particles/ParticleAnimator.h"

#include <cstdint>

#include "Core/Transform.h"
#include "GraphicsSystem/Particles/ParticleList.h"
#include "GraphicsSystem/Particles/ParticleRandom.h"
#include "GraphicsSystem/Resources/EmitterProperties.h"
#include "Math/Matrix4.h"
#include "Utilities/Random.h"

namespace Glimmerfen
{
  namespace
  {
    Vector3 Times(const Vector3& a, const Vector3& b) { return Vector3(a.x * b.x, a.y * b.y, a.z * b.z); }
  }

  GfColor ColorOverLife(const GfColor (&stops)[4], float age, float lifetime)
  {
    // s runs from 0 to 3 over a life, one unit per pair of neighbouring stops. At age 1 of 2
    // seconds s is 1.5, an even mix of stops 1 and 2. The lifetime must not be zero.
    const float s = 3.0f * age / lifetime;
    if (s < 1.0f)
      return (1.0f - s) * stops[0] + s * stops[1];
    if (s < 2.0f)
      return (2.0f - s) * stops[1] + (s - 1.0f) * stops[2];
    return (3.0f - s) * stops[2] + (s - 2.0f) * stops[3];
  }

  void ParticleAnimator::Emit(const EmitterProperties& p, ParticleList& particles, float, Transform* owner)
  {
    // The sum is 64-bit so that it cannot wrap. With 95 alive, a burst of 10 and a limit of 100,
    // 105 exceeds the limit and none are added.
    const uint64_t wanted = static_cast<uint64_t>(particles.Count()) + p.m_burstCount;
    if (p.m_burstCount == 0 || wanted > p.m_maxParticles)
      return;
    for (uint32_t i = 0; i < p.m_burstCount; ++i)
    {
      // The order of draws matters from here on: moving or dropping one shifts the later values of
      // a seeded run.
      const Vector3 a = ParticleRandom::InSphere();
      const Vector3 b = ParticleRandom::InSphere();
      Particle& particle = particles.AddToHead();
      if (p.m_useTransform)
      {
        // Without an owner the new particle keeps its zero position, velocity and acceleration.
        if (owner)
        {
          const Matrix4 m = owner->GetMatrix();
          const Vector3 extents = Matrix4::TransformDirection(m, p.m_emitExtents);
          particle.position = Times(a, extents) * p.m_emitRadius + owner->GetWorldPosition();
          particle.velocity = Matrix4::TransformDirection(m, b) * p.m_velocitySpread +
                              Matrix4::TransformDirection(m, p.m_velocityOverLife + m_initialVelocity);
          particle.acceleration = Matrix4::TransformDirection(m, p.m_acceleration);
        }
      }
      else
      {
        particle.position = Times(a, p.m_emitExtents) * p.m_emitRadius;
        particle.velocity = ParticleRandom::InSphere() * p.m_velocitySpread + p.m_velocityOverLife + m_initialVelocity;
        particle.acceleration = p.m_acceleration;
      }
      particle.lifetimeOffset = ParticleRandom::Offset(p.m_lifetimeVariance);
      particle.colour = p.m_colors[0];
      // A whole number of degrees' range, used as radians, as emitters have always turned.
      particle.rotation = p.m_randomRotation ? static_cast<float>(Utils::Rand() % 360) : p.m_startRotation;
      particle.rotationSpeedOffset = static_cast<float>(ParticleRandom::Offset(p.m_rotationSpeedVariance));
      particle.sizeOffset = ParticleRandom::Offset(p.m_sizeVariance);
      for (int k = 0; k < EmitterProperties::kLayerCount; ++k)
      {
        particle.layers[k] = p.m_layers[k];
        if (p.m_layers[k].randomStart)
        {
          particle.layers[k].startU = ParticleRandom::Unit();
          particle.layers[k].startV = ParticleRandom::Unit();
        }
      }
    }
  }

  void ParticleAnimator::Update(const EmitterProperties& p, ParticleList& particles, float dt)
  {
    for (ParticleList::Node* node = particles.Head(); node;)
    {
      Particle& particle = node->particle;
      // A new particle has age 0, so a life of zero or less is removed here, before the divisions
      // by life.
      const float life = p.m_lifetime + particle.lifetimeOffset;
      // The check comes before ageing: a particle lives through the update that takes it to its end.
      if (life <= particle.age)
      {
        node = particles.Remove(node);
        continue;
      }
      particle.age += dt;
      particle.velocity += particle.acceleration * dt;
      particle.position += particle.velocity * dt;
      particle.colour = ColorOverLife(p.m_colors, particle.age, life);
      const float t = particle.age / life;
      // The offset shifts both ends alike: sizes 1 to 3 with offset 0.5 give 2.5 at half life.
      particle.size = (1.0f - t) * (p.m_startSize + particle.sizeOffset) + t * (particle.sizeOffset + p.m_endSize);
      particle.rotation += (p.m_rotationSpeed + particle.rotationSpeedOffset) * dt;
      for (int k = 0; k < EmitterProperties::kLayerCount; ++k)
      {
        particle.layers[k].startU += dt * p.m_layers[k].uSpeed * p.m_layers[k].speedFactor;
        particle.layers[k].startV += dt * p.m_layers[k].vSpeed * p.m_layers[k].speedFactor;
      }
      node = node->next;
    }
  }
}
