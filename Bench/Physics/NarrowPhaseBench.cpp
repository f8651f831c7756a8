// The cost of one box pair's narrow phase, over the same seeded set of box pairs, touching and
// not (as the pile's pairs that pass the cube test). Each side does what its world does per
// pair and step: VEK sets up the two shapes from the bodies' matrices, runs the portal search
// and, on a hit, works out the contact; Bullet runs the box-box detector its world uses for box
// pairs (and, beside it, GJK with EPA, its general convex test), each detector built once.
#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <memory>
#include <random>
#include <vector>

#include "Physics/VEK/Mpr.h"
#include "Physics/VEK/RigidBody.h"

namespace
{
  struct PairSetup
  {
    float ha[3], hb[3];
    float offset[3];
    float yaw, pitch, roll;
  };

  // Boxes of the pile's sizes whose centres are as far apart as the cube test lets through.
  const std::vector<PairSetup>& Pairs()
  {
    static const std::vector<PairSetup> pairs = [] {
      std::mt19937 rng(5);
      std::uniform_real_distribution<float> size(0.25f, 0.5f), unit(-1.0f, 1.0f), angle(-3.14f, 3.14f);
      std::vector<PairSetup> out;
      for (int i = 0; i < 256; ++i)
      {
        PairSetup p{};
        for (int k = 0; k < 3; ++k)
        {
          p.ha[k] = size(rng);
          p.hb[k] = size(rng);
          p.offset[k] = unit(rng) * 1.1f;
        }
        p.yaw = angle(rng);
        p.pitch = angle(rng);
        p.roll = angle(rng);
        out.push_back(p);
      }
      return out;
    }();
    return pairs;
  }

  void VekPortal(benchmark::State& state)
  {
    VEK::SeparationShortcuts() = state.range(0) != 0;
    // Each pair's shapes are prepared in the loop, as for a body's first pair in a step: the
    // colliders' kept shapes would make every setup after the first a copy.
    VEK::PreparedShapeReuse() = false;
    std::vector<std::unique_ptr<VEK::Box>> boxes;
    std::vector<VEK::Matrix4> transforms;
    for (const PairSetup& p : Pairs())
    {
      boxes.push_back(std::make_unique<VEK::Box>(p.ha[0], p.ha[1], p.ha[2]));
      boxes.push_back(std::make_unique<VEK::Box>(p.hb[0], p.hb[1], p.hb[2]));
      VEK::RigidBody a(VEK::Vec(0, 0, 0), 1.0f), b(VEK::Vec(p.offset[0], p.offset[1], p.offset[2]), 1.0f);
      b.m_orientation = VEK::QuaternionRotationYawPitchRoll(p.yaw, p.pitch, p.roll);
      b.UpdateTransform();
      transforms.push_back(a.m_transform);
      transforms.push_back(b.m_transform);
    }
    int hits = 0;
    long supports = 0;
    std::size_t i = 0;
    for (auto _ : state)
    {
      const VEK::MprShape s0(*boxes[2 * i], transforms[2 * i]);
      const VEK::MprShape s1(*boxes[2 * i + 1], transforms[2 * i + 1]);
      const VEK::MprPortal portal = VEK::MprTest(s0, s1);
      if (portal.hit)
      {
        ++hits;
        const VEK::MprResult contact = VEK::MprContact(portal);
        benchmark::DoNotOptimize(contact.depth);
      }
      supports += portal.supports;
      benchmark::DoNotOptimize(portal.v);
      i = (i + 1) % Pairs().size();
    }
    VEK::SeparationShortcuts() = true;
    VEK::PreparedShapeReuse() = true;
    state.SetLabel(state.range(0) ? "VEK portal" : "VEK portal, full search");
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["supports_per_test"] = static_cast<double>(supports) / static_cast<double>(state.iterations());
  }

  // Counts the contact points a detector reports and whether any is a penetration.
  struct CountingResult final : btDiscreteCollisionDetectorInterface::Result
  {
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override
    {
      ++points;
      touching = touching || depth < 0;
    }
    int points = 0;
    bool touching = false;
  };

  // Bullet's world hands box pairs to btBoxBoxCollisionAlgorithm, which runs this detector.
  // The pairs as Bullet boxes, two boxes and two transforms a pair, the first at the origin.
  // Bullet's margin lies inside its box's extents; VEK's boxes have none.
  struct BulletPairs
  {
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    std::vector<btTransform> transforms;
  };

  BulletPairs MakeBulletPairs()
  {
    BulletPairs out;
    for (const PairSetup& p : Pairs())
    {
      out.boxes.push_back(std::make_unique<btBoxShape>(btVector3(p.ha[0], p.ha[1], p.ha[2])));
      out.boxes.push_back(std::make_unique<btBoxShape>(btVector3(p.hb[0], p.hb[1], p.hb[2])));
      btTransform a, b;
      a.setIdentity();
      b.setIdentity();
      b.setOrigin(btVector3(p.offset[0], p.offset[1], p.offset[2]));
      btQuaternion q;
      q.setEulerZYX(p.roll, p.pitch, p.yaw);
      b.setRotation(q);
      out.transforms.push_back(a);
      out.transforms.push_back(b);
    }
    return out;
  }

  void BulletBoxBox(benchmark::State& state)
  {
    const BulletPairs pairs = MakeBulletPairs();
    const auto& boxes = pairs.boxes;
    const auto& transforms = pairs.transforms;
    std::vector<btBoxBoxDetector> detectors;
    for (std::size_t k = 0; k < Pairs().size(); ++k)
      detectors.emplace_back(boxes[2 * k].get(), boxes[2 * k + 1].get());
    int hits = 0;
    long points = 0;
    std::size_t i = 0;
    for (auto _ : state)
    {
      btDiscreteCollisionDetectorInterface::ClosestPointInput input;
      input.m_transformA = transforms[2 * i];
      input.m_transformB = transforms[2 * i + 1];
      CountingResult result;
      detectors[i].getClosestPoints(input, result, nullptr);
      hits += result.touching ? 1 : 0;
      points += result.points;
      benchmark::DoNotOptimize(result.points);
      i = (i + 1) % Pairs().size();
    }
    state.SetLabel("Bullet box-box");
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["points_per_test"] = static_cast<double>(points) / static_cast<double>(state.iterations());
  }

  void BulletGjkEpa(benchmark::State& state)
  {
    const BulletPairs pairs = MakeBulletPairs();
    const auto& boxes = pairs.boxes;
    const auto& transforms = pairs.transforms;
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    std::vector<btGjkPairDetector> detectors;
    for (std::size_t k = 0; k < Pairs().size(); ++k)
      detectors.emplace_back(boxes[2 * k].get(), boxes[2 * k + 1].get(), &simplex, &epa);
    int hits = 0;
    std::size_t i = 0;
    for (auto _ : state)
    {
      btGjkPairDetector::ClosestPointInput input;
      input.m_transformA = transforms[2 * i];
      input.m_transformB = transforms[2 * i + 1];
      btPointCollector result;
      detectors[i].getClosestPoints(input, result, nullptr);
      hits += result.m_hasResult && result.m_distance < 0 ? 1 : 0;
      benchmark::DoNotOptimize(result.m_distance);
      i = (i + 1) % Pairs().size();
    }
    state.SetLabel("Bullet GJK+EPA");
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  }
}

BENCHMARK(VekPortal)->Arg(1)->Arg(0)->Unit(benchmark::kNanosecond);
BENCHMARK(BulletBoxBox)->Unit(benchmark::kNanosecond);
BENCHMARK(BulletGjkEpa)->Unit(benchmark::kNanosecond);
