#include "GameLogicTestSupport.h"

#include "Core/DataBank.h"
#include "Core/ResourceBase.h"
#include "Core/ResourceFactoryBase.h"
#include "Core/Space.h"
#include "Core/SubSystem.h"
#include "Core/SuperSystem.h"
#include "GameLogic/AIGroup.h"
#include "GameLogic/AISubSystem.h"
#include "GameLogic/ButtonComponent.h"
#include "GameLogic/FollowComponent.h"
#include "GameLogic/GameFlowEvents.h"
#include "GameLogic/SpawnPoint.h"
#include "GameLogic/Spawner.h"
#include "Math/GfColor.h"
#include "Physics/CollisionEvents.h"
#include "Physics/Component/PhysicsComponent.h"
#include "Physics/SubSystem/PhysicsSubSystem.h"
#include "Math/Vector3.h"
#include "Meta/BasicTypeList.h"
#include "Meta/BasicTypes.h"
#include "Meta/MetaFunction.h"
#include "Meta/MetaRegistration.h"
#include "Meta/TypeBuilder.h"
#include "Meta/Variant.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"

namespace GameLogicTest
{
  namespace
  {
    std::span<const MetaListEntry> Types()
    {
      static const std::vector<MetaListEntry> kTypes = Meta::WithBasicTypes({
        MetaEntry<MetaFunction>("MetaFunction"),
        MetaEntry<Variant>("Variant"),
        MetaEntry<VariantRef>("VariantRef"),
        MetaEntry<Object>("Object"),
        MetaEntry<ObjectHandle>("ObjectHandle"),
        MetaEntry<HashString>("HashString", &Meta::RegisterHashString),
        MetaEntry<ResourceFactoryBase>("ResourceFactoryBase"),
        MetaEntry<DataBank>("DataBank"),
        MetaEntry<Core>("Core"),
        MetaEntry<Space>("Space"),
        MetaEntry<ResourceBase>("ResourceBase"),
        MetaEntry<Vector3>("Vector3"),
        MetaEntry<GfColor>("GfColor"),
        MetaEntry<Component>("Component"),
        MetaEntry<GameObjectComposition>("GameObjectComposition"),
        MetaEntry<Transform>("Transform"),
        MetaEntry<DrawStandIn>("DrawComponent"),
        MetaEntry<PhysicsComponent>("PhysicsComponent"),
        MetaEntry<ButtonComponent>("ButtonComponent"),
        MetaEntry<SpawnPoint>("SpawnPoint"),
        MetaEntry<Spawner>("Spawner"),
        MetaEntry<FollowComponent>("FollowComponent"),
        MetaEntry<AIGroup>("AIGroup"),
        MetaEntry<AISubSystem>("AISubSystem"),
        MetaEntry<BaseEvent>("BaseEvent"),
        MetaEntry<UpdateEvent>("UpdateEvent"),
        MetaEntry<FrameChangeEvent>("FrameChangeEvent"),
        MetaEntry<ComponentLifetimeEvent>("ComponentLifetimeEvent"),
        MetaEntry<LevelStartedEvent>("LevelStartedEvent"),
        MetaEntry<CoreInitializationEvent>("CoreInitializationEvent"),
        MetaEntry<DatabankChangeEvent>("DatabankChangeEvent"),
        MetaEntry<PhysicsTriggerCollidedEvent>("PhysicsTriggerCollidedEvent"),
        MetaEntry<CollisionStartedEvent>("CollisionStartedEvent"),
        MetaEntry<CollisionPersistedEvent>("CollisionPersistedEvent"),
        MetaEntry<CollisionEndedEvent>("CollisionEndedEvent"),
        MetaEntry<PhysicsPerformanceEvent>("PhysicsPerformanceEvent"),
        MetaEntry<StartGameEvent>("StartGameEvent"),
        MetaEntry<PauseGameEvent>("PauseGameEvent"),
        MetaEntry<ResumeGameEvent>("ResumeGameEvent"),
        MetaEntry<RestartGameEvent>("RestartGameEvent"),
        MetaEntry<MuteMusicEvent>("MuteMusicEvent"),
        MetaEntry<ToggleFullscreenEvent>("ToggleFullscreenEvent"),
        MetaEntry<QuitGameEvent>("QuitGameEvent"),
        MetaEntry<SuperSystem>("SuperSystem"),
        MetaEntry<Factory>("Factory"),
        MetaEntry<ResourceManager>("ResourceManager"),
        MetaEntry<SubSystem>("SubSystem"),
        MetaEntry<PhysicsSubSystem>("PhysicsSubSystem"),
      });
      return kTypes;
    }
  }

  DrawStandIn::DrawStandIn() { SetMeta(Glimmerfen::GetMeta<DrawStandIn>()); }

  void DrawStandIn::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<DrawStandIn>(meta)
      .Base<Component>()
      .Component()
      .Allocator()
      .Member<&DrawStandIn::m_glowBrightness>("m_glowBrightness")
      .Member<&DrawStandIn::m_applyGlow>("m_applyGlow")
      .Member<&DrawStandIn::m_applyLighting>("m_applyLighting")
      .Register();
  }

  void Engine::SetUp()
  {
    RegisterMetaTypes(Types());
    m_core = GF_NEW(Core)();
    m_resources = GF_NEW(ResourceManager)(GfTest::FixturePath("GameLogic/Resources/"));
    m_resources->SetDirectoryWatch(nullptr);
    m_factory = GF_NEW(Factory)();
    m_factory->SetResourceManager(m_resources);
    if (MetaData* meta = GetMeta<Factory>())
      meta->InstanceToHandle(m_factory);
    m_core->AddSuperSystem(m_factory);
    m_core->AddSuperSystem(m_resources);
    m_level = m_factory->CreateSpace("LevelSpace");
    m_core->SetActiveSpace(m_level);
  }

  void Engine::TearDown()
  {
    m_core->ShutDown();
    ReleaseMetaTypes();
  }

  GameObjectComposition* Engine::Make(const char* file, ObjectHandle space)
  {
    ObjectHandle made = m_factory->CreateGameObject(file, space.IsValid() ? space : m_level);
    Object* object = made.Get();
    return object ? object->AsGOC() : nullptr;
  }

  void Engine::Update(float dt, ObjectHandle space)
  {
    UpdateEvent event(dt);
    Object* target = space.IsValid() ? space.Get() : static_cast<Object*>(m_core);
    target->DispatchEvent("OnUpdate", &event, 0.0f);
  }
}
