#pragma once
// The fixture of the game-logic tests: a Core with a Factory over Tests/Fixtures/GameLogic and an
// active "LevelSpace", the types the game's components need, and a stand-in for the renderer's
// DrawComponent with the members a menu button writes.
#include <gtest/gtest.h>

#include "Core/Component.h"
#include "Core/Core.h"
#include "Core/CoreEvents.h"
#include "Core/Factory.h"
#include "Core/GameObjectComposition.h"
#include "Core/ResourceManager.h"
#include "Core/Transform.h"

namespace GameLogicTest
{
  using namespace Glimmerfen;

  // Registered as "DrawComponent".
  class DrawStandIn : public Component
  {
  public:
    DrawStandIn();
    uint32_t GetTypeCode() override { return FourCC("draw"); }
    static void RegisterMeta(MetaData& meta);

    float m_glowBrightness = 0.0f;
    bool m_applyGlow = false;
    bool m_applyLighting = false;
  };

  class Engine : public testing::Test
  {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the object document into the level space (or the given space) and initialises it.
    GameObjectComposition* Make(const char* file, ObjectHandle space = ObjectHandle());
    // Sends "OnUpdate" with the step to the active space (or the given one), as a frame's update does.
    void Update(float dt, ObjectHandle space = ObjectHandle());

    static Transform* TransformOf(GameObjectComposition* object) { return object->FindComponent<Transform>(); }
    template <typename T>
    static T* Get(GameObjectComposition* object)
    {
      return object->FindComponent<T>();
    }

    Core* m_core = nullptr;
    Factory* m_factory = nullptr;
    ResourceManager* m_resources = nullptr;
    ObjectHandle m_level;
  };
}
