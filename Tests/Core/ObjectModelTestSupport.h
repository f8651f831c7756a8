#pragma once
// Shared pieces of the object-model tests: the types they register, components and systems that
// log what happens to them, and a receiver that records the events it is given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/BaseEvent.h"
#include "Core/Component.h"
#include "Core/CoreEvents.h"
#include "Core/DeletionQueue.h"
#include "Core/GameObjectComposition.h"
#include "Core/Object.h"
#include "Core/Space.h"
#include "Core/SubSystem.h"

namespace ObjectModelTest
{
  using namespace Glimmerfen;

  // What the probes did, in order ("<name> vInit", "<system> saw <name>Created", ...).
  std::vector<std::string>& Log();

  // Registers the object model's types and the probes for each test, and installs a deletion
  // queue as the current one.
  class Registered : public testing::Test
  {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Destroys what is queued.
    void RunDeletionPass() { m_queue.DestroyMarkedObjects(); }

    DeletionQueue m_queue;
  };

  // A component that logs its life. m_name tells probes apart.
  class ProbeComponent : public Component
  {
  public:
    ProbeComponent();
    ~ProbeComponent() override;
    uint32_t GetTypeCode() override { return FourCC("prob"); }
    static void RegisterMeta(MetaData& meta);
    static int s_destroyed;

  protected:
    void vInit() override;
    void vDeInit() override;
  };

  // Stands in for the physics layer's component: registered as "PhysicsComponent".
  class PhysicsStandIn : public ProbeComponent
  {
  public:
    PhysicsStandIn();
    uint32_t GetTypeCode() override { return FourCC("phys"); }
    static void RegisterMeta(MetaData& meta);
  };

  // A second ordinary component type.
  class ShapeComponent : public ProbeComponent
  {
  public:
    ShapeComponent();
    uint32_t GetTypeCode() override { return FourCC("shap"); }
    static void RegisterMeta(MetaData& meta);
  };

  // A sub system that listens for the probes' created events on its space and logs its phases.
  class ProbeSystem : public SubSystem
  {
  public:
    ProbeSystem();
    ~ProbeSystem() override;
    static void RegisterMeta(MetaData& meta);
    static int s_destroyed;

    void OnCreated(ComponentLifetimeEvent* event);

    // The event of the last vUpdate.
    UpdateEvent* m_lastUpdate = nullptr;

  protected:
    void vInit() override;
    void vDeInit() override;
    void vUpdate(UpdateEvent* event) override;
  };

  class OtherSystem : public ProbeSystem
  {
  public:
    OtherSystem();
    static void RegisterMeta(MetaData& meta);
  };

  // Records every event it receives, by the name it was connected for.
  class Receiver : public Object
  {
  public:
    struct Entry
    {
      std::string tag;
      BaseEvent* event;
    };

    void First(BaseEvent* event) { m_received.push_back({"first", event}); }
    void Second(BaseEvent* event) { m_received.push_back({"second", event}); }
    void Third(BaseEvent* event) { m_received.push_back({"third", event}); }
    void Update(UpdateEvent* event) { m_received.push_back({"update", event}); }

    std::vector<Entry> m_received;
  };

  // A named root game object of the space (none when space is null).
  GameObjectComposition* MakeObject(const char* name, Space* space);
  // A named game object that belongs to the space without being one of its roots.
  GameObjectComposition* MakeChild(const char* name, Space* space);
  template <typename T>
  T* AddProbe(GameObjectComposition* owner, const char* name)
  {
    T* probe = GF_NEW(T)();
    probe->SetName(HashString(name));
    owner->AddChild(probe);
    if (owner->GetSpaceObject())
      probe->SetSpace(owner->GetSpaceObject()->GetHandle());
    return probe;
  }
}
