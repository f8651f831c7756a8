/*
 * Implements the shared log, the probe types and the fixture that the factory tests build on. The
 * probes append a line to one log when they are initialised or receive an event, and tests read
 * that log to check what ran and in which order. SetUp registers the joined type list first, then
 * makes the resource manager, the factory and the level space. TearDown marks what the test built,
 * runs the deletion pass while the factory still exists, and releases the types last.
 */
#include "FactoryTestSupport.h"

#include "Core/AudioConfig.h"
#include "Core/ConnectMember.h"
#include "Core/CoreTypes.h"
#include "Core/DataBank.h"
#include "Core/GlobalConfig.h"
#include "Core/GraphicsConfig.h"
#include "Core/ResourceBase.h"
#include "Core/ResourceFactoryBase.h"
#include "Core/SuperSystem.h"
#include "Core/Transform.h"
#include "Core/WindowConfig.h"
#include "Math/MathTypes.h"
#include "Math/Vector3.h"
#include "Meta/BasicTypes.h"
#include "Meta/MetaFunction.h"
#include "Meta/MetaRegistration.h"
#include "Meta/MetaTypes.h"
#include "Meta/TypeBuilder.h"
#include "Meta/Variant.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"

namespace FactoryTest
{
  std::vector<std::string>& Log()
  {
    // One log serves the whole process, so lines would carry over from test to test if SetUp did
    // not clear it.
    static std::vector<std::string> log;
    return log;
  }

  namespace
  {
    const char* NameOf(Object* object) { return object ? object->GetName().GetCString() : "(none)"; }

    std::span<const MetaListEntry> Types()
    {
      // Static because the returned span only views the vector's storage; a local vector would
      // leave it dangling.
      static const std::vector<MetaListEntry> kTypes = JoinMetaTypeLists({MetaTypes(), MathTypes(), CoreTypes()}, {
        MetaEntry<TestComponent>("TestComponent"),
        MetaEntry<SkeletonStandIn>("Skeleton"),
        MetaEntry<TestSubSystem>("TestSubSystem"),
      });
      return kTypes;
    }
  }

  TestComponent::TestComponent() { SetMeta(Glimmerfen::GetMeta<TestComponent>()); }

  void TestComponent::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<TestComponent>(meta)
      .Base<Component>()
      .Component()
      .Allocator()
      .Member<&TestComponent::m_value>("m_value")
      .Member<&TestComponent::m_speed>("m_speed")
      .Register();
  }

  // Records m_value as it stands at initialisation, so a value set too late shows up as the
  // default: 7 on an owner named door logs "door.TestComponent 7", otherwise "door.TestComponent
  // 0".
  void TestComponent::vInit() { Log().push_back(std::string(NameOf(GetOwner())) + ".TestComponent " + std::to_string(m_value)); }

  SkeletonStandIn::SkeletonStandIn() { SetMeta(Glimmerfen::GetMeta<SkeletonStandIn>()); }

  void SkeletonStandIn::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<SkeletonStandIn>(meta).Base<Component>().Component().Allocator().Register();
  }

  void ScriptStandIn::Register(const char* name)
  {
    // Made at run time, as script classes are; the registry's release frees it.
    MetaData* meta = GF_NEW(MetaData)(name);
    Meta::TypeBuilder<ScriptStandIn>(*meta).Base<Component>().Component().Kind(KindScriptComponent).Allocator().Register();
  }

  TestSubSystem::TestSubSystem() { SetMeta(Glimmerfen::GetMeta<TestSubSystem>()); }

  void TestSubSystem::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<TestSubSystem>(meta).Base<SubSystem>().SubSystem().Allocator().Register();
  }

  void TestSubSystem::vInit() { Log().push_back(std::string(NameOf(GetSpaceObject())) + " TestSubSystem"); }

  void LevelProbe::OnLevelStarted(LevelStartedEvent*) { Log().push_back("LevelStarted"); }

  void Built::SetUp()
  {
    RegisterMetaTypes(Types());
    Log().clear();
    m_resources = GF_NEW(ResourceManager)(GfTest::FixturePath("Factory/Resources/"));
    m_resources->SetDirectoryWatch(nullptr);
    m_factory = GF_NEW(Factory)();
    m_factory->SetResourceManager(m_resources);
    m_level = m_factory->CreateSpace("LevelSpace");
  }

  void Built::TearDown()
  {
    // Marking only queues the space; DestroyMarkedObjects below does the work, so both must come
    // before the factory is deleted.
    m_factory->MarkSpaceForDeletion(m_level);
    for (ObjectHandle kept : m_kept)
      m_factory->MarkGocForDeletion(kept);
    m_factory->DestroyMarkedObjects();
    GF_DELETE(m_factory);
    GF_DELETE(m_resources);
    // Comes last because the objects destroyed above carry meta data that this call releases.
    ReleaseMetaTypes();
  }

  // Hands the handle back so that a test can wrap the creating call in Keep and go on using the
  // result.
  ObjectHandle Built::Keep(ObjectHandle object)
  {
    m_kept.push_back(object);
    return object;
  }

  std::size_t Built::ChildCount(ObjectHandle object, const char* name)
  {
    Object* found = object.Get();
    // The kind is checked before the cast because static_cast verifies nothing; a dead handle or
    // another kind of object counts as zero children.
    if (!found || !found->GetMeta()->IsGameObjectComposition())
      return 0;
    const auto* children = static_cast<GameObjectComposition*>(found)->GetChildren().Find(HashString(name).GetHash());
    return children ? children->size() : 0;
  }

  GameObjectComposition* Built::Child(ObjectHandle object, const char* name)
  {
    Object* found = object.Get();
    if (!found || !found->GetMeta()->IsGameObjectComposition())
      return nullptr;
    const auto* children = static_cast<GameObjectComposition*>(found)->GetChildren().Find(HashString(name).GetHash());
    // When several children share the name, the one listed last is returned.
    return children && !children->empty() ? children->back().object : nullptr;
  }
}
