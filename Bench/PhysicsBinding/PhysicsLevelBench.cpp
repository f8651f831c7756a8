// A level of 200 bodies through the engine binding, beside the same bodies in a bare VEK world
// stepped the way a careful user of the library would step it. The binding's frame adds the pose
// copy into every Transform and the collision events to the step; the counters carry the share
// of the space's frame that "PhysicsPerformance" reports for the physics update.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Core/ConnectMember.h"
#include "Core/CoreEvents.h"
#include "Core/DataBank.h"
#include "Core/DeletionQueue.h"
#include "Core/GameObjectComposition.h"
#include "Core/Space.h"
#include "Core/SubSystem.h"
#include "Core/Transform.h"
#include "Math/GfColor.h"
#include "Math/Vector3.h"
#include "Core/CoreTypes.h"
#include "Math/MathTypes.h"
#include "Meta/MetaTypes.h"
#include "Physics/PhysicsTypes.h"
#include "Meta/BasicTypes.h"
#include "Meta/MetaFunction.h"
#include "Meta/MetaRegistration.h"
#include "Meta/Variant.h"
#include "Physics/CollisionEvents.h"
#include "Physics/Component/PhysicsComponent.h"
#include "Physics/SubSystem/PhysicsSubSystem.h"
#include "Physics/VEK/PhysicsWorld.h"
#include "Platform/Os.h"
#include "Utilities/Allocator.h"
#include "Utilities/EngineAllocator.h"
#include "Utilities/HashString.h"

using namespace Glimmerfen;

namespace
{
  constexpr int kBodies = 200;
  constexpr float kFrame = 1.0f / 60.0f;
  // Every run goes through the same frames: the fall, the pile-up and the first sleepers.
  constexpr int kFrames = 600;
  constexpr unsigned kFloorGroup = 12;
  constexpr unsigned kBodyGroup = 14;

  struct Spec
  {
    bool box;
    float size;
    Vector3 position;
  };

  // Half spheres, half cubes of 0.25 to 0.5, on a 10 x 10 grid two layers high above the floor.
  std::vector<Spec> Bodies()
  {
    std::vector<Spec> specs;
    for (int i = 0; i < kBodies; ++i)
    {
      const int layer = i / 100, row = (i / 10) % 10, column = i % 10;
      const float size = 0.25f + 0.25f * static_cast<float>((i * 7) % 11) / 10.0f;
      specs.push_back({i % 2 == 0, size,
                       Vector3(-6.0f + 1.3f * static_cast<float>(column) + 0.1f * static_cast<float>(layer),
                               -6.0f + 1.3f * static_cast<float>(row), 1.0f + 1.5f * static_cast<float>(layer))});
    }
    return specs;
  }

  class PerformanceListener : public Object
  {
  public:
    void OnPerformance(PhysicsPerformanceEvent* event)
    {
      m_total += static_cast<double>(event->m_scale);
      ++m_count;
    }
    double m_total = 0.0;
    int m_count = 0;
  };

  PhysicsComponent* AddObject(Space& space, const char* type, float mass, const Vector3& position)
  {
    auto* object = GF_NEW(GameObjectComposition)();
    object->SetSpace(space.GetHandle());
    auto* transform = GF_NEW(Transform)();
    auto* physics = GF_NEW(PhysicsComponent)();
    transform->SetTranslation(position);
    physics->m_initialColliderType = HashString(type);
    physics->m_mass = mass;
    object->AddChild(transform);
    object->AddChild(physics);
    transform->SetSpace(space.GetHandle());
    physics->SetSpace(space.GetHandle());
    space.AddGameObjectComposition(object);
    return physics;
  }

  // The level as the engine runs it: a space with a physics system, the floor and the bodies,
  // each frame the space's update.
  void BindingLevel(benchmark::State& state)
  {
    DeletionQueue queue;
    DeletionQueue::SetCurrent(&queue);
    auto* space = GF_NEW(Space)();
    space->SetSpace(space->GetHandle());
    auto* physicsSystem = GF_NEW(PhysicsSubSystem)();
    space->AddSystem(physicsSystem);
    std::vector<PhysicsComponent*> bodies;
    PhysicsComponent* floor = AddObject(*space, "Box", 0.0f, Vector3(0.0f, 0.0f, -0.5f));
    floor->m_halfExtentX = floor->m_halfExtentY = 50.0f;
    floor->m_halfExtentZ = 0.5f;
    floor->m_isStatic = true;
    for (const Spec& spec : Bodies())
    {
      PhysicsComponent* body = AddObject(*space, spec.box ? "Box" : "Sphere", 1.0f, spec.position);
      body->m_halfExtentX = body->m_halfExtentY = body->m_halfExtentZ = spec.size;
      body->m_radius = spec.size;
      bodies.push_back(body);
    }
    auto* listener = GF_NEW(PerformanceListener)();
    ConnectMember(static_cast<Object*>(space), "PhysicsPerformance", listener, &PerformanceListener::OnPerformance);
    space->Init();
    floor->JoinGroup(kFloorGroup);
    for (PhysicsComponent* body : bodies)
      body->JoinGroup(kBodyGroup);

    const int64_t frequency = Platform::QueryPerformanceFrequency();
    int64_t frameCounts = 0;
    for (auto _ : state)
    {
      UpdateEvent update(kFrame);
      const int64_t start = Platform::QueryPerformanceCounter();
      space->Update(&update);
      frameCounts += Platform::QueryPerformanceCounter() - start;
    }
    const double frameSeconds = static_cast<double>(frameCounts) / static_cast<double>(frequency);
    state.counters["physics_ms"] = 1000.0 * listener->m_total / listener->m_count;
    state.counters["frame_ms"] = 1000.0 * frameSeconds / static_cast<double>(state.iterations());
    state.counters["physics_share"] = listener->m_total / frameSeconds;
    state.counters["reports"] = listener->m_count;
    int asleep = 0;
    for (PhysicsComponent* body : bodies)
      asleep += body->IsAwake() ? 0 : 1;
    state.counters["asleep"] = asleep;
    state.SetLabel("one frame of the space: step, pose copy, collision events");

    queue.Mark(space->GetHandle());
    queue.DestroyMarkedObjects();
    GF_DELETE(listener);
    DeletionQueue::SetCurrent(nullptr);
  }
  BENCHMARK(BindingLevel)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

  // The peer: the same bodies in a bare world with the engine's group links, one Step per frame.
  void BareWorld(benchmark::State& state)
  {
    VEK::Gravity() = Vector3(0.0f, 0.0f, -10.0f);
    VEK::PairRoutineSlot() = &VEK::CollidePair;
    std::unique_ptr<VEK::PhysicsWorld, void (*)(VEK::PhysicsWorld*)> world(VEK::PhysicsWorld::Create(),
                                                                          &VEK::PhysicsWorld::Destroy);
    world->m_collideTable[kFloorGroup] |= (1u << kFloorGroup) | (1u << kBodyGroup);
    world->m_collideTable[kBodyGroup] |= 1u << kBodyGroup;
    std::vector<std::unique_ptr<VEK::Collider>> colliders;
    auto add = [&](VEK::Collider* collider, const Vector3& position, float mass, unsigned group) {
      colliders.emplace_back(collider);
      VEK::PhysicsObject* object = world->AddObject(collider, position, mass);
      object->m_logics[0]->m_group = static_cast<std::uint16_t>(group);
      object->m_logics[0]->m_friction = 0.1f;
      object->m_logics[0]->m_restitution = 0.25f;
      // The orientation the binding gives an object with zero angles, so both sides run the
      // same bodies.
      object->m_body.m_orientation = VEK::Quaternion{-0.0f, 1.0f, 0.0f, 0.0f};
      object->m_body.UpdateTransform();
      return object;
    };
    add(new VEK::Box(50.0f, 50.0f, 0.5f), Vector3(0.0f, 0.0f, -0.5f), 0.0f, kFloorGroup);
    std::vector<VEK::PhysicsObject*> bodies;
    for (const Spec& spec : Bodies())
      bodies.push_back(add(spec.box ? static_cast<VEK::Collider*>(new VEK::Box(spec.size, spec.size, spec.size))
                                    : new VEK::Sphere(spec.size),
                           spec.position, 1.0f, kBodyGroup));
    for (auto _ : state)
      world->Step(kFrame);
    int asleep = 0;
    for (VEK::PhysicsObject* body : bodies)
      asleep += body->m_body.m_isAwake ? 0 : 1;
    state.counters["asleep"] = asleep;
    state.SetLabel("one Step of the same bodies");
    world.reset();
  }
  BENCHMARK(BareWorld)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

  std::span<const MetaListEntry> Types()
  {
    static const std::vector<MetaListEntry> kTypes = JoinMetaTypeLists({MetaTypes(), MathTypes(), CoreTypes(), PhysicsTypes()}, {});
    return kTypes;
  }
}

int main(int argc, char** argv)
{
  auto* allocator = new EngineAllocator();
  SetGlobalAllocator(allocator);
  RegisterMetaTypes(Types());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ReleaseMetaTypes();
  ReleaseHashStrings();
  delete allocator;
  return 0;
}
