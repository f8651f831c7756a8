// The system bases: phases forward to the virtual operations, sub systems' init scripts, and
// the reflected "Update".
#include <gtest/gtest.h>

#include "Core/InitScriptRunner.h"
#include "Core/SuperSystem.h"
#include "Meta/MetaFunction.h"
#include "Meta/PropertyHolder.h"
#include "Meta/Variant.h"
#include "ObjectModelTestSupport.h"
#include "Support/GfTest.h"

namespace
{
  using namespace Glimmerfen;
  using ObjectModelTest::Log;
  using ObjectModelTest::ProbeSystem;

  // Overrides the protected operations and notes each call, so a test that uses only the public
  // phases can see which operation each one reaches and with what arguments.
  class PhaseSystem : public SuperSystem
  {
  public:
    std::vector<std::string> phases;
    ObjectHandle configuration;
    float dt = 0.0f;

  protected:
    void vStartUp(ObjectHandle config) override
    {
      phases.push_back("StartUp");
      configuration = config;
    }
    void vShutDown() override { phases.push_back("ShutDown"); }
    void vStartOfFrame() override { phases.push_back("StartOfFrame"); }
    void vUpdate(UpdateEvent* event) override
    {
      phases.push_back("Update");
      dt = event->dt;
    }
    void vEndOfFrame() override { phases.push_back("EndOfFrame"); }
  };

  // Keeps the script names on their own in "ran" and also in the shared log, where their order
  // against the vInit entries shows.
  struct ScriptRecorder : InitScriptRunner
  {
    std::vector<std::string> ran;
    void RunInitScript(ObjectHandle target, HashString script) override
    {
      EXPECT_EQ(InitScriptRunner::GetInitScriptTarget(), target);
      ran.push_back(script.GetCString());
      Log().push_back("script " + ran.back());
    }
  };

  class SystemBaseTest : public ObjectModelTest::Registered
  {
  };

  TEST_F(SystemBaseTest, EveryPublicPhaseReachesItsVirtualOperation)
  {
    PhaseSystem system;
    auto* config = ObjectModelTest::MakeObject("config", nullptr);
    UpdateEvent update(0.25f);
    system.StartUp(config->GetHandle());
    system.StartOfFrame();
    system.Update(&update);
    system.EndOfFrame();
    system.ShutDown();
    EXPECT_EQ(system.phases, (std::vector<std::string>{"StartUp", "StartOfFrame", "Update", "EndOfFrame", "ShutDown"}));
    EXPECT_EQ(system.configuration, config->GetHandle());
    EXPECT_FLOAT_EQ(system.dt, 0.25f);
    GF_DELETE(config);
  }

  // The two systems differ in the length of the script name: "a" has one character and is passed
  // over, "ab" has two and runs. Both still log their own vInit.
  TEST_F(SystemBaseTest, ASubSystemRunsItsInitScriptAfterItsOwnInitWhenTheNameHasTwoCharacters)
  {
    ScriptRecorder runner;
    InitScriptRunner::Install(&runner);
    auto* space = GF_NEW(Space)();
    auto* outer = GF_NEW(Space)();
    space->SetSpace(outer->GetHandle());
    auto* one = GF_NEW(ProbeSystem)();
    one->SetSpace(space->GetHandle());
    one->m_init_script = HashString("a");
    one->Init();
    auto* two = GF_NEW(ObjectModelTest::OtherSystem)();
    two->SetSpace(space->GetHandle());
    two->m_init_script = HashString("ab");
    two->Init();
    InitScriptRunner::Install(nullptr);
    EXPECT_EQ(runner.ran, (std::vector<std::string>{"ab"}));
    EXPECT_EQ(Log(), (std::vector<std::string>{"ProbeSystem vInit", "OtherSystem vInit", "script ab"}));
    // The target is not cleared after the script: it still names the last system whose script ran,
    // even with the runner uninstalled.
    EXPECT_EQ(InitScriptRunner::GetInitScriptTarget(), two->GetHandle());
    // The list type is spelled out because the pointers have different types, from which a bare
    // braced list could not deduce one.
    for (Object* o : std::initializer_list<Object*>{one, two, space, outer})
      m_queue.Mark(o->GetHandle());
    RunDeletionPass();
  }

  // Relies on no runner being installed. The runner is shared by all tests, so one left behind by
  // another test would take the script and no report would come.
  TEST_F(SystemBaseTest, AnInitScriptWithoutAScriptSystemReports)
  {
    auto* object = ObjectModelTest::MakeObject("lonely", nullptr);
    object->m_init_script = HashString("start.py");
    RunObjectInitScript(*object);
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::RunObjectInitScript", "start.py"));
    GF_DELETE(object);
  }

  TEST_F(SystemBaseTest, TheReflectedUpdateRunsTheSystemsUpdateOnce)
  {
    ProbeSystem system;
    const Meta::MemberRecord* member = system.GetMeta()->GetMember(HashString("Update"));
    ASSERT_NE(member, nullptr);
    // Guards the static_cast below, which does not check that the record really describes a
    // function.
    ASSERT_EQ(member->m_memberKind, Meta::MemberFunction);
    UpdateEvent update(0.5f);
    VariantRef argument = VariantRef::OfObject(&update);
    Variant result;
    static_cast<const Meta::FunctionRecord*>(member)->m_function.Invoke(result, &system, &argument, 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"ProbeSystem vUpdate"}));
    // The same address arrives, so the reflected call hands over the caller's event and not a
    // copy.
    EXPECT_EQ(system.m_lastUpdate, &update);
  }
}
