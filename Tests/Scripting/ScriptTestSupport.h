#pragma once
// The scripting suites share one interpreter and one set of reflected types per process: the
// engine is brought up by the first test that needs it and torn down after the last one.
#include <gtest/gtest.h>

#include <string>

#include "Core/Component.h"
#include "Core/Core.h"
#include "Core/Factory.h"
#include "Core/GameObjectComposition.h"
#include "Core/ResourceManager.h"
#include "Core/Space.h"
#include "Math/Vector3.h"
#include "Scripting/PyRef.h"
#include "Scripting/ScriptingSuperSystem.h"

namespace ScriptTest
{
  using namespace Glimmerfen;

  // A component with every kind of member scripts meet: data members, a property and methods.
  class ScriptTarget : public Component
  {
  public:
    ScriptTarget();
    uint32_t GetTypeCode() override { return FourCC("sctg"); }

    float GetSpeed() const { return m_speed; }
    void SetSpeed(float speed)
    {
      m_speed = speed;
      ++m_speedSets;
    }
    void AddCount(int amount) { m_count += amount; }
    float Scaled(float factor) const { return m_speed * factor; }

    static void RegisterMeta(MetaData& meta);

    int m_count = 0;
    bool m_alive = true;
    Vector3 m_offset{1.0f, 2.0f, 3.0f};
    unsigned m_ticks = 10;
    float m_speed = 1.5f;
    int m_speedSets = 0;
  };

  // The engine the suites run against: reflection, the resource tree of the fixture folder,
  // the factory with "LevelSpace", and the scripting system started up.
  struct Engine
  {
    Core* core = nullptr;
    ResourceManager* resources = nullptr;
    Factory* factory = nullptr;
    ScriptingSuperSystem* scripting = nullptr;
    ObjectHandle level;
  };
  Engine& GetEngine();
  // The start-up scripts ("Script Dependencies", "Components", then "StartUp.py") run once per
  // process, as in the game: later tests rely on what they registered.
  void RunStartUpScriptsOnce();

  // Fails the test when the source raised (the exception's report is then taken).
  ::testing::AssertionResult RunPython(const std::string& source);
  // A new reference to the value of the expression in __main__, or null.
  Python::PyRef Eval(const std::string& expression);
  // Shortcuts over Eval.
  bool EvalBool(const std::string& expression);
  long EvalLong(const std::string& expression);
  double EvalDouble(const std::string& expression);
  std::string EvalText(const std::string& expression);
  // Binds a new reference under the name in __main__.
  void SetGlobal(const char* name, Python::PyRef value);
  // A Glimmerfen.Handle of the object, typed with its own type.
  Python::PyRef HandleOf(Object* object);

  // A game object with a ScriptTarget in LevelSpace, initialised.
  GameObjectComposition* MakeTargetObject(const char* name, ScriptTarget** target = nullptr);
  void Destroy(GameObjectComposition* object);
  // Sends "OnUpdate" with the time step to LevelSpace (the delayed-event pump).
  void SendUpdate(float dt);

  class ScriptFixture : public ::testing::Test
  {
  protected:
    void SetUp() override { GetEngine(); }
  };
}
