// Spaces: systems before objects, "LevelStarted" last, lookups, updates and sub-spaces.
#include <gtest/gtest.h>

#include "Core/ConnectMember.h"
#include "Core/InitScriptRunner.h"
#include "ObjectModelTestSupport.h"
#include "Support/GfTest.h"

namespace
{
  using namespace Glimmerfen;
  using ObjectModelTest::Log;
  using ObjectModelTest::OtherSystem;
  using ObjectModelTest::PhysicsStandIn;
  using ObjectModelTest::ProbeComponent;
  using ObjectModelTest::ProbeSystem;

  // Writes to the same log as the probe components and systems, so one vector shows where the
  // event falls among the initialisations.
  struct LevelWatcher : Object
  {
    void Started(LevelStartedEvent*) { Log().push_back("LevelStarted"); }
  };

  // Each test gets a level space inside an outer space, both raw pointers that stay valid until
  // the deletion pass in TearDown.
  class SpaceTest : public ObjectModelTest::Registered
  {
  protected:
    void SetUp() override
    {
      Registered::SetUp();
      // The space a level space is loaded into, whose "OnUpdate" would count its delays down.
      m_outer = GF_NEW(Space)();
      m_space = GF_NEW(Space)();
      m_space->SetName(HashString("Level"));
      // Without this link, Init would raise the two reports that the test of a space outside any
      // space expects, and the tests that demand no reports would fail.
      m_space->SetSpace(m_outer->GetHandle());
    }
    // The spaces go through the deletion queue while the base fixture is still up, so the base is
    // torn down last, the reverse of SetUp.
    void TearDown() override
    {
      m_queue.Mark(m_space->GetHandle());
      m_queue.Mark(m_outer->GetHandle());
      RunDeletionPass();
      Registered::TearDown();
    }

    // Use it once per system type and test: a space refuses a second system of the same type and
    // the next deletion pass destroys it, which would leave the returned pointer dangling.
    template <typename T>
    T* AddSystem()
    {
      T* system = GF_NEW(T)();
      system->SetSpace(m_space->GetHandle());
      m_space->AddChild(system);
      return system;
    }

    Space* m_outer = nullptr;
    Space* m_space = nullptr;
  };

  // Each object logs six entries: two components, each with its own vInit and one line from both
  // systems. The first object fills indices 2 to 7, the twentieth ends at 121, and "LevelStarted"
  // follows at 122. The probe is added before the body, yet the body initialises first, so the
  // order does not come from insertion.
  TEST_F(SpaceTest, SystemsComeFirstAndLevelStartedComesAfterTheLastComponent)
  {
    AddSystem<ProbeSystem>();
    AddSystem<OtherSystem>();
    for (int i = 0; i < 20; ++i)
    {
      const std::string name = "o" + std::to_string(i);
      auto* object = ObjectModelTest::MakeObject(name.c_str(), m_space);
      ObjectModelTest::AddProbe<ProbeComponent>(object, (name + "p").c_str());
      ObjectModelTest::AddProbe<PhysicsStandIn>(object, (name + "b").c_str());
    }
    LevelWatcher watcher;
    // Connected before Init, because Init itself sends the event.
    ConnectMember(m_space, HashString("LevelStarted"), &watcher, &LevelWatcher::Started);
    m_space->Init();

    const std::vector<std::string>& log = Log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "ProbeSystem vInit");
    EXPECT_EQ(log[1], "OtherSystem vInit");
    // Each object: its body first, both systems hear it, then its probe.
    EXPECT_EQ(std::vector<std::string>(log.begin() + 2, log.begin() + 8),
              (std::vector<std::string>{"o0b vInit", "ProbeSystem saw o0b", "OtherSystem saw o0b", "o0p vInit",
                                        "ProbeSystem saw o0p", "OtherSystem saw o0p"}));
    EXPECT_EQ(log[log.size() - 2], "OtherSystem saw o19p");
    EXPECT_EQ(log.back(), "LevelStarted");
    // Checking the last entry alone would miss an extra event sent earlier.
    EXPECT_EQ(std::count(log.begin(), log.end(), "LevelStarted"), 1);
  }

  TEST_F(SpaceTest, ASecondSystemOfATypeIsNotAddedAndIsDestroyed)
  {
    auto* first = AddSystem<ProbeSystem>();
    auto* second = GF_NEW(ProbeSystem)();
    // Taken while the object lives: after the deletion pass the raw pointer is useless, but the
    // handle can still say that the object is gone.
    const ObjectHandle secondHandle = second->GetHandle();
    m_space->AddChild(second);
    EXPECT_TRUE(GfTest::TookOneReport(0, "Glimmerfen::Space::AddSystem",
                                      "Space {Level} already has a {ProbeSystem} system; the second one is not used"));
    EXPECT_EQ(m_space->GetSystems().Size(), 1u);
    EXPECT_EQ(m_space->GetChild(HashString("ProbeSystem"), HashString("")), first->GetHandle());
    // Refusing the system only queues it for deletion; the pass is what destroys it.
    RunDeletionPass();
    EXPECT_FALSE(secondHandle.IsValid());
    EXPECT_EQ(ProbeSystem::s_destroyed, 1);
    // Asked again after the pass, because destroying the refused system must not remove the first
    // one, which is found under the same type name.
    EXPECT_EQ(m_space->GetChild(HashString("ProbeSystem"), HashString("")), first->GetHandle());
  }

  // The type name picks the kind of lookup. Systems are found by type alone, while game objects
  // and spaces are also matched by name. A known type with no match gives an empty handle
  // silently; a type that cannot be looked up this way gives an empty handle and a report.
  TEST_F(SpaceTest, GetChildBySystemTypeSpaceNameOrObjectName)
  {
    auto* system = AddSystem<ProbeSystem>();
    auto* a = ObjectModelTest::MakeObject("shared", m_space);
    ObjectModelTest::MakeObject("shared", m_space);
    auto* sub = GF_NEW(Space)();
    sub->SetName(HashString("Hud"));
    sub->SetSpace(m_space->GetHandle());
    m_space->AddChild(sub);

    EXPECT_EQ(m_space->GetChild(HashString("ProbeSystem"), HashString("ignored")), system->GetHandle());
    EXPECT_EQ(m_space->GetChild(HashString("OtherSystem"), HashString("")), ObjectHandle());
    // Two objects carry this name, and the one added first is returned.
    EXPECT_EQ(m_space->GetChild(HashString("GameObjectComposition"), HashString("shared")), a->GetHandle());
    EXPECT_EQ(m_space->GetChild(HashString("Space"), HashString("Hud")), sub->GetHandle());
    EXPECT_EQ(m_space->GetChild(HashString("Space"), HashString("Menu")), ObjectHandle());
    EXPECT_TRUE(GfTest::TakeReports().empty());

    EXPECT_EQ(m_space->GetChild(HashString("NoSuchType"), HashString("x")), ObjectHandle());
    const auto reports = GfTest::TakeReports();
    // An unknown type name is reported twice, first by the type lookup and then by GetChild.
    // "ProbeComponent" below is a registered type, so only GetChild complains.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].function, "Glimmerfen::GetMetaByName");
    EXPECT_EQ(reports[1].message, "We shuold have never reached here.");
    EXPECT_EQ(m_space->GetChild(HashString("ProbeComponent"), HashString("x")), ObjectHandle());
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Space::GetChild", "We shuold have never reached here."));
  }

  // Each kind of child has its own null check and message, and the space holds no game object
  // afterwards.
  TEST_F(SpaceTest, AddingNothingReports)
  {
    m_space->AddSystem(nullptr);
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Space::AddSystem", "Cannot add a null system to a space."));
    m_space->AddGameObjectComposition(nullptr);
    EXPECT_TRUE(
      GfTest::TookOneReport(1, "Glimmerfen::Space::AddGameObjectComposition", "Cannot add invalid gameobject to a space"));
    m_space->AddSpace(nullptr);
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Space::AddSpace", "null"));
    EXPECT_TRUE(m_space->GetGameObjects().Empty());
  }

  // One Update on the outer space gives three entries: two from its own systems and one from the
  // system in the sub-space. No Init is needed before it.
  TEST_F(SpaceTest, UpdateRunsItsSystemsThenItsSubSpaces)
  {
    AddSystem<OtherSystem>();
    auto* sub = GF_NEW(Space)();
    sub->SetSpace(m_space->GetHandle());
    m_space->AddChild(sub);
    auto* subSystem = GF_NEW(ProbeSystem)();
    sub->AddChild(subSystem);
    AddSystem<ProbeSystem>();
    UpdateEvent update(0.016f);
    m_space->Update(&update);
    EXPECT_EQ(Log(), (std::vector<std::string>{"OtherSystem vUpdate", "ProbeSystem vUpdate", "ProbeSystem vUpdate"}));
    // The test never sets a parent itself, so this is the one AddChild gave the system.
    EXPECT_EQ(subSystem->GetParentObject(), sub);
  }

  TEST_F(SpaceTest, StepByStepInitialisationSendsLevelStartedOnceAfterTheLastObject)
  {
    AddSystem<ProbeSystem>();
    for (const char* name : {"a", "b", "c"})
      ObjectModelTest::AddProbe<ProbeComponent>(ObjectModelTest::MakeObject(name, m_space), name);
    LevelWatcher watcher;
    ConnectMember(m_space, HashString("LevelStarted"), &watcher, &LevelWatcher::Started);
    // The systems must be initialised before the first InitObject, or they would not be ready to
    // hear the components.
    m_space->InitSystemsAndSubSpaces();
    // Indices 3 and 4 lie past the three objects and must add nothing to the log, above all no
    // second "LevelStarted".
    for (std::size_t i = 0; i < 5; ++i)
      m_space->InitObject(i);
    EXPECT_EQ(Log(), (std::vector<std::string>{"ProbeSystem vInit", "a vInit", "ProbeSystem saw a", "b vInit",
                                               "ProbeSystem saw b", "c vInit", "ProbeSystem saw c", "LevelStarted"}));
  }

  // Stands in for the script system: it runs nothing and only logs the script's name.
  struct ScriptLog : InitScriptRunner
  {
    ObjectHandle target;
    void RunInitScript(ObjectHandle t, HashString script) override
    {
      // The static target is already set when the runner is called, and it equals the handle
      // passed in.
      target = InitScriptRunner::GetInitScriptTarget();
      EXPECT_EQ(target, t);
      Log().push_back(std::string("script ") + script.GetCString());
    }
  };

  TEST_F(SpaceTest, TheInitScriptRunsAfterTheObjectsAndBeforeLevelStartedButNotStepByStep)
  {
    ObjectModelTest::AddProbe<ProbeComponent>(ObjectModelTest::MakeObject("a", m_space), "a");
    m_space->m_init_script = HashString("level.py");
    LevelWatcher watcher;
    ConnectMember(m_space, HashString("LevelStarted"), &watcher, &LevelWatcher::Started);
    ScriptLog runner;
    // The runner is a local, so it has to be uninstalled before the test returns.
    InitScriptRunner::Install(&runner);
    m_space->Init();
    EXPECT_EQ(Log(), (std::vector<std::string>{"a vInit", "script level.py", "LevelStarted"}));
    EXPECT_EQ(runner.target, m_space->GetHandle());

    Log().clear();
    // The runner is still installed in this second round, so the missing script entry comes from
    // the step-by-step path and not from the lack of a runner.
    m_space->InitSystemsAndSubSpaces();
    m_space->InitObject(0);
    InitScriptRunner::Install(nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"a vInit", "LevelStarted"}));
  }

  TEST_F(SpaceTest, ASpaceOutsideAnySpaceReportsThatItsDelaysCannotCountDown)
  {
    auto* alone = GF_NEW(Space)();
    alone->Init();
    const auto reports = GfTest::TakeReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].message, "Can't intialize handle with nullptr!");
    EXPECT_EQ(reports[1].message, "Invalid space on this object, won't be able to delayed messages.");
    // The fixture does not know this space; marking it lets the pass in TearDown destroy it.
    m_queue.Mark(alone->GetHandle());
  }

  TEST_F(SpaceTest, StaleObjectHandlesAreSkipped)
  {
    auto* doomed = ObjectModelTest::MakeObject("doomed", m_space);
    ObjectModelTest::AddProbe<ProbeComponent>(doomed, "doomed probe");
    ObjectModelTest::AddProbe<ProbeComponent>(ObjectModelTest::MakeObject("kept", m_space), "kept probe");
    m_queue.Mark(doomed->GetHandle());
    RunDeletionPass();
    m_space->Init();
    // The destroyed probe logs its vDeInit although it was never initialised, and Init then
    // reaches only the surviving object.
    EXPECT_EQ(Log(), (std::vector<std::string>{"doomed probe vDeInit", "kept probe vInit"}));
    EXPECT_TRUE(GfTest::TakeReports().empty());
  }
}
