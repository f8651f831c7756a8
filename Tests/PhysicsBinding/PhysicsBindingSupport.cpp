/*
 * Builds the small game world in which the physics binding tests run, and takes it down again.
 * Set-up registers the types, makes the resource manager and the factory, and has them build a
 * level space that holds the arena, whose own systems include physics. Tests then spawn objects
 * into the arena and advance it by hand, while probes connected to an object log the collision
 * events it receives. Objects are looked up through handles, so a lookup after a deletion gives
 * null. Deletions are queued in the factory and carried out when a test or the tear-down asks for
 * it.
 */
#include "PhysicsBindingSupport.h"

#include "Core/ConnectMember.h"
#include "Core/CoreEvents.h"
#include "Core/DataBank.h"
#include "Core/ResourceBase.h"
#include "Core/ResourceFactoryBase.h"
#include "Core/SubSystem.h"
#include "Core/SuperSystem.h"
#include "Math/GfColor.h"
#include "Math/Vector3.h"
#include "Core/CoreTypes.h"
#include "Math/MathTypes.h"
#include "Meta/MetaTypes.h"
#include "Physics/PhysicsTypes.h"
#include "Meta/BasicTypes.h"
#include "Meta/MetaFunction.h"
#include "Meta/MetaRegistration.h"
#include "Meta/TypeBuilder.h"
#include "Meta/Variant.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"

namespace PhysicsBindingTest
{
  namespace
  {
    std::span<const MetaListEntry> Types()
    {
      static const std::vector<MetaListEntry> kTypes = JoinMetaTypeLists({MetaTypes(), MathTypes(), CoreTypes(), PhysicsTypes()}, {MetaEntry<HardwareInputStandIn>("HardwareInputEvent")});
      return kTypes;
    }
  }

  HardwareInputStandIn::HardwareInputStandIn() : BaseEvent(MetaType<HardwareInputStandIn>::Get()) {}

  // The device type and the directions keep the defaults of their declarations.
  HardwareInputStandIn::HardwareInputStandIn(unsigned key, unsigned state, unsigned device)
    : BaseEvent(MetaType<HardwareInputStandIn>::Get()), button(key), buttonState(state), deviceNum(device)
  {
  }

  void HardwareInputStandIn::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<HardwareInputStandIn>(meta)
      .Base<BaseEvent>()
      .Allocator()
      .Copier()
      .Member<&HardwareInputStandIn::deviceType>("deviceType")
      .Member<&HardwareInputStandIn::button>("button")
      .Member<&HardwareInputStandIn::buttonState>("buttonState")
      .Member<&HardwareInputStandIn::deviceNum>("deviceNum")
      .Member<&HardwareInputStandIn::dirX>("dirX")
      .Member<&HardwareInputStandIn::dirY>("dirY")
      .Register();
  }

  // The event names must match those the binding sends. The probe logs what this one object
  // receives, so watching both sides of a contact takes two probes.
  void CollisionProbe::Listen(GameObjectComposition* object)
  {
    ConnectMember(static_cast<Object*>(object), "CollisionStarted", this, &CollisionProbe::OnStarted);
    ConnectMember(static_cast<Object*>(object), "CollisionPersisted", this, &CollisionProbe::OnPersisted);
    ConnectMember(static_cast<Object*>(object), "CollisionEnded", this, &CollisionProbe::OnEnded);
  }

  std::size_t CollisionProbe::Count(const std::string& name) const
  {
    std::size_t n = 0;
    for (const Entry& entry : m_events)
      n += entry.name == name ? 1 : 0;
    return n;
  }

  // The types come first, since the factory and the documents it reads are built on them. A failed
  // assertion here ends the set-up before the floor joins its group.
  void PhysicsFixture::SetUp()
  {
    RegisterMetaTypes(Types());
    m_resources = GF_NEW(ResourceManager)(GfTest::FixturePath("PhysicsBinding/Resources/"));
    m_resources->SetDirectoryWatch(nullptr);
    m_factory = GF_NEW(Factory)();
    m_factory->SetResourceManager(m_resources);
    // Published, as the program entry does, so that the binding reaches it for deletions.
    GetMeta<Factory>()->InstanceToHandle(m_factory);
    m_level = m_factory->CreateSpace("LevelSpace");
    m_arena = m_factory->CreateGameObject("Arena.xml", m_level);
    ASSERT_NE(Physics(), nullptr);
    ASSERT_NE(Floor(), nullptr);
    // The floor joins the floor group, as the sample's group script does.
    PhysicsOf(Floor())->JoinGroup(12);
  }

  // Undoes the set-up in reverse. Marking the level and destroying what is marked takes the arena
  // and its objects away while the factory still exists; the factory goes before the resource
  // manager it was given, and the types are released last.
  void PhysicsFixture::TearDown()
  {
    m_factory->MarkSpaceForDeletion(m_level);
    m_factory->DestroyMarkedObjects();
    for (CollisionProbe* probe : m_probes)
      GF_DELETE(probe);
    m_probes.clear();
    GF_DELETE(m_factory);
    GF_DELETE(m_resources);
    ReleaseMetaTypes();
  }

  // Resolves the handle afresh on each call, so a deleted arena gives null rather than a stale
  // pointer.
  Space* PhysicsFixture::Arena() const
  {
    Object* object = m_arena.Get();
    return object ? dynamic_cast<Space*>(object) : nullptr;
  }

  // Finds the system by its type, not by the name it is stored under, and gives null if the arena
  // is gone or has no such system.
  PhysicsSubSystem* PhysicsFixture::Physics() const
  {
    Space* arena = Arena();
    if (!arena)
      return nullptr;
    for (const auto& entry : arena->GetSystems())
      if (PhysicsSubSystem* physics = dynamic_cast<PhysicsSubSystem*>(entry.second))
        return physics;
    return nullptr;
  }

  // Looks the floor up by name each time, which lets a test see null once the floor has been
  // deleted.
  GameObjectComposition* PhysicsFixture::Floor() const
  {
    Space* arena = Arena();
    return arena ? Goc(arena->GetChild("GameObjectComposition", "Floor")) : nullptr;
  }

  GameObjectComposition* PhysicsFixture::Spawn(const char* file, Vector3 position)
  {
    return Goc(m_factory->CreateGameObjectAtPosition(file, m_arena, position));
  }

  // Updates the arena alone and does not destroy marked objects; a test that expects a deletion
  // calls DestroyMarkedObjects itself.
  void PhysicsFixture::Frame(float dt)
  {
    UpdateEvent update(dt);
    if (Space* arena = Arena())
      arena->Update(&update);
  }

  void PhysicsFixture::Frames(int count, float dt)
  {
    for (int i = 0; i < count; ++i)
      Frame(dt);
  }

  // Null for a handle whose object is gone as well as for an object of another type.
  GameObjectComposition* PhysicsFixture::Goc(ObjectHandle handle)
  {
    Object* object = handle.Get();
    return object ? dynamic_cast<GameObjectComposition*>(object) : nullptr;
  }

  // Passes null through, so the result of a failed lookup can be handed straight in.
  PhysicsComponent* PhysicsFixture::PhysicsOf(GameObjectComposition* object)
  {
    return object ? object->FindComponent<PhysicsComponent>() : nullptr;
  }

  Transform* PhysicsFixture::TransformOf(GameObjectComposition* object)
  {
    return object ? object->FindComponent<Transform>() : nullptr;
  }

  // The fixture keeps the probe and frees it in TearDown; callers must not delete it. A second
  // probe on the same object starts with an empty log.
  CollisionProbe* PhysicsFixture::Probe(GameObjectComposition* object)
  {
    CollisionProbe* probe = GF_NEW(CollisionProbe)();
    probe->Listen(object);
    m_probes.push_back(probe);
    return probe;
  }
}
