/*
 * Brings up one engine with a Python interpreter for the whole test process and gives the suites
 * short ways to run scripts in it. GetEngine builds everything on the first call and registers the
 * environment that takes it down after the last test. The script helpers all work in the
 * dictionary of __main__, so what one test defines is still there for the next. Python errors are
 * turned into reports and taken from the list, so that a failed helper call shows its cause in the
 * test output. The object helpers build, update and destroy game objects in the shared level.
 */
#include "ScriptTestSupport.h"

#include "Core/Core.h"
#include "Core/ComponentProperty.h"
#include "Core/CoreEvents.h"
#include "Core/CoreTypes.h"
#include "Core/DataBank.h"
#include "Core/GameClock.h"
#include "Core/WinGameClock.h"
#include "Core/ResourceBase.h"
#include "Core/ResourceFactoryBase.h"
#include "Core/SubSystem.h"
#include "Core/SuperSystem.h"
#include "Math/AABB.h"
#include "Math/MathTypes.h"
#include "Math/Normal3.h"
#include "Math/Point3.h"
#include "Math/Ray3.h"
#include "Meta/BasicTypes.h"
#include "Meta/MetaFunction.h"
#include "Meta/MetaRegistration.h"
#include "Meta/MetaTypes.h"
#include "Meta/TypeBuilder.h"
#include "Meta/Variant.h"
#include "Scripting/PyObjectWrapper.h"
#include "Scripting/PyScriptComponent.h"
#include "Scripting/PythonError.h"
#include "Scripting/PythonInterpreter.h"
#include "Scripting/ScriptEvent.h"
#include "Scripting/ScriptObjectTypes.h"
#include "Scripting/ScriptResource.h"
#include "Scripting/ScriptingTypes.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"

namespace ScriptTest
{
  namespace
  {
    // The span points into a static vector, so it stays valid after the return. The test's own
    // component type joins the engine's lists as one extra entry.
    std::span<const MetaListEntry> Types()
    {
      static const std::vector<MetaListEntry> kTypes =
          JoinMetaTypeLists({MetaTypes(), MathTypes(), CoreTypes(), ScriptingTypes()}, {MetaEntry<ScriptTarget>("ScriptTarget")});
      return kTypes;
    }

    // Null before the first GetEngine and again after the teardown.
    Engine* g_engine = nullptr;

    class EngineTearDown : public ::testing::Environment
    {
    public:
      void TearDown() override
      {
        // The teardown does nothing when there is no engine left to take down.
        if (!g_engine)
          return;
        // Marking does not delete yet; the second call does, while scripting and the type records
        // still exist.
        g_engine->factory->MarkSpaceForDeletion(g_engine->level);
        g_engine->factory->DestroyMarkedObjects();
        // Scripts' objects go before the types they were read through.
        if (PyObject* main = PyImport_AddModule("__main__"))
          PyDict_Clear(PyModule_GetDict(main));
        // Clearing the dictionary drops plain references. Objects that refer to each other in a
        // ring need the collector.
        PyGC_Collect();
        // The reverse of the order in GetEngine, so nothing outlives what it was built on. The
        // type records go after all four.
        GF_DELETE(g_engine->scripting);
        GF_DELETE(g_engine->factory);
        GF_DELETE(g_engine->resources);
        GF_DELETE(g_engine->core);
        ReleaseMetaTypes();
        delete g_engine;
        g_engine = nullptr;
      }
    };

    // Both calls give borrowed references, so callers must not release the dictionary.
    PyObject* MainDict()
    {
      PyObject* main = PyImport_AddModule("__main__");
      return main ? PyModule_GetDict(main) : nullptr;
    }
  }

  ScriptTarget::ScriptTarget() { SetMeta(::Glimmerfen::GetMeta<ScriptTarget>()); }

  // m_speed and m_speedSets are left out of the record. Scripts reach the speed through the
  // property, whose setter counts its calls, so a test can tell that the setter ran.
  void ScriptTarget::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<ScriptTarget>(meta)
      .Base<Component>()
      .Component()
      .Allocator()
      .Member<&ScriptTarget::m_count>("m_count")
      .Member<&ScriptTarget::m_alive>("m_alive")
      .Member<&ScriptTarget::m_offset>("m_offset")
      .Member<&ScriptTarget::m_ticks>("m_ticks")
      .Property<&ScriptTarget::GetSpeed, &ScriptTarget::SetSpeed>("Speed", "GetSpeed", "SetSpeed")
      .Method<&ScriptTarget::AddCount>("AddCount")
      .Method<&ScriptTarget::Scaled>("Scaled")
      .Register();
    AddComponentProperty<ScriptTarget>("ScriptTarget");
  }

  // The order matters: interpreter, reflected types, then objects that look up those types, with
  // the resources before the factory that is given them and the factory before the space it
  // creates.
  Engine& GetEngine()
  {
    if (g_engine)
      return *g_engine;
    ::testing::AddGlobalTestEnvironment(new EngineTearDown());
    Python::InterpreterOptions options;
    // Has to be set before the start, since Python fixes its hash seed when it initialises. With a
    // fixed seed, string hashes are the same from run to run.
    options.fixedHashSeed = true;
    Python::StartInterpreter(options);
    RegisterMetaTypes(Types());

    // Published before its members are filled. A nested GetEngine call during the start returns
    // this same object and does not build a second one, but finds the later members still null.
    g_engine = new Engine();
    g_engine->core = GF_NEW(Core)();
    g_engine->resources = GF_NEW(ResourceManager)(GfTest::FixturePath("Scripting/Resources/"));
    g_engine->resources->SetDirectoryWatch(nullptr);
    ::Glimmerfen::GetMeta<ResourceManager>()->InstanceToHandle(g_engine->resources);
    g_engine->factory = GF_NEW(Factory)();
    g_engine->factory->SetResourceManager(g_engine->resources);
    ::Glimmerfen::GetMeta<Factory>()->InstanceToHandle(g_engine->factory);
    g_engine->level = g_engine->factory->CreateSpace("LevelSpace");
    g_engine->scripting = GF_NEW(ScriptingSuperSystem)();
    ::Glimmerfen::GetMeta<ScriptingSuperSystem>()->InstanceToHandle(g_engine->scripting);
    g_engine->scripting->StartUp(ObjectHandle());
    return *g_engine;
  }

  void RunStartUpScriptsOnce()
  {
    static bool ran = false;
    if (ran)
      return;
    // Set before the scripts run, so a script that fails is not run again by the next test.
    ran = true;
    GetEngine().scripting->RunStartUpScripts(HashString("StartUp.py"));
    GetEngine().scripting->RunScript(HashString("FailingComponents.py"));
  }

  ::testing::AssertionResult RunPython(const std::string& source)
  {
    // The same dictionary serves as globals and locals, so names and functions stay visible to
    // later calls. On success, reports made by the script are left for the test to check.
    Python::PyRef result(PyRun_String(source.c_str(), Py_file_input, MainDict(), MainDict()));
    if (result)
      return ::testing::AssertionSuccess();
    Python::ReportPythonError();
    std::string message;
    // Gathers the whole list, so reports that were waiting before this call show up in the message
    // too.
    for (const auto& report : GfTest::TakeReports())
      message += report.message + "\n";
    return ::testing::AssertionFailure() << "the script raised: " << message;
  }

  // Takes one expression, not statements. When it raises, the running test is marked as failed
  // here, so callers need to handle only the null.
  Python::PyRef Eval(const std::string& expression)
  {
    Python::PyRef result(PyRun_String(expression.c_str(), Py_eval_input, MainDict(), MainDict()));
    if (!result)
    {
      Python::ReportPythonError();
      for (const auto& report : GfTest::TakeReports())
        ADD_FAILURE() << "evaluating " << expression << " raised: " << report.message;
    }
    return result;
  }

  bool EvalBool(const std::string& expression)
  {
    Python::PyRef value = Eval(expression);
    // PyObject_IsTrue gives -1 when the truth test itself raises, which must not count as true.
    return value && PyObject_IsTrue(value.Get()) == 1;
  }

  long EvalLong(const std::string& expression)
  {
    Python::PyRef value = Eval(expression);
    // The number -999999 stands for both an exception and a value that is no int, such as 2.5. A
    // bool passes as an int, so True gives 1.
    return value && PyLong_Check(value.Get()) ? PyLong_AsLong(value.Get()) : -999999;
  }

  double EvalDouble(const std::string& expression)
  {
    Python::PyRef value = Eval(expression);
    // Whole numbers are accepted as well: 5 gives 5.0.
    return value ? PyFloat_AsDouble(value.Get()) : -999999.0;
  }

  std::string EvalText(const std::string& expression)
  {
    Python::PyRef value = Eval(expression);
    return value ? Python::ObjectText(value.Get()) : std::string("<raised>");
  }

  // The dictionary takes a reference of its own, and the one held by the parameter is released on
  // return.
  void SetGlobal(const char* name, Python::PyRef value) { PyDict_SetItemString(MainDict(), name, value.Get()); }

  Python::PyRef HandleOf(Object* object)
  {
    return Python::PyRef(Python::NewHandle(object->GetHandle().GetSlotHandle(), object->GetMeta()));
  }

  // The component is added and both have their space before Init runs, so Init meets a complete
  // object. The target pointer is optional and is not an owner.
  GameObjectComposition* MakeTargetObject(const char* name, ScriptTarget** target)
  {
    Engine& engine = GetEngine();
    auto* object = GF_NEW(GameObjectComposition)();
    object->SetName(HashString(name));
    object->SetSpace(engine.level);
    auto* component = GF_NEW(ScriptTarget)();
    object->AddChild(component);
    component->SetSpace(engine.level);
    if (Space* space = engine.level.Get() ? engine.level.Get()->AsSpace() : nullptr)
      space->AddGameObjectComposition(object);
    object->Init();
    if (target)
      *target = component;
    return object;
  }

  void Destroy(GameObjectComposition* object)
  {
    GetEngine().factory->MarkGocForDeletion(object->GetHandle());
    // Destroys at once what was just marked, together with anything else marked earlier.
    GetEngine().factory->DestroyMarkedObjects();
  }

  void SendUpdate(float dt)
  {
    // The event lives in this call's frame, so a handler must not keep its address.
    UpdateEvent update(dt);
    if (Object* space = GetEngine().level.Get())
      space->DispatchEvent(HashString("OnUpdate"), &update, 0.0f);
  }
}
