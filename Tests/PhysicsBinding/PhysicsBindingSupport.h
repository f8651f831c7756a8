#pragma once
// The fixture of the physics binding tests: the types they register, a Factory over the
// PhysicsBinding fixture tree, the "Arena" space with its physics system and floor, frames run
// by hand, and probes for the events and the debug drawing the binding sends out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/BaseEvent.h"
#include "Core/Factory.h"
#include "Core/GameObjectComposition.h"
#include "Core/ResourceManager.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "Physics/CollisionEvents.h"
#include "Physics/Component/PhysicsComponent.h"
#include "Physics/DebugDrawSink.h"
#include "Physics/SubSystem/PhysicsSubSystem.h"
#include "Physics/VEK/PhysicsWorld.h"

namespace PhysicsBindingTest
{
  using namespace Glimmerfen;

  // Stands in for the input layer's event: the members the input system sends, by their names.
  class HardwareInputStandIn : public BaseEvent
  {
  public:
    HardwareInputStandIn();
    HardwareInputStandIn(unsigned button, unsigned state, unsigned device = 4);
    static void RegisterMeta(MetaData& meta);

    unsigned deviceType = 2;
    unsigned button = 0;
    unsigned buttonState = 0;
    unsigned deviceNum = 4;
    float dirX = 0.0f;
    float dirY = 0.0f;
  };

  // The collision events one object received, in order.
  class CollisionProbe : public Object
  {
  public:
    struct Entry
    {
      std::string name;
      ObjectHandle parent;
    };
    void Listen(GameObjectComposition* object);
    void OnStarted(CollisionStartedEvent* event) { m_events.push_back({"CollisionStarted", event->m_parent}); }
    void OnPersisted(CollisionPersistedEvent* event) { m_events.push_back({"CollisionPersisted", event->m_parent}); }
    void OnEnded(CollisionEndedEvent* event) { m_events.push_back({"CollisionEnded", event->m_parent}); }
    std::size_t Count(const std::string& name) const;

    std::vector<Entry> m_events;
  };

  // Keeps every line and sphere the physics system draws.
  class RecordingSink : public DebugDrawSink
  {
  public:
    struct Line
    {
      Vector3 from, to;
      GfColor color;
    };
    struct Sphere
    {
      Vector3 centre;
      float radius;
      GfColor color;
    };
    void DrawLine(const Vector3& from, const Vector3& to, const GfColor& color) override { m_lines.push_back({from, to, color}); }
    void DrawSphere(const Vector3& centre, float radius, const GfColor& color) override
    {
      m_spheres.push_back({centre, radius, color});
    }
    std::vector<Line> m_lines;
    std::vector<Sphere> m_spheres;
  };

  class PhysicsFixture : public testing::Test
  {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The arena's objects and systems.
    Space* Arena() const;
    PhysicsSubSystem* Physics() const;
    GameObjectComposition* Floor() const;
    // An archetype built into the arena at the position and initialised.
    GameObjectComposition* Spawn(const char* file, Vector3 position);
    // One frame of the arena's systems with the time step.
    void Frame(float dt = 1.0f / 60.0f);
    void Frames(int count, float dt = 1.0f / 60.0f);

    static GameObjectComposition* Goc(ObjectHandle handle);
    static PhysicsComponent* PhysicsOf(GameObjectComposition* object);
    static Transform* TransformOf(GameObjectComposition* object);
    CollisionProbe* Probe(GameObjectComposition* object);

    ResourceManager* m_resources = nullptr;
    Factory* m_factory = nullptr;
    ObjectHandle m_level;
    ObjectHandle m_arena;
    std::vector<CollisionProbe*> m_probes;
  };
}
