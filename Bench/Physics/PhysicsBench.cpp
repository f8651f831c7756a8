// The physics scenes on VEK and on Bullet, measured in the same run. Step times come from the
// benchmark timer; the counters carry the physical figures of each scene (penetration, time to
// rest and to sleep, drift, escapes, stopping distance, tunnelling).
//
// The scenes, by benchmark name:
//   DropAndRest  one box or sphere dropped on the floor: penetration, bounce, time to rest
//   Tower        a column of cubes with 1 mm gaps: whether it stands, jitter, time to sleep
//   Pile         boxes and spheres falling into a walled bin, the 125 steps from 10 s to 12 s
//                timed, with sleeping on or off in both engines
//   SettledPile  the same pile once every body sleeps: the cost of a world at rest
//   Slide        a cube launched along the floor: stopping distance beside Coulomb friction
//   Tunnel       small fast spheres against a thin wall: the share that passes through
//   Energy       spheres bouncing in a closed box without losses: the drift of kinetic energy
// Bullet runs with VEK's sleep thresholds (|v| under 0.01 m/s for 3.3 s) so that both engines
// put the same bodies to sleep.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "PhysicsPeer.h"

using namespace PhysicsBench;

namespace
{
  enum Engine : int
  {
    kVek = 0,
    kBullet = 1,
  };

  std::unique_ptr<Peer> Make(int engine, PeerOptions options = {})
  {
    return engine == kVek ? MakeVek(options) : MakeBullet(options);
  }

  const char* Name(int engine)
  {
    static const char* const names[] = {"VEK", "Bullet"};
    return names[engine];
  }

  float Length(Vec v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

  // The standard floor: an immovable slab whose top face is at z = 0.
  void AddFloor(Peer& peer) { peer.Add({true, {50, 50, 0.5f}, {0, 0, -0.5f}, 0.0f, {0, 0, 0}}); }

  // One body dropped on the floor.
  void DropAndRest(benchmark::State& state)
  {
    const int engine = static_cast<int>(state.range(0));
    const bool box = state.range(1) != 0;
    const float height = static_cast<float>(state.range(2));
    double penetration = 0, restStep = 0, sleepStep = 0, zError = 0, drift = 0, apex = 0;
    for (auto _ : state)
    {
      auto peer = Make(engine);
      AddFloor(*peer);
      const int body = peer->Add({box, {0.5f, 0.5f, 0.5f}, {0, 0, height}, 1.0f, {0, 0, 0}});
      int calm = 0, rest = -1, sleep = -1;
      float deepest = 0, highest = 0;
      bool falling = true;
      for (int step = 1; step <= 1250; ++step)  // 20 s
      {
        peer->Step();
        const Vec p = peer->Position(body);
        deepest = std::max(deepest, 0.5f - p.z);
        if (peer->Velocity(body).z > 0.0f)
          falling = false;
        if (!falling)
          highest = std::max(highest, p.z - 0.5f);
        calm = Length(peer->Velocity(body)) < 0.01f ? calm + 1 : 0;
        if (rest < 0 && calm == 30)
          rest = step - 30;
        if (sleep < 0 && peer->Asleep(body))
          sleep = step;
      }
      const Vec p = peer->Position(body);
      penetration = deepest;
      restStep = rest;
      sleepStep = sleep;
      zError = p.z - 0.5f;
      drift = std::hypot(p.x, p.y);
      apex = highest;
    }
    state.SetLabel(Name(engine));
    state.counters["max_penetration_m"] = penetration;
    state.counters["steps_to_rest"] = restStep;
    state.counters["steps_to_sleep"] = sleepStep;
    state.counters["final_z_error_m"] = zError;
    state.counters["drift_20s_m"] = drift;
    state.counters["bounce_apex_m"] = apex;
    state.counters["ideal_apex_m"] = 0.0625 * (height - 0.5);
  }

  // A tower of one-metre cubes with 1 mm gaps.
  void Tower(benchmark::State& state)
  {
    const int engine = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    double topDrift = 0, deepest = 0, allAsleep = 0, jitter = 0;
    for (auto _ : state)
    {
      auto peer = Make(engine);
      AddFloor(*peer);
      std::vector<int> boxes;
      for (int k = 0; k < count; ++k)
        boxes.push_back(peer->Add({true, {0.5f, 0.5f, 0.5f}, {0, 0, 0.5f + 1.001f * static_cast<float>(k)}, 1.0f, {0, 0, 0}}));
      int sleepStep = -1;
      double speedSq = 0;
      int samples = 0;
      float penetration = 0;
      for (int step = 1; step <= 1250; ++step)
      {
        peer->Step();
        penetration = std::max(penetration, peer->MaxPenetration());
        bool all = true;
        for (int b : boxes)
          all = all && peer->Asleep(b);
        if (all && sleepStep < 0)
          sleepStep = step;
        if (step > 312 && step <= 625)  // 5 to 10 s
          for (int b : boxes)
          {
            const float v = Length(peer->Velocity(b));
            speedSq += v * v;
            ++samples;
          }
      }
      const Vec top = peer->Position(boxes.back());
      topDrift = std::hypot(top.x, top.y);
      deepest = penetration;
      allAsleep = sleepStep;
      jitter = std::sqrt(speedSq / samples);
    }
    state.SetLabel(Name(engine));
    state.counters["top_drift_20s_m"] = topDrift;
    state.counters["stands"] = topDrift < 0.1 ? 1 : 0;
    state.counters["max_penetration_m"] = deepest;
    state.counters["rms_speed_5_10s"] = jitter;
    state.counters["steps_to_all_asleep"] = allAsleep;
  }

  // A pile of spheres and cubes dropped into a walled bin; the timed part is the step.
  void BuildPile(Peer& peer, int count, std::vector<int>& bodies)
  {
    AddFloor(peer);
    const float wall = 6.0f;
    peer.Add({true, {0.5f, wall + 1, 6}, {wall + 0.5f, 0, 5.5f}, 0.0f, {0, 0, 0}});
    peer.Add({true, {0.5f, wall + 1, 6}, {-wall - 0.5f, 0, 5.5f}, 0.0f, {0, 0, 0}});
    peer.Add({true, {wall + 1, 0.5f, 6}, {0, wall + 0.5f, 5.5f}, 0.0f, {0, 0, 0}});
    peer.Add({true, {wall + 1, 0.5f, 6}, {0, -wall - 0.5f, 5.5f}, 0.0f, {0, 0, 0}});
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> size(0.25f, 0.5f);
    std::uniform_real_distribution<float> jitter(-0.05f, 0.05f);
    const int perLayer = 100;  // a 10 x 10 grid with 1.1 m spacing
    for (int i = 0; i < count; ++i)
    {
      const int layer = i / perLayer, cell = i % perLayer;
      const float x = -4.95f + 1.1f * static_cast<float>(cell % 10) + jitter(rng);
      const float y = -4.95f + 1.1f * static_cast<float>(cell / 10) + jitter(rng);
      const float z = 1.0f + 1.1f * static_cast<float>(layer);
      const float s = size(rng);
      const bool box = i % 2 == 1;
      bodies.push_back(peer.Add({box, {s, s, s}, {x, y, z}, 1.0f, {0, 0, 0}}));
    }
  }

  // The pile once every body sleeps: what a step costs when nothing moves.
  void SettledPile(benchmark::State& state)
  {
    const int engine = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    auto peer = Make(engine);
    std::vector<int> bodies;
    BuildPile(*peer, count, bodies);
    constexpr int kMaxSteps = 6250;  // 100 s
    int settledAt = -1;
    for (int step = 1; step <= kMaxSteps && settledAt < 0; ++step)
    {
      peer->Step();
      bool all = true;
      for (int b : bodies)
        all = all && peer->Asleep(b);
      if (all)
        settledAt = step;
    }
    if (settledAt < 0)
    {
      state.SkipWithError("the pile did not come to rest within 100 s");
      return;
    }
    for (auto _ : state)
    {
      peer->Step();
      benchmark::DoNotOptimize(peer.get());
    }
    int asleep = 0;
    for (int b : bodies)
      asleep += peer->Asleep(b) ? 1 : 0;
    state.SetLabel(Name(engine));
    state.counters["bodies"] = count;
    state.counters["steps_to_all_asleep"] = settledAt;
    state.counters["asleep_share_end"] = static_cast<double>(asleep) / count;
    state.counters["max_penetration_m"] = peer->MaxPenetration();
  }

  void Pile(benchmark::State& state)
  {
    const int engine = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    PeerOptions options;
    options.sleeping = state.range(2) != 0;
    auto peer = Make(engine, options);
    std::vector<int> bodies;
    BuildPile(*peer, count, bodies);
    int asleepAt10 = 0;
    for (int step = 1; step <= 625; ++step)  // settle for 10 s before timing
      peer->Step();
    for (int b : bodies)
      asleepAt10 += peer->Asleep(b) ? 1 : 0;
    float penetration = 0;
    for (auto _ : state)
    {
      peer->Step();
      benchmark::DoNotOptimize(peer.get());
    }
    penetration = peer->MaxPenetration();
    int escaped = 0, asleep = 0;
    for (int b : bodies)
    {
      const Vec p = peer->Position(b);
      escaped += (std::fabs(p.x) > 6.5f || std::fabs(p.y) > 6.5f || p.z < -0.5f) ? 1 : 0;
      asleep += peer->Asleep(b) ? 1 : 0;
    }
    state.SetLabel(std::string(Name(engine)) + (options.sleeping ? "/sleeping" : "/awake"));
    state.counters["bodies"] = count;
    state.counters["asleep_share_10s"] = static_cast<double>(asleepAt10) / count;
    state.counters["asleep_share_end"] = static_cast<double>(asleep) / count;
    state.counters["escaped"] = escaped;
    state.counters["max_penetration_m"] = penetration;
  }

  // Cubes launched along the floor; the stopping distance beside the Coulomb figure with
  // the matched damping (dv/dt = -mu g - k v).
  void Slide(benchmark::State& state)
  {
    const int engine = static_cast<int>(state.range(0));
    const float mu = static_cast<float>(state.range(1)) / 10.0f;
    const float speed = 5.0f;
    double distance = 0, sideways = 0;
    for (auto _ : state)
    {
      auto peer = Make(engine);
      peer->Add({true, {50, 50, 0.5f}, {0, 0, -0.5f}, 0.0f, {0, 0, 0}, mu});
      const int cube = peer->Add({true, {0.5f, 0.5f, 0.5f}, {-20, 0, 0.5f}, 1.0f, {speed, 0, 0}, mu});
      for (int step = 0; step < 1250; ++step)
        peer->Step();
      const Vec p = peer->Position(cube);
      distance = p.x + 20.0f;
      sideways = std::fabs(p.y);
    }
    const double k = -std::log(0.81), a = mu * 10.0;
    state.SetLabel(Name(engine));
    state.counters["stop_distance_m"] = distance;
    state.counters["coulomb_damped_m"] = speed / k - a / (k * k) * std::log(1.0 + k * speed / a);
    state.counters["coulomb_undamped_m"] = speed * speed / (2.0 * a);
    state.counters["sideways_m"] = sideways;
  }

  // Small fast spheres against a wall in zero gravity: the share that passes through.
  void Tunnel(benchmark::State& state)
  {
    const int engine = static_cast<int>(state.range(0));
    const float speed = static_cast<float>(state.range(1));
    const float halfThickness = static_cast<float>(state.range(2)) / 100.0f;
    double through = 0;
    for (auto _ : state)
    {
      PeerOptions options;
      options.gravity = {0, 0, 0};
      options.sleeping = false;
      options.damping = 1.0f;
      auto peer = Make(engine, options);
      peer->Add({true, {halfThickness, 20, 20}, {0, 0, 0}, 0.0f, {0, 0, 0}});
      std::vector<int> balls;
      for (int i = 0; i < 100; ++i)
      {
        const float y = -9.0f + 1.8f * static_cast<float>(i % 10), z = -9.0f + 1.8f * static_cast<float>(i / 10);
        const float phase = 0.16f * static_cast<float>(i) / 100.0f * speed / 10.0f;
        balls.push_back(peer->Add({false, {0.05f, 0, 0}, {-3.0f - phase, y, z}, 1.0f, {speed, 0, 0}}));
      }
      for (int step = 0; step < 200; ++step)
        peer->Step();
      int passed = 0;
      for (int b : balls)
        passed += peer->Position(b).x > halfThickness ? 1 : 0;
      through = passed / 100.0;
    }
    state.SetLabel(Name(engine));
    state.counters["share_through"] = through;
  }

  // Spheres bouncing in a closed box without gravity, friction or damping: energy drift.
  void Energy(benchmark::State& state)
  {
    const int engine = static_cast<int>(state.range(0));
    double drift = 0;
    for (auto _ : state)
    {
      PeerOptions options;
      options.gravity = {0, 0, 0};
      options.sleeping = false;
      options.damping = 1.0f;
      auto peer = Make(engine, options);
      const float h = 5.0f;
      const Vec walls[6] = {{h + 0.5f, 0, 0}, {-h - 0.5f, 0, 0}, {0, h + 0.5f, 0}, {0, -h - 0.5f, 0}, {0, 0, h + 0.5f}, {0, 0, -h - 0.5f}};
      for (int w = 0; w < 6; ++w)
      {
        const Vec half = w < 2 ? Vec{0.5f, h + 1, h + 1} : (w < 4 ? Vec{h + 1, 0.5f, h + 1} : Vec{h + 1, h + 1, 0.5f});
        peer->Add({true, half, walls[w], 0.0f, {0, 0, 0}, 0.0f, 1.0f});
      }
      std::mt19937 rng(99);
      std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
      std::vector<int> balls;
      for (int i = 0; i < 100; ++i)
      {
        const Vec p{-4.0f + 0.9f * static_cast<float>(i % 10), -4.0f + 0.9f * static_cast<float>((i / 10) % 10), unit(rng) * 3.5f};
        Vec d{unit(rng), unit(rng), unit(rng)};
        const float len = Length(d) + 1e-6f, s = 1.0f + (unit(rng) + 1.0f);
        balls.push_back(peer->Add({false, {0.3f, 0, 0}, p, 1.0f, {d.x / len * s, d.y / len * s, d.z / len * s}, 0.0f, 1.0f}));
      }
      auto energy = [&] {
        double e = 0;
        for (int b : balls)
        {
          const float v = Length(peer->Velocity(b));
          e += 0.5 * v * v;
        }
        return e;
      };
      const double start = energy();
      for (int step = 0; step < 2000; ++step)
        peer->Step();
      drift = energy() / start - 1.0;
    }
    state.SetLabel(Name(engine));
    state.counters["kinetic_energy_change"] = drift;
  }

  void EngineArgs(benchmark::internal::Benchmark* b, const std::vector<std::vector<int64_t>>& rest)
  {
    for (int engine : {kVek, kBullet})
      for (const auto& r : rest)
      {
        std::vector<int64_t> args{engine};
        args.insert(args.end(), r.begin(), r.end());
        b->Args(args);
      }
  }
}

BENCHMARK(DropAndRest)->Apply([](auto* b) { EngineArgs(b, {{0, 1}, {0, 10}, {1, 1}, {1, 10}}); })->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Tower)->Apply([](auto* b) { EngineArgs(b, {{3}, {5}, {10}}); })->Iterations(1)->Unit(benchmark::kMillisecond);
// The same steps for both engines: a window set by time would take the faster engine further
// into the settling pile, where steps cost less.
BENCHMARK(Pile)
    ->ArgsProduct({{kVek, kBullet}, {50, 200, 800}, {0, 1}})
    ->ArgNames({"engine", "bodies", "sleeping"})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(125);
BENCHMARK(SettledPile)->ArgsProduct({{kVek, kBullet}, {200}})->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(Slide)->Apply([](auto* b) { EngineArgs(b, {{1}, {7}}); })->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Tunnel)
    ->Apply([](auto* b) { EngineArgs(b, {{20, 5}, {20, 25}, {50, 5}, {50, 25}, {100, 5}, {100, 25}}); })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Energy)->Apply([](auto* b) { EngineArgs(b, {{}}); })->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
