// 10,000 live particles advanced and turned into camera-facing quads each frame: the engine's
// animator and renderer (linked list of particles, D3DX matrix per quad) beside a plain loop over
// a contiguous array doing the same work as a careful user would write it (the basis and the
// turn computed directly, no matrices). Both sides write the same 52-byte vertices for the same
// particles; the GPU upload and draw are left out on both sides, so the figures compare the CPU
// work of a frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "GraphicsSystem/Particles/ParticleAnimator.h"
#include "GraphicsSystem/Particles/ParticleList.h"
#include "GraphicsSystem/Particles/ParticleRenderer.h"
#include "GraphicsSystem/Resources/EmitterProperties.h"
#include "Utilities/EngineAllocator.h"
#include "Utilities/HashString.h"
#include "Utilities/Random.h"

namespace
{
  using namespace Glimmerfen;

  constexpr uint32_t kParticles = 10000;
  constexpr float kStep = 1.0f / 60.0f;

  EmitterProperties Properties()
  {
    EmitterProperties p;
    p.m_burstCount = kParticles;
    p.m_maxParticles = kParticles;
    p.m_lifetime = 1.0e9f;  // nobody dies: every frame has all of them alive
    p.m_emitExtents = Vector3(4.0f, 4.0f, 4.0f);
    p.m_emitRadius = 1.0f;
    p.m_velocitySpread = 1.0f;
    p.m_velocityOverLife = Vector3(0.0f, 0.0f, 0.5f);
    p.m_acceleration = Vector3(0.0f, 0.0f, -0.1f);
    p.m_colors[0] = GfColor(1, 1, 1, 1);
    p.m_colors[1] = GfColor(1, 0.5f, 0.2f, 0.8f);
    p.m_colors[2] = GfColor(0.5f, 0.2f, 0.1f, 0.4f);
    p.m_colors[3] = GfColor(0.1f, 0.1f, 0.1f, 0);
    p.m_startSize = 0.3f;
    p.m_endSize = 0.1f;
    p.m_rotationSpeed = 0.5f;
    p.m_layers[0].vSpeed = 0.5f;
    p.m_layers[0].speedFactor = 1.0f;
    return p;
  }

  const Vector3 kEye(0.0f, -20.0f, 3.0f);

  void EngineFrame(benchmark::State& state)
  {
    const EmitterProperties p = Properties();
    ParticleList particles;
    ParticleAnimator animator;
    ParticleRenderer renderer;
    renderer.Resize(kParticles);
    Utils::SeedRand(1);
    animator.Emit(p, particles, kStep, nullptr);
    for (auto _ : state)
    {
      animator.Update(p, particles, kStep);
      renderer.BuildVertices(particles, kEye);
      benchmark::DoNotOptimize(renderer.GetVertices()[0].position[0]);
    }
    state.counters["particles"] = particles.Count();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * particles.Count());
  }

  // The peer: one contiguous array of plain records.
  struct Plain
  {
    float position[3], velocity[3], acceleration[3];
    float colour[4];
    float age, lifetimeOffset, size, sizeOffset, rotation, rotationSpeedOffset;
    float u[3], v[3], tiling[3];
  };

  void PlainFrame(benchmark::State& state)
  {
    const EmitterProperties p = Properties();
    // The same particles as the engine's: emitted by the engine, then copied out.
    ParticleList source;
    Utils::SeedRand(1);
    ParticleAnimator().Emit(p, source, kStep, nullptr);
    std::vector<Plain> particles;
    particles.reserve(kParticles);
    for (const ParticleList::Node* node = source.Head(); node; node = node->next)
    {
      const Particle& s = node->particle;
      Plain q{};
      q.position[0] = s.position.x, q.position[1] = s.position.y, q.position[2] = s.position.z;
      q.velocity[0] = s.velocity.x, q.velocity[1] = s.velocity.y, q.velocity[2] = s.velocity.z;
      q.acceleration[0] = s.acceleration.x, q.acceleration[1] = s.acceleration.y, q.acceleration[2] = s.acceleration.z;
      q.rotation = s.rotation;
      for (int k = 0; k < 3; ++k)
        q.tiling[k] = s.layers[k].tiling;
      particles.push_back(q);
    }
    std::vector<ParticleVertex> vertices(particles.size() * 6);
    const GfColor* stops = p.m_colors;
    for (auto _ : state)
    {
      // Simulation, with dead particles swapped out.
      for (size_t i = 0; i < particles.size();)
      {
        Plain& q = particles[i];
        const float life = p.m_lifetime + q.lifetimeOffset;
        if (life <= q.age)
        {
          q = particles.back();
          particles.pop_back();
          continue;
        }
        q.age += kStep;
        for (int c = 0; c < 3; ++c)
        {
          q.velocity[c] += q.acceleration[c] * kStep;
          q.position[c] += q.velocity[c] * kStep;
        }
        const float s = 3.0f * q.age / life;
        const int segment = s < 1.0f ? 0 : (s < 2.0f ? 1 : 2);
        const float t = s - static_cast<float>(segment);
        const GfColor& a = stops[segment];
        const GfColor& b = stops[segment + 1];
        q.colour[0] = a.r + (b.r - a.r) * t, q.colour[1] = a.g + (b.g - a.g) * t;
        q.colour[2] = a.b + (b.b - a.b) * t, q.colour[3] = a.a + (b.a - a.a) * t;
        const float f = q.age / life;
        q.size = (1.0f - f) * (p.m_startSize + q.sizeOffset) + f * (q.sizeOffset + p.m_endSize);
        q.rotation += (p.m_rotationSpeed + q.rotationSpeedOffset) * kStep;
        for (int k = 0; k < 3; ++k)
        {
          q.u[k] += kStep * p.m_layers[k].uSpeed * p.m_layers[k].speedFactor;
          q.v[k] += kStep * p.m_layers[k].vSpeed * p.m_layers[k].speedFactor;
        }
        ++i;
      }
      // Quads: the facing basis and the turn, straight into the vertices.
      std::memset(static_cast<void*>(vertices.data()), 0, vertices.size() * sizeof(ParticleVertex));
      static const float kSigns[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
      static const float kUv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
      static const int kOrder[6] = {0, 1, 3, 3, 1, 2};
      ParticleVertex* out = vertices.data();
      for (const Plain& q : particles)
      {
        float f[3] = {q.position[0] - kEye.x, q.position[1] - kEye.y, q.position[2] - kEye.z};
        const float fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
        for (float& c : f)
          c /= fl;
        float r[3] = {f[2], 0.0f, -f[0]};  // (0, 1, 0) × f
        const float rl = std::sqrt(r[0] * r[0] + r[2] * r[2]);
        r[0] /= rl, r[2] /= rl;
        const float u[3] = {f[1] * r[2] - f[2] * r[1], f[2] * r[0] - f[0] * r[2], f[0] * r[1] - f[1] * r[0]};
        const float cs = std::cos(q.rotation), sn = std::sin(q.rotation);
        float corners[4][3];
        for (int c = 0; c < 4; ++c)
        {
          const float x = kSigns[c][0] * q.size, y = kSigns[c][1] * q.size;
          const float x2 = x * cs - y * sn, y2 = x * sn + y * cs;
          for (int d = 0; d < 3; ++d)
            corners[c][d] = q.position[d] + x2 * r[d] + y2 * u[d];
        }
        for (int n = 0; n < 6; ++n, ++out)
        {
          const int c = kOrder[n];
          std::memcpy(out->position, corners[c], sizeof(out->position));
          for (int k = 0; k < 3; ++k)
          {
            out->uv[k][0] = q.u[k] + kUv[c][0] * q.tiling[k];
            out->uv[k][1] = q.v[k] + kUv[c][1] * q.tiling[k];
          }
          std::memcpy(out->colour, q.colour, sizeof(out->colour));
        }
      }
      benchmark::DoNotOptimize(vertices[0].position[0]);
    }
    state.counters["particles"] = static_cast<double>(particles.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(particles.size()));
  }
}

BENCHMARK(EngineFrame)->Name("Particles/10000/Engine")->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainFrame)->Name("Particles/10000/PlainLoop")->Unit(benchmark::kMicrosecond);
