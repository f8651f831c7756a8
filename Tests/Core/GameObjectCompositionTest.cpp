// Game objects: components by type, children by name, initialisation order.
#include <gtest/gtest.h>

#include "Core/ConnectMember.h"
#include "Core/InitScriptRunner.h"
#include "Meta/MetaData.h"
#include "ObjectModelTestSupport.h"
#include "Support/GfTest.h"

namespace
{
  using namespace Glimmerfen;
  using ObjectModelTest::Log;
  using ObjectModelTest::PhysicsStandIn;
  using ObjectModelTest::ProbeComponent;
  using ObjectModelTest::ShapeComponent;

  // Gives each test a space and a game object named "hero" in it. Tests add components and
  // children to the object, call Init and read the order from the shared log.
  class GameObjectCompositionTest : public ObjectModelTest::Registered
  {
  protected:
    void SetUp() override
    {
      Registered::SetUp();
      m_space = GF_NEW(Space)();
      m_object = ObjectModelTest::MakeObject("hero", m_space);
    }
    // Objects are marked first and destroyed together by the pass, which has to run before
    // Registered::TearDown ends the base fixture.
    void TearDown() override
    {
      // Whatever the test built is destroyed the way the engine destroys it.
      m_queue.Mark(m_object->GetHandle());
      m_queue.Mark(m_space->GetHandle());
      RunDeletionPass();
      Registered::TearDown();
    }

    Space* m_space = nullptr;
    GameObjectComposition* m_object = nullptr;
  };

  TEST_F(GameObjectCompositionTest, ThePhysicsComponentIsInitialisedFirstWhateverTheOrder)
  {
    ObjectModelTest::AddProbe<ProbeComponent>(m_object, "probe");
    ObjectModelTest::AddProbe<ShapeComponent>(m_object, "shape");
    // Added last yet expected first in the log; the other two keep their relative order.
    ObjectModelTest::AddProbe<PhysicsStandIn>(m_object, "body");
    m_object->Init();
    EXPECT_EQ(Log(), (std::vector<std::string>{"body vInit", "probe vInit", "shape vInit"}));

    // The same types added the other way round: the rest keep the order they were added in.
    auto* reversed = ObjectModelTest::MakeObject("reversed", m_space);
    // Shape now comes before probe, the opposite of the first object, which rules out a fixed
    // order by type for the rest.
    ObjectModelTest::AddProbe<ShapeComponent>(reversed, "shape2");
    ObjectModelTest::AddProbe<PhysicsStandIn>(reversed, "body2");
    ObjectModelTest::AddProbe<ProbeComponent>(reversed, "probe2");
    // Drops the three lines of the first object so that the comparison sees only the second.
    Log().clear();
    reversed->Init();
    EXPECT_EQ(Log(), (std::vector<std::string>{"body2 vInit", "shape2 vInit", "probe2 vInit"}));
  }

  TEST_F(GameObjectCompositionTest, ChildrenAreInitialisedAfterTheComponentsInTheOrderAdded)
  {
    auto* b = ObjectModelTest::MakeChild("b", m_space);
    auto* a = ObjectModelTest::MakeChild("a", m_space);
    // Shares its name with the first child, so it joins that child's list: the names run b, then
    // a, and b holds two children. That is why b2 is initialised before a, although it was added
    // after it.
    auto* b2 = ObjectModelTest::MakeChild("b", m_space);
    ObjectModelTest::AddProbe<ProbeComponent>(b, "b probe");
    ObjectModelTest::AddProbe<ProbeComponent>(a, "a probe");
    ObjectModelTest::AddProbe<ProbeComponent>(b2, "b2 probe");
    m_object->AddChild(b);
    m_object->AddChild(a);
    m_object->AddChild(b2);
    // Added after all the children and still logged first, because an object's own components are
    // initialised before its children.
    ObjectModelTest::AddProbe<ProbeComponent>(m_object, "own probe");
    m_object->Init();
    // By name in the order the names first came, and within a name in the order added.
    EXPECT_EQ(Log(), (std::vector<std::string>{"own probe vInit", "b probe vInit", "b2 probe vInit", "a probe vInit"}));
    EXPECT_EQ(b->GetParentObject(), m_object);
  }

  TEST_F(GameObjectCompositionTest, GetChildFindsTheLastChildOfANameOrTheComponentOfAType)
  {
    auto* first = ObjectModelTest::MakeChild("twin", m_space);
    auto* second = ObjectModelTest::MakeChild("twin", m_space);
    m_object->AddChild(first);
    m_object->AddChild(second);
    auto* shape = ObjectModelTest::AddProbe<ShapeComponent>(m_object, "shape");

    // The first argument decides the kind of lookup: with GameObjectComposition the name picks a
    // child, with a component type the name is ignored, as "anything" shows below.
    EXPECT_EQ(m_object->GetChild(HashString("GameObjectComposition"), HashString("twin")), second->GetHandle());
    EXPECT_EQ(m_object->GetChild(HashString("ShapeComponent"), HashString("anything")), shape->GetHandle());
    // A miss of either kind gives a null handle and no report, which the last line checks.
    EXPECT_EQ(m_object->GetChild(HashString("GameObjectComposition"), HashString("nobody")), ObjectHandle());
    EXPECT_EQ(m_object->GetChild(HashString("ProbeComponent"), HashString("")), ObjectHandle());
    EXPECT_TRUE(GfTest::TakeReports().empty());
  }

  TEST_F(GameObjectCompositionTest, ComponentLookupsWithAndWithoutAReport)
  {
    auto* shape = ObjectModelTest::AddProbe<ShapeComponent>(m_object, "shape");
    EXPECT_EQ(m_object->GetComponent<ShapeComponent>(), shape);
    EXPECT_EQ(m_object->FindComponent<ShapeComponent>(), shape);
    // FindComponent is the quiet lookup for a component that may be absent; GetComponent returns
    // null as well but leaves a report.
    EXPECT_EQ(m_object->FindComponent<PhysicsStandIn>(), nullptr);
    EXPECT_TRUE(GfTest::TakeReports().empty());

    EXPECT_EQ(m_object->GetComponent<PhysicsStandIn>(), nullptr);
    EXPECT_TRUE(GfTest::TookOneReport(0, "Glimmerfen::GameObjectComposition::GetComponent", "PhysicsComponent"));
    // Looks up by type name. Like GetComponent it reports a miss, here naming both the type and
    // the object.
    EXPECT_EQ(m_object->GetComponentByName(HashString("ShapeComponent")), shape);
    EXPECT_EQ(m_object->GetComponentByName(HashString("Light")), nullptr);
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::GameObjectComposition::GetComponentByName", "{Light} not found in {hero}."));

    // A plain yes or no that leaves no report, even for a type the object lacks.
    EXPECT_TRUE(m_object->PyHasComponent(HashString("ShapeComponent")));
    EXPECT_FALSE(m_object->PyHasComponent(HashString("Light")));
    EXPECT_TRUE(GfTest::TakeReports().empty());
  }

  TEST_F(GameObjectCompositionTest, ASecondComponentOfATypeIsNotUsedAndIsDestroyed)
  {
    auto* first = ObjectModelTest::AddProbe<ShapeComponent>(m_object, "first");
    // The object keeps one component per type. The newcomer is reported and not listed, and it is
    // destroyed only by the next deletion pass, so the count of one destroyed probe is checked
    // after that pass.
    ObjectModelTest::AddProbe<ShapeComponent>(m_object, "second");
    EXPECT_TRUE(GfTest::TookOneReport(0, "Glimmerfen::GameObjectComposition::AddChild", "already has a {ShapeComponent}"));
    EXPECT_EQ(m_object->GetComponent<ShapeComponent>(), first);
    EXPECT_EQ(m_object->GetComponents().Size(), 1u);
    RunDeletionPass();
    EXPECT_EQ(ProbeComponent::s_destroyed, 1);
    EXPECT_EQ(m_object->GetComponent<ShapeComponent>(), first);
  }

  TEST_F(GameObjectCompositionTest, AnythingButAComponentOrAGameObjectIsRefused)
  {
    // Lives on the stack, so the object must not list it: the pointer would dangle once the test
    // body ends, before TearDown runs.
    ObjectModelTest::ProbeSystem system;
    m_object->AddChild(&system);
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::GameObjectComposition::AddChild", "What type is this??"));
    EXPECT_FALSE(system.HasParent());
  }

  TEST_F(GameObjectCompositionTest, DeInitialisingOneOfTwoSameNamedChildrenLeavesTheOther)
  {
    auto* first = ObjectModelTest::MakeChild("twin", m_space);
    auto* second = ObjectModelTest::MakeChild("twin", m_space);
    m_object->AddChild(first);
    m_object->AddChild(second);
    // Removes the later twin, the one GetChild would return by name. The lookup then falls back to
    // the first, which shows that one object was removed and not the whole name.
    m_queue.Mark(second->GetHandle());
    RunDeletionPass();
    EXPECT_EQ(m_object->GetChild(HashString("GameObjectComposition"), HashString("twin")), first->GetHandle());
    m_queue.Mark(first->GetHandle());
    RunDeletionPass();
    // Once its last child has gone, the name's entry goes too; an empty list left behind would
    // make Empty return false.
    EXPECT_TRUE(m_object->GetChildren().Empty());
  }

  TEST_F(GameObjectCompositionTest, ARenamedChildStillLeavesItsParentWhenDestroyed)
  {
    auto* child = ObjectModelTest::MakeChild("before", m_space);
    m_object->AddChild(child);
    // The child was added under "before", so its removal must still work when its current name is
    // no longer the one it was added under.
    child->ChangeName(HashString("after"));
    EXPECT_EQ(child->m_name, HashString("after"));
    m_queue.Mark(child->GetHandle());
    RunDeletionPass();
    EXPECT_TRUE(m_object->GetChildren().Empty());
  }

  TEST_F(GameObjectCompositionTest, AListedChildDestroyedBehindItsParentsBackIsSkipped)
  {
    auto* child = ObjectModelTest::MakeChild("ghost", m_space);
    ObjectModelTest::AddProbe<ProbeComponent>(child, "ghost probe");
    m_object->AddChild(child);
    // Destroyed without going through the deletion pass (and so still listed).
    m_queue.Mark(child->GetComponents().At(0).second->GetHandle());
    // Destroys only the probe, so that the direct delete of the child below does not involve a
    // component. The child itself was never marked and stays listed in its parent.
    RunDeletionPass();
    GF_DELETE(child);
    // Drops anything logged by the destruction above, so the final check covers Init alone.
    Log().clear();
    // The skip is announced on standard output and not as a report, so the output has to be
    // captured around Init.
    testing::internal::CaptureStdout();
    m_object->Init();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Skipped initializing a sub-GOC\n");
    EXPECT_TRUE(Log().empty());
  }

  TEST_F(GameObjectCompositionTest, SettingTheSpaceRecursivelyReachesComponentsAndChildren)
  {
    auto* other = GF_NEW(Space)();
    auto* child = ObjectModelTest::MakeChild("child", m_space);
    m_object->AddChild(child);
    // Attached to the child and not to the top object, so the new space reaches it only by going
    // through the child to the child's own components.
    auto* probe = ObjectModelTest::AddProbe<ProbeComponent>(child, "probe");
    m_object->SetSpaceRecursive(other->GetHandle());
    EXPECT_EQ(m_object->GetSpaceObject(), other);
    EXPECT_EQ(child->GetSpaceObject(), other);
    EXPECT_EQ(probe->GetSpaceObject(), other);
    // The fixture marks only its own space, so the extra one has to be marked and destroyed here.
    m_queue.Mark(other->GetHandle());
    RunDeletionPass();
  }

  TEST_F(GameObjectCompositionTest, TheInitScriptNeedsTwoCharacters)
  {
    struct Runner : InitScriptRunner
    {
      std::vector<std::string> ran;
      ObjectHandle target;
      void RunInitScript(ObjectHandle t, HashString script) override
      {
        ran.push_back(script.GetCString());
        // The target is read while the script runs, and must match the handle passed in.
        target = InitScriptRunner::GetInitScriptTarget();
        EXPECT_EQ(t, target);
      }
    } runner;
    InitScriptRunner::Install(&runner);
    // One character is below the minimum, so this Init runs no script; "go.py" with five
    // characters does.
    m_object->m_init_script = HashString("x");
    m_object->Init();
    EXPECT_TRUE(runner.ran.empty());
    // Added after the first Init, so the log holds a single vInit line although Init runs twice on
    // the object.
    ObjectModelTest::AddProbe<ProbeComponent>(m_object, "probe");
    m_object->m_init_script = HashString("go.py");
    m_object->Init();
    // The runner is a local variable, so it is uninstalled before the function returns and leaves
    // the installed pointer dangling.
    InitScriptRunner::Install(nullptr);
    EXPECT_EQ(runner.ran, (std::vector<std::string>{"go.py"}));
    EXPECT_EQ(runner.target, m_object->GetHandle());
    // The script runs after the components are initialised.
    EXPECT_EQ(Log(), (std::vector<std::string>{"probe vInit"}));
  }
}
