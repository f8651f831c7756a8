// The simulation without an emitter: the generator's draws, bursts that must fit whole, ageing
// and removal, motion, colour, size, turn and layer scrolling over seeded runs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GraphicsSystem/Particles/ParticleAnimator.h"
#include "GraphicsSystem/Particles/ParticleList.h"
#include "GraphicsSystem/Particles/ParticleRandom.h"
#include "GraphicsSystem/Resources/EmitterProperties.h"
#include "Utilities/Random.h"

namespace GraphicsTest
{
  using namespace Glimmerfen;

  namespace
  {
    // The first draws of the Windows runtime's sequence after seeding with 1.
    constexpr int kFirstDraws[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};

    EmitterProperties Plain()
    {
      EmitterProperties p;
      p.m_burstCount = 2;
      p.m_maxParticles = 10;
      p.m_lifetime = 1.0f;
      p.m_emitExtents = Vector3(1.0f, 2.0f, 3.0f);
      p.m_emitRadius = 2.0f;
      p.m_velocityOverLife = Vector3(0.0f, 0.0f, 1.0f);
      p.m_acceleration = Vector3(0.0f, 0.0f, -2.0f);
      p.m_colors[0] = GfColor(1, 0, 0, 1);
      p.m_colors[1] = GfColor(0, 1, 0, 1);
      p.m_colors[2] = GfColor(0, 0, 1, 1);
      p.m_colors[3] = GfColor(1, 1, 1, 0);
      return p;
    }

    std::vector<Particle> Snapshot(const ParticleList& list)
    {
      std::vector<Particle> out;
      for (const ParticleList::Node* node = list.Head(); node; node = node->next)
        out.push_back(node->particle);
      return out;
    }
  }

  TEST(ParticleRandom, DrawsFollowTheWindowsSequenceAndItsRange)
  {
    Utils::SeedRand(1);
    EXPECT_FLOAT_EQ(ParticleRandom::Unit(), 41.0f * 3.0518509e-05f);
    Utils::SeedRand(1);
    const Vector3 v = ParticleRandom::InSphere();
    const float d = kFirstDraws[0] * 3.0518509e-05f;
    const float phi = kFirstDraws[1] * 3.0518509e-05f * 6.2831855f;
    const float theta = kFirstDraws[2] * 3.0518509e-05f * 3.1415927f;
    EXPECT_FLOAT_EQ(v.x, d * std::sin(theta) * std::cos(phi));
    EXPECT_FLOAT_EQ(v.y, d * std::sin(theta) * std::sin(phi));
    EXPECT_FLOAT_EQ(v.z, d * std::cos(theta));
    Utils::SeedRand(99);
    for (int i = 0; i < 2000; ++i)
    {
      const float unit = ParticleRandom::Unit();
      ASSERT_GE(unit, 0.0f);
      ASSERT_LE(unit, 1.0f);
    }
  }

  TEST(ParticleRandom, OffsetsTruncateTheirRangeAndStayDefinedForAnyRange)
  {
    Utils::SeedRand(1);
    // 41 mod 3 = 2: 2 × 2 − 3.5 = 0.5; the next draw, 18467 mod 3 = 2, gives 1 for the whole 3.
    EXPECT_FLOAT_EQ(ParticleRandom::Offset(3.5f), 0.5f);
    EXPECT_EQ(ParticleRandom::Offset(int32_t{3}), 1);
    // Ranges that truncate to 0 draw nothing: the next draw is still the third of the sequence.
    EXPECT_FLOAT_EQ(ParticleRandom::Offset(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(ParticleRandom::Offset(-0.9f), 0.0f);
    EXPECT_EQ(ParticleRandom::Offset(int32_t{0}), 0);
    EXPECT_EQ(Utils::Rand(), kFirstDraws[2]);
    for (float range : {1e30f, -1e30f, INFINITY, NAN, -3.0f})
    {
      const float offset = ParticleRandom::Offset(range);
      EXPECT_FALSE(std::isnan(offset)) << range;
    }
    // Whole ranges at the ends of int: the draw is its own remainder, and a result beyond int
    // is held at its end.
    Utils::SeedRand(5);
    const int draw = Utils::Rand();
    Utils::SeedRand(5);
    EXPECT_EQ(ParticleRandom::Offset(INT32_MAX), 2 * draw - INT32_MAX);
    EXPECT_EQ(ParticleRandom::Offset(INT32_MIN), INT32_MAX);
  }

  TEST(ParticleAnimator, ABurstIsEmittedOnlyWhenAllOfItFits)
  {
    struct Case
    {
      uint32_t held, max, burst, expectedAfter;
    };
    const Case cases[] = {{95, 100, 10, 95}, {90, 100, 10, 100}, {0, 100, 0, 0}, {0, 5, 5, 5}, {1, 5, 5, 1}};
    for (const Case& c : cases)
    {
      SCOPED_TRACE(testing::Message() << c.held << "/" << c.max << " + " << c.burst);
      EmitterProperties p = Plain();
      p.m_maxParticles = c.max;
      p.m_burstCount = c.burst;
      ParticleList list;
      for (uint32_t i = 0; i < c.held; ++i)
        list.AddToHead();
      ParticleAnimator().Emit(p, list, 0.1f, nullptr);
      EXPECT_EQ(list.Count(), c.expectedAfter);
    }
  }

  TEST(ParticleAnimator, ASeededRunGivesTheCountsLifetimesAndPositionsOfItsSteps)
  {
    const EmitterProperties p = Plain();
    ParticleAnimator animator;
    animator.m_initialVelocity = Vector3(0.5f, 0.0f, 0.0f);
    ParticleList list;
    Utils::SeedRand(1);
    animator.Emit(p, list, 0.25f, nullptr);
    ASSERT_EQ(list.Count(), 2u);
    // The first particle draws a, b and its velocity's sphere: draws 0 to 8; it sits behind the
    // second, which was added at the head.
    Utils::SeedRand(1);
    const Vector3 a = ParticleRandom::InSphere();
    const std::vector<Particle> born = Snapshot(list);
    const Particle& first = born[1];
    EXPECT_FLOAT_EQ(first.position.x, a.x * 1.0f * 2.0f);
    EXPECT_FLOAT_EQ(first.position.y, a.y * 2.0f * 2.0f);
    EXPECT_FLOAT_EQ(first.position.z, a.z * 3.0f * 2.0f);
    EXPECT_FLOAT_EQ(first.age, 0.0f);
    EXPECT_FLOAT_EQ(first.velocity.x, 0.5f);  // a spread of 0 leaves the base and initial velocity
    EXPECT_FLOAT_EQ(first.velocity.z, 1.0f);
    EXPECT_NE(born[0].position.x, first.position.x);

    const float dt = 0.25f;
    for (int step = 1; step <= 4; ++step)
    {
      animator.Update(p, list, dt);
      ASSERT_EQ(list.Count(), 2u) << "step " << step;
      const std::vector<Particle> now = Snapshot(list);
      for (size_t i = 0; i < now.size(); ++i)
      {
        const float n = static_cast<float>(step);
        // Velocity first, then position with the new velocity.
        EXPECT_NEAR(now[i].age, n * dt, 1e-6f);
        EXPECT_NEAR(now[i].velocity.z, 1.0f - 2.0f * n * dt, 1e-5f);
        EXPECT_NEAR(now[i].position.z, born[i].position.z + n * dt * 1.0f - 2.0f * dt * dt * n * (n + 1) / 2, 1e-5f);
        EXPECT_NEAR(now[i].position.x, born[i].position.x + n * dt * 0.5f, 1e-5f);
      }
    }
    // Age has reached the lifetime of 1.0: the next update removes both before ageing them.
    animator.Update(p, list, dt);
    EXPECT_EQ(list.Count(), 0u);
  }

  TEST(ParticleAnimator, ColourFollowsTheStopsOverLife)
  {
    const EmitterProperties p = Plain();
    struct Case
    {
      float age;
      GfColor expected;
    };
    const Case cases[] = {{0.0f, p.m_colors[0]}, {1.0f / 3.0f, p.m_colors[1]}, {2.0f / 3.0f, p.m_colors[2]},
                          {1.0f, p.m_colors[3]}, {0.5f, GfColor(0, 0.5f, 0.5f, 1)}};
    for (const Case& c : cases)
    {
      SCOPED_TRACE(c.age);
      const GfColor colour = ColorOverLife(p.m_colors, c.age, 1.0f);
      EXPECT_NEAR(colour.r, c.expected.r, 1e-5f);
      EXPECT_NEAR(colour.g, c.expected.g, 1e-5f);
      EXPECT_NEAR(colour.b, c.expected.b, 1e-5f);
      EXPECT_NEAR(colour.a, c.expected.a, 1e-5f);
    }
  }

  TEST(ParticleAnimator, SizeTurnAndLayersFollowThePropertiesAsAParticleAges)
  {
    EmitterProperties p = Plain();
    p.m_burstCount = 1;
    p.m_lifetime = 2.0f;
    p.m_startSize = 1.0f;
    p.m_endSize = 3.0f;
    p.m_startRotation = 0.25f;
    p.m_rotationSpeed = 0.5f;
    p.m_layers[0].uSpeed = 0.5f;
    p.m_layers[0].speedFactor = 2.0f;
    p.m_layers[1].vSpeed = -1.0f;
    p.m_layers[1].speedFactor = 0.5f;
    p.m_layers[2].tiling = 4.0f;
    ParticleList list;
    ParticleAnimator animator;
    animator.Emit(p, list, 0.0f, nullptr);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_FLOAT_EQ(list.Head()->particle.rotation, 0.25f);
    for (int i = 0; i < 4; ++i)
      animator.Update(p, list, 0.25f);
    const Particle& particle = list.Head()->particle;
    EXPECT_FLOAT_EQ(particle.size, 2.0f);  // half-way from 1 to 3
    EXPECT_FLOAT_EQ(particle.rotation, 0.25f + 0.5f);
    EXPECT_FLOAT_EQ(particle.layers[0].startU, 1.0f);  // 0.5 × 2 per second
    EXPECT_FLOAT_EQ(particle.layers[1].startV, -0.5f);
    EXPECT_FLOAT_EQ(particle.layers[2].tiling, 4.0f);
  }

  TEST(ParticleAnimator, VariancesAndRandomStartsDrawFromTheGenerator)
  {
    EmitterProperties p = Plain();
    p.m_burstCount = 1;
    p.m_lifetimeVariance = 0.5f;  // truncates to 0: no draw
    p.m_sizeVariance = 3.0f;
    p.m_randomRotation = true;
    p.m_rotationSpeedVariance = 5;
    p.m_layers[1].randomStart = true;
    ParticleList list;
    Utils::SeedRand(1);
    ParticleAnimator().Emit(p, list, 0.0f, nullptr);
    const Particle& particle = list.Head()->particle;
    // Draws 0 to 8 place the particle; 9 turns it, 10 its speed, 11 its size, 12 and 13 layer 1.
    Utils::SeedRand(1);
    std::vector<int> draws;
    for (int i = 0; i < 14; ++i)
      draws.push_back(Utils::Rand());
    EXPECT_FLOAT_EQ(particle.lifetimeOffset, 0.0f);
    EXPECT_FLOAT_EQ(particle.rotation, static_cast<float>(draws[9] % 360));
    EXPECT_FLOAT_EQ(particle.rotationSpeedOffset, static_cast<float>(draws[10] % 5 * 2 - 5));
    EXPECT_FLOAT_EQ(particle.sizeOffset, static_cast<float>(draws[11] % 3 * 2) - 3.0f);
    EXPECT_FLOAT_EQ(particle.layers[1].startU, draws[12] * 3.0518509e-05f);
    EXPECT_FLOAT_EQ(particle.layers[1].startV, draws[13] * 3.0518509e-05f);
    EXPECT_FLOAT_EQ(particle.layers[0].startU, 0.0f);
  }

  TEST(ParticleAnimator, AParticleWhoseLifeIsOverIsRemovedWhereverItSits)
  {
    EmitterProperties p = Plain();
    p.m_burstCount = 3;
    ParticleList list;
    ParticleAnimator animator;
    animator.Emit(p, list, 0.0f, nullptr);
    // The middle one is made old enough to go; the others live on, still linked both ways.
    list.Head()->next->particle.age = 5.0f;
    animator.Update(p, list, 0.1f);
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.Head()->next->previous, list.Head());
    EXPECT_EQ(list.Head()->next->next, nullptr);
    list.Head()->particle.age = 5.0f;
    animator.Update(p, list, 0.1f);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.Head()->previous, nullptr);
  }
}
