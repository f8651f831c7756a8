#include "GameLogicTestSupport.h"

#include "Core/CoreTypes.h"
#include "GameLogic/GameLogicTypes.h"
#include "Math/MathTypes.h"
#include "Meta/MetaRegistration.h"
#include "Meta/MetaTypes.h"
#include "Meta/TypeBuilder.h"
#include "Physics/PhysicsTypes.h"
#include "Scripting/ScriptingTypes.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"

namespace GameLogicTest
{
  namespace
  {
    std::span<const MetaListEntry> Types()
    {
      // Static because the returned span only points into this vector, which must outlive the
      // call.
      static const std::vector<MetaListEntry> kTypes = JoinMetaTypeLists(
          {MetaTypes(), MathTypes(), CoreTypes(), ScriptingTypes(), PhysicsTypes(), GameLogicTypes()},
          {MetaEntry<DrawStandIn>("DrawComponent")});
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
    // Comes before any object is made, since constructors such as DrawStandIn's look up their
    // meta.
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
    // Gives null both when nothing was created and when the object is not a composition, so
    // callers can assert on the result.
    return object ? object->AsGOC() : nullptr;
  }

  void Engine::Update(float dt, ObjectHandle space)
  {
    UpdateEvent event(dt);
    Object* target = space.IsValid() ? space.Get() : static_cast<Object*>(m_core);
    target->DispatchEvent("OnUpdate", &event, 0.0f);
  }
}
