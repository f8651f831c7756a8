// Scripts reach a body through its object's "PhysicsComponent" property: the methods, their
// vector arguments and results as scripts see them, and the events a script connects to.
#include <gtest/gtest.h>

#include <string>

#include "Core/Core.h"
#include "Core/CoreEvents.h"
#include "Core/DataBank.h"
#include "Core/Factory.h"
#include "Core/GameObjectComposition.h"
#include "Core/ResourceBase.h"
#include "Core/ResourceFactoryBase.h"
#include "Core/ResourceManager.h"
#include "Core/Space.h"
#include "Core/SubSystem.h"
#include "Core/SuperSystem.h"
#include "Core/Transform.h"
#include "Math/AABB.h"
#include "Math/GfColor.h"
#include "Math/Normal3.h"
#include "Math/Point3.h"
#include "Math/Ray3.h"
#include "Math/Vector3.h"
#include "Core/CoreTypes.h"
#include "Math/MathTypes.h"
#include "Meta/MetaTypes.h"
#include "Physics/PhysicsTypes.h"
#include "Scripting/ScriptingTypes.h"
#include "Meta/BasicTypes.h"
#include "Meta/MetaFunction.h"
#include "Meta/MetaRegistration.h"
#include "Meta/Variant.h"
#include "Physics/CollisionEvents.h"
#include "Physics/Component/PhysicsComponent.h"
#include "Physics/SubSystem/PhysicsSubSystem.h"
#include "Scripting/PyObjectWrapper.h"
#include "Scripting/PyRef.h"
#include "Scripting/PyScriptComponent.h"
#include "Scripting/PythonError.h"
#include "Scripting/PythonInterpreter.h"
#include "Scripting/ScriptEvent.h"
#include "Scripting/ScriptResource.h"
#include "Scripting/ScriptingSuperSystem.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"

namespace
{
  using namespace Glimmerfen;

  // The joined list is built on the first call and lives until the process ends, so the returned
  // span stays valid for as long as the registered types need it.
  std::span<const MetaListEntry> Types()
  {
    static const std::vector<MetaListEntry> kTypes = JoinMetaTypeLists({MetaTypes(), MathTypes(), CoreTypes(), ScriptingTypes(), PhysicsTypes()}, {});
    return kTypes;
  }

  // Both Python calls return borrowed references, so callers must not release the dictionary. The
  // result is null when the module cannot be had.
  PyObject* MainDict()
  {
    PyObject* main = PyImport_AddModule("__main__");
    return main ? PyModule_GetDict(main) : nullptr;
  }

  // Each test runs in a process of its own, so each brings up its own interpreter and engine.
  class PhysicsScriptTest : public testing::Test
  {
  protected:
    // Brings the engine up in dependency order: interpreter, meta types, core, resources, factory,
    // level, scripting, and last the arena, which is created inside the level once scripting has
    // started.
    void SetUp() override
    {
      Python::InterpreterOptions options;
      // With a fixed seed, string hashes and whatever order depends on them are the same in each
      // run.
      options.fixedHashSeed = true;
      Python::StartInterpreter(options);
      RegisterMetaTypes(Types());
      m_core = GF_NEW(Core)();
      m_resources = GF_NEW(ResourceManager)(GfTest::FixturePath("PhysicsBinding/Resources/"));
      m_resources->SetDirectoryWatch(nullptr);
      GetMeta<ResourceManager>()->InstanceToHandle(m_resources);
      m_factory = GF_NEW(Factory)();
      m_factory->SetResourceManager(m_resources);
      GetMeta<Factory>()->InstanceToHandle(m_factory);
      m_level = m_factory->CreateSpace("LevelSpace");
      m_scripting = GF_NEW(ScriptingSuperSystem)();
      GetMeta<ScriptingSuperSystem>()->InstanceToHandle(m_scripting);
      m_scripting->StartUp(ObjectHandle());
      m_arena = m_factory->CreateGameObject("Arena.xml", m_level);
      // A fatal failure here makes the test framework skip the test body, though TearDown still
      // runs.
      ASSERT_TRUE(m_arena.IsValid());
    }

    void TearDown() override
    {
      // Spaces and their objects go first, while the scripting system and the factory they were
      // made with still exist.
      m_factory->MarkSpaceForDeletion(m_level);
      m_factory->DestroyMarkedObjects();
      // Scripts leave names such as ball and OnStarted in this dictionary. Clearing it and then
      // collecting cycles lets go of those wrappers and callbacks before the engine objects behind
      // them are deleted.
      if (PyObject* main = MainDict())
        PyDict_Clear(main);
      PyGC_Collect();
      GF_DELETE(m_scripting);
      GF_DELETE(m_factory);
      GF_DELETE(m_resources);
      GF_DELETE(m_core);
      ReleaseMetaTypes();
    }

    // Runs statements with the __main__ dictionary as both globals and locals, so names bound in
    // one call are there for later calls and for EvalDouble. If the script raises, the Python
    // error is first turned into engine reports, and their text becomes the assertion's message.
    testing::AssertionResult Run(const std::string& source)
    {
      Python::PyRef result(PyRun_String(source.c_str(), Py_file_input, MainDict(), MainDict()));
      if (result)
        return testing::AssertionSuccess();
      Python::ReportPythonError();
      std::string message;
      for (const auto& report : GfTest::TakeReports())
        message += report.message + "\n";
      return testing::AssertionFailure() << "the script raised: " << message;
    }

    // Evaluates a single expression, not statements. If it raises, the reports are added as
    // non-fatal failures and the test goes on with -999999.0, a value the tests do not expect from
    // any expression.
    double EvalDouble(const std::string& expression)
    {
      Python::PyRef value(PyRun_String(expression.c_str(), Py_eval_input, MainDict(), MainDict()));
      if (!value)
      {
        Python::ReportPythonError();
        for (const auto& report : GfTest::TakeReports())
          ADD_FAILURE() << expression << " raised: " << report.message;
        return -999999.0;
      }
      // The expression has to give a number; for anything else PyFloat_AsDouble returns -1.0 and
      // leaves a Python error set.
      return PyFloat_AsDouble(value.Get());
    }

    // Runs frames until the ball sleeps between two of them; false when it never does.
    bool FramesUntilAsleep(int most)
    {
      for (int i = 0; i < most; ++i)
      {
        Frames(1);
        // Compared with exactly 0.0, so the -999999.0 of a failed evaluation does not pass for
        // sleep.
        if (EvalDouble("1.0 if ball.IsAwake() else 0.0") == 0.0)
          return true;
      }
      return false;
    }

    // Steps the arena alone by 1/60 second a frame. The handle is resolved anew each time, and a
    // frame is skipped if the arena no longer exists.
    void Frames(int count)
    {
      for (int i = 0; i < count; ++i)
      {
        UpdateEvent update(1.0f / 60.0f);
        if (Object* arena = m_arena.Get())
          arena->AsSpace()->Update(&update);
      }
    }

    Core* m_core = nullptr;
    ResourceManager* m_resources = nullptr;
    Factory* m_factory = nullptr;
    ScriptingSuperSystem* m_scripting = nullptr;
    // Handles, not owning pointers: the spaces belong to the factory, whereas the four pointers
    // above are deleted in TearDown.
    ObjectHandle m_level;
    ObjectHandle m_arena;
  };

  TEST_F(PhysicsScriptTest, AScriptPushesABodyAndReadsItsVelocity)
  {
    m_factory->CreateGameObjectAtPosition("Ball.xml", m_arena, Vector3(0.0f, 0.0f, 0.5f));
    ASSERT_TRUE(Run("import Glimmerfen\n"
                    "from v3u import PyVec3\n"
                    "factory = Glimmerfen.Core().Factory\n"
                    "floor = factory.GetHandleByName('Floor').PhysicsComponent\n"
                    "floor.JoinGroup(12)\n"
                    "ball = factory.GetHandleByName('Ball').PhysicsComponent\n"
                    "ball.JoinGroup(14)\n"));
    // 3000 frames are 50 simulated seconds. The ball must be at rest first, so that the velocity
    // read below is the pushed one alone.
    ASSERT_TRUE(FramesUntilAsleep(3000));
    const double x0 = EvalDouble("ball.GetPosition().x");
    ASSERT_TRUE(Run("ball.AddVelocity(PyVec3(0.5, 0.0, 0.0))\n"));
    // An exact comparison is possible because 0.5 has an exact binary form and a sleeping ball
    // adds no velocity of its own.
    EXPECT_DOUBLE_EQ(EvalDouble("ball.GetVelocity().x"), 0.5);
    Frames(1);
    EXPECT_GT(EvalDouble("ball.GetVelocity().x"), 0.4);
    // One frame at 0.5 covers about 0.5 / 60 = 0.0083, so 0.005 leaves room for friction while
    // still proving movement.
    EXPECT_GT(EvalDouble("ball.GetPosition().x"), x0 + 0.005);
    EXPECT_EQ(EvalDouble("1.0 if ball.IsAwake() else 0.0"), 1.0);
    // A velocity set outright moves a sleeping body just the same.
    ASSERT_TRUE(FramesUntilAsleep(3000));
    const double y0 = EvalDouble("ball.GetPosition().y");
    // 0.03 is a slow push, at most 0.001 over two frames, so the checks ask only for some velocity
    // and some movement.
    ASSERT_TRUE(Run("ball.SetVelocity(PyVec3(0.0, 0.03, 0.0))\n"));
    Frames(2);
    EXPECT_GT(EvalDouble("ball.GetVelocity().y"), 0.0);
    EXPECT_GT(EvalDouble("ball.GetPosition().y"), y0);
  }

  TEST_F(PhysicsScriptTest, AScriptHearsCollisionStartedNamingTheOtherObject)
  {
    m_factory->CreateGameObjectAtPosition("Ball.xml", m_arena, Vector3(0.0f, 0.0f, 0.45f));
    // The function is connected before any frame runs, since the event comes when contact begins.
    // It stores the name as a string, so the list keeps nothing of the event itself.
    ASSERT_TRUE(Run("import Glimmerfen\n"
                    "factory = Glimmerfen.Core().Factory\n"
                    "factory.GetHandleByName('Floor').PhysicsComponent.JoinGroup(12)\n"
                    "ballObject = factory.GetHandleByName('Ball')\n"
                    "ballObject.PhysicsComponent.JoinGroup(14)\n"
                    "heard = []\n"
                    "def OnStarted(event):\n"
                    "    heard.append(str(event.m_parent.m_name))\n"
                    "Glimmerfen.Connect(ballObject, 'CollisionStarted', OnStarted)\n"));
    Frames(3);
    // Three frames of lasting contact give one event, not one per frame.
    EXPECT_EQ(EvalDouble("float(len(heard))"), 1.0);
    // Testing heard first keeps an empty list from raising an index error.
    EXPECT_EQ(EvalDouble("1.0 if heard and heard[0] == 'Floor' else 0.0"), 1.0);
  }
}
