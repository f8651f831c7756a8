#pragma once
// The fixture of the Factory, Transform and configuration tests: the types they register, a
// Factory reading the Factory fixture tree, and small probe types that log what happens to them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Component.h"
#include "Core/CoreEvents.h"
#include "Core/Factory.h"
#include "Core/GameObjectComposition.h"
#include "Core/ResourceManager.h"
#include "Core/Space.h"
#include "Core/SubSystem.h"

namespace FactoryTest
{
  using namespace Glimmerfen;

  // What the probes did, in order.
  std::vector<std::string>& Log();

  // A component with two members a document can set; logs "<owner>.TestComponent <m_value>" when initialised.
  class TestComponent : public Component
  {
  public:
    TestComponent();
    uint32_t GetTypeCode() override { return FourCC("test"); }
    static void RegisterMeta(MetaData& meta);

    int m_value = 0;
    float m_speed = 0.0f;

  protected:
    void vInit() override;
  };

  // A sub system that logs "<space> TestSubSystem" when initialised.
  class TestSubSystem : public SubSystem
  {
  public:
    TestSubSystem();
    static void RegisterMeta(MetaData& meta);

  protected:
    void vInit() override;
    void vDeInit() override {}
    void vUpdate(UpdateEvent*) override {}
  };

  // Registered as "Skeleton", so that bone-locked Transforms find an ancestor with a skeleton.
  class SkeletonStandIn : public Component
  {
  public:
    SkeletonStandIn();
    uint32_t GetTypeCode() override { return FourCC("skel"); }
    static void RegisterMeta(MetaData& meta);
  };

  // Registered with the script-component kind, as script classes are.
  class ScriptStandIn : public Component
  {
  public:
    uint32_t GetTypeCode() override { return FourCC("pySc"); }
    // A script-component type of that name, made at run time.
    static void Register(const char* name);
  };

  // Logs "LevelStarted" for the spaces it is connected to.
  class LevelProbe : public Object
  {
  public:
    void OnLevelStarted(LevelStartedEvent* event);
  };

  // Registers the types, makes a Factory over Tests/Fixtures/Factory/Resources and a space
  // "LevelSpace" to build into; destroys everything through the deletion pass at the end.
  class Built : public testing::Test
  {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The object's component of type T, or null.
    template <typename T>
    static T* Get(ObjectHandle object)
    {
      Object* found = object.Get();
      return found && found->GetMeta() && found->GetMeta()->IsGameObjectComposition()
               ? static_cast<GameObjectComposition*>(found)->FindComponent<T>()
               : nullptr;
    }
    // The children of a game object listed under the name.
    static std::size_t ChildCount(ObjectHandle object, const char* name);
    static GameObjectComposition* Child(ObjectHandle object, const char* name);
    // Queues the object for the deletion pass at the end of the test.
    ObjectHandle Keep(ObjectHandle object);

    ResourceManager* m_resources = nullptr;
    Factory* m_factory = nullptr;
    ObjectHandle m_level;
    std::vector<ObjectHandle> m_kept;
  };
}
