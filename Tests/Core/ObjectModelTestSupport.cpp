/*
 * Defines the probes that report into one shared log, and the per-test set-up that makes them
 * usable. SetUp registers the meta types and empties the log and counters, so probes are built
 * after it; each constructor then sets the meta of its own class. The lifecycle overrides and
 * OnCreated append lines in call order, which makes the log a trace of how the engine drives
 * components and systems.
 */
#include "ObjectModelTestSupport.h"

#include "Core/ConnectMember.h"
#include "Core/CoreTypes.h"
#include "Core/DataBank.h"
#include "Core/GameClock.h"
#include "Core/SuperSystem.h"
#include "Core/Transform.h"
#include "Core/WinGameClock.h"
#include "Math/MathTypes.h"
#include "Math/Vector3.h"
#include "Meta/BasicTypes.h"
#include "Meta/MetaFunction.h"
#include "Meta/MetaRegistration.h"
#include "Meta/MetaTypes.h"
#include "Meta/TypeBuilder.h"
#include "Meta/Variant.h"

namespace ObjectModelTest
{
  std::vector<std::string>& Log()
  {
    static std::vector<std::string> log;
    return log;
  }

  namespace
  {
    std::span<const MetaListEntry> Types()
    {
      // Static because the returned span only points into the vector. PhysicsStandIn is entered as
      // "PhysicsComponent", the name ProbeSystem::vInit builds its event name from.
      static const std::vector<MetaListEntry> kTypes = JoinMetaTypeLists({MetaTypes(), MathTypes(), CoreTypes()}, {
        MetaEntry<ProbeComponent>("ProbeComponent"),
        MetaEntry<PhysicsStandIn>("PhysicsComponent"),
        MetaEntry<ShapeComponent>("ShapeComponent"),
        MetaEntry<ProbeSystem>("ProbeSystem"),
        MetaEntry<OtherSystem>("OtherSystem"),
      });
      return kTypes;
    }
  }

  void Registered::SetUp()
  {
    RegisterMetaTypes(Types());
    // The current queue is a member of this fixture, so TearDown clears the pointer before the
    // member dies.
    DeletionQueue::SetCurrent(&m_queue);
    Log().clear();
    // Static counters outlive a test. Destroying a PhysicsStandIn or ShapeComponent raises this
    // one too, through the base destructor.
    ProbeComponent::s_destroyed = 0;
    ProbeSystem::s_destroyed = 0;
  }

  void Registered::TearDown()
  {
    DeletionQueue::SetCurrent(nullptr);
    ReleaseMetaTypes();
  }

  // ---- probes ----

  int ProbeComponent::s_destroyed = 0;
  int ProbeSystem::s_destroyed = 0;

  ProbeComponent::ProbeComponent() { SetMeta(MetaType<ProbeComponent>::Get()); }
  ProbeComponent::~ProbeComponent() { ++s_destroyed; }
  void ProbeComponent::vInit() { Log().push_back(std::string(m_name.GetCString()) + " vInit"); }
  void ProbeComponent::vDeInit() { Log().push_back(std::string(m_name.GetCString()) + " vDeInit"); }
  void ProbeComponent::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<ProbeComponent>(meta).Base<Component>().Component().Allocator().Register();
  }

  // ProbeComponent's constructor has already set its own meta; this later call replaces it with
  // the derived one.
  PhysicsStandIn::PhysicsStandIn() { SetMeta(MetaType<PhysicsStandIn>::Get()); }
  void PhysicsStandIn::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<PhysicsStandIn>(meta).Base<Component>().Component().Allocator().Register();
  }

  ShapeComponent::ShapeComponent() { SetMeta(MetaType<ShapeComponent>::Get()); }
  void ShapeComponent::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<ShapeComponent>(meta).Base<Component>().Component().Allocator().Register();
  }

  ProbeSystem::ProbeSystem() { SetMeta(MetaType<ProbeSystem>::Get()); }
  ProbeSystem::~ProbeSystem() { ++s_destroyed; }
  void ProbeSystem::vInit()
  {
    // The name comes from the meta, so an OtherSystem logs under its own name without overriding
    // anything.
    Log().push_back(std::string(GetMeta()->GetName()) + " vInit");
    for (const char* name : {"ProbeComponentCreated", "PhysicsComponentCreated", "ShapeComponentCreated"})
      ConnectMember(GetSpace(), HashString(name), this, &ProbeSystem::OnCreated);
  }
  void ProbeSystem::vDeInit() { Log().push_back(std::string(GetMeta()->GetName()) + " vDeInit"); }
  void ProbeSystem::vUpdate(UpdateEvent* event)
  {
    // Keeps only the pointer: good for checking identity, not for reading after the event is gone.
    m_lastUpdate = event;
    Log().push_back(std::string(GetMeta()->GetName()) + " vUpdate");
  }
  void ProbeSystem::OnCreated(ComponentLifetimeEvent* event)
  {
    // A component named "a" gives a line ending in " saw a".
    Log().push_back(std::string(GetMeta()->GetName()) + " saw " + event->comp->m_name.GetCString());
  }
  void ProbeSystem::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<ProbeSystem>(meta).Base<SubSystem>().SubSystem().Allocator().Register();
  }

  OtherSystem::OtherSystem() { SetMeta(MetaType<OtherSystem>::Get()); }
  void OtherSystem::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<OtherSystem>(meta).Base<SubSystem>().SubSystem().Allocator().Register();
  }

  GameObjectComposition* MakeObject(const char* name, Space* space)
  {
    auto* object = GF_NEW(GameObjectComposition)();
    object->SetName(HashString(name));
    if (space)
    {
      // The object gets its space before the space gets the object. With a null space both steps
      // are skipped.
      object->SetSpace(space->GetHandle());
      space->AddGameObjectComposition(object);
    }
    return object;
  }

  GameObjectComposition* MakeChild(const char* name, Space* space)
  {
    auto* object = GF_NEW(GameObjectComposition)();
    object->SetName(HashString(name));
    // The space is set but never told of the object; the caller has to attach it to a parent.
    if (space)
      object->SetSpace(space->GetHandle());
    return object;
  }
}
