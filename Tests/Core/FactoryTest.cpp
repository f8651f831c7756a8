/*
 * Builds objects and levels from XML documents through the Factory and compares the outcome with
 * expected trees, names, spaces, initialisation order and error reports. A typical test gets an
 * ObjectHandle back, looks through it at components and children, and then asks the Factory for
 * objects by name. Taking the reports empties their record, so a test takes those of one action
 * before it counts those of the next. Tests that install their own ResourceManager or script
 * writer undo that before they end. The last group drives a load step by step and follows its
 * progress value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Core/ConnectMember.h"
#include "Core/Core.h"
#include "Core/Transform.h"
#include "FactoryTestSupport.h"
#include "Support/GfTest.h"
#include "Utilities/XMLNode.h"
#include "Utilities/Allocator.h"

namespace FactoryTest
{
  namespace
  {
    // The meta type is checked before the static_cast, so a handle to some other kind of object
    // gives null, as does a handle whose object is gone.
    Space* SpaceOf(ObjectHandle handle)
    {
      Object* object = handle.Get();
      return object && object->GetMeta()->IsSpace() ? static_cast<Space*>(object) : nullptr;
    }

    // An object in no space gives a default handle, so a comparison with a valid space fails
    // without following a null pointer.
    ObjectHandle SpaceHandleOf(Object* object) { return object && object->GetSpaceObject() ? object->GetSpaceObject()->GetHandle() : ObjectHandle(); }

    std::string Name(ObjectHandle handle)
    {
      Object* object = handle.Get();
      return object ? object->GetName().GetCString() : "(gone)";
    }
  }

  using FactoryBuildTest = Built;

  TEST_F(FactoryBuildTest, BuildsALevelWithSystemsObjectsComponentsChildrenAndSubSpaces)
  {
    // Building without initialising leaves time to connect the probe below: LevelStarted is sent
    // from Init, and a listener added after that would miss it.
    const ObjectHandle built = m_factory->CreateGameObjectButDontInit("Level.xml", m_level);
    Space* level = SpaceOf(built);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetName(), HashString("L"));
    EXPECT_EQ(SpaceHandleOf(level), m_level) << "the space itself belongs to the space it was built in";
    ASSERT_EQ(SpaceOf(m_level)->GetSubSpaces().Size(), 1u) << "a Space element becomes a sub-space";

    const ObjectHandle a = level->GetChild("GameObjectComposition", "a");
    const ObjectHandle b = level->GetChild("GameObjectComposition", "b");
    const ObjectHandle system = level->GetChild("TestSubSystem", "");
    const ObjectHandle sub = level->GetChild("Space", "sub");
    for (ObjectHandle member : {a, b, system, sub})
    {
      ASSERT_TRUE(member.IsValid());
      EXPECT_EQ(SpaceHandleOf(member.Get()), built) << Name(member) << " belongs to the level's space";
    }
    TestComponent* aComponent = Get<TestComponent>(a);
    ASSERT_NE(aComponent, nullptr);
    EXPECT_EQ(aComponent->m_value, 1);
    EXPECT_FLOAT_EQ(aComponent->m_speed, 2.5f);
    EXPECT_EQ(SpaceHandleOf(aComponent), built);
    Transform* transform = Get<Transform>(a);
    ASSERT_NE(transform, nullptr);
    EXPECT_FLOAT_EQ(transform->m_position.y, 5.0f);
    GameObjectComposition* child = Child(a, "child");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetParentObject(), a.Get());
    EXPECT_EQ(child->FindComponent<TestComponent>()->m_value, 2);
    EXPECT_EQ(m_factory->GetHandleByName("a"), a);
    EXPECT_EQ(m_factory->GetHandleByName("L"), built);

    // Initialised in the documented order: systems first, then each object with its children,
    // then "LevelStarted".
    LevelProbe* probe = GF_NEW(LevelProbe)();
    ConnectMember(static_cast<Object*>(level), "LevelStarted", probe, &LevelProbe::OnLevelStarted);
    level->Init();
    // The number after a component's name is its m_value; a has 1 and its child has 2 above. That
    // makes the order traceable: the child (2) follows its parent a (1) and comes before the
    // sibling b (3).
    const std::vector<std::string> expected = {"L TestSubSystem", "a.TestComponent 1", "child.TestComponent 2",
                                               "b.TestComponent 3", "LevelStarted"};
    EXPECT_EQ(Log(), expected);
    GF_DELETE(probe);
  }

  // E1.xml and its archetype Enemy.xml yield one object, not two. An element that matches
  // something the archetype already has changes it in place, while one without a match is added.
  // Matching looks at the archetype's children and not at those just added, hence one Gun but two
  // Hats.
  TEST_F(FactoryBuildTest, AnArchetypeIsModifiedByTheElementThatNamesIt)
  {
    const ObjectHandle e1 = m_factory->CreateGameObject("E1.xml", m_level);
    ASSERT_TRUE(e1.IsValid());
    EXPECT_EQ(Name(e1), "E1");
    Transform* transform = Get<Transform>(e1);
    ASSERT_NE(transform, nullptr);
    EXPECT_FLOAT_EQ(transform->m_position.x, 1.0f);
    EXPECT_FLOAT_EQ(transform->m_position.z, 3.0f);
    EXPECT_FLOAT_EQ(transform->m_scale, 5.0f) << "the element's attribute overrides the archetype's";
    EXPECT_EQ(static_cast<GameObjectComposition*>(e1.Get())->GetComponents().Size(), 1u);
    EXPECT_EQ(ChildCount(e1, "Gun"), 1u) << "the archetype's child is modified, not duplicated";
    EXPECT_NE(Child(e1, "Gun")->FindComponent<Transform>(), nullptr);
    EXPECT_EQ(ChildCount(e1, "Hat"), 2u) << "two new children of one name are two children";
    EXPECT_EQ(e1.Get()->m_archetype, HashString("Enemy.xml"));
    EXPECT_EQ(m_factory->GetHandleByName("Enemy"), e1) << "entered under the archetype root's name too";
    EXPECT_EQ(m_factory->GetHandleByName("E1"), e1);
  }

  TEST_F(FactoryBuildTest, ArchetypesChain)
  {
    const ObjectHandle boss = m_factory->CreateGameObject("Boss.xml", m_level);
    ASSERT_TRUE(boss.IsValid());
    EXPECT_EQ(Name(boss), "Boss");
    // Scale 5 and two Hats are what E1 showed in the test above, and here they arrive through a
    // further archetype level. The m_value of 9 sits on a component that E1 did not have.
    EXPECT_FLOAT_EQ(Get<Transform>(boss)->m_scale, 5.0f);
    EXPECT_FLOAT_EQ(Get<Transform>(boss)->m_position.y, 2.0f);
    EXPECT_EQ(Get<TestComponent>(boss)->m_value, 9);
    EXPECT_EQ(ChildCount(boss, "Hat"), 2u);
  }

  // A name given in the document uses no number. Two builds of Named.xml take 1 and 2 for their
  // Transforms; Unnamed.xml then takes 3 for its Transform and 4 for the object itself. One more
  // unnamed element in Named.xml would shift the later numbers and break these checks.
  TEST_F(FactoryBuildTest, UnnamedObjectsAreNamedAfterTheirTypeAndOneSharedCounter)
  {
    const ObjectHandle first = m_factory->CreateGameObject("Named.xml", m_level);
    const ObjectHandle second = m_factory->CreateGameObject("Named.xml", m_level);
    const ObjectHandle unnamed = m_factory->CreateGameObject("Unnamed.xml", m_level);
    EXPECT_EQ(Get<Transform>(first)->GetName(), HashString("Transform1"));
    EXPECT_EQ(Get<Transform>(second)->GetName(), HashString("Transform2"));
    EXPECT_EQ(Get<Transform>(unnamed)->GetName(), HashString("Transform3")) << "children are named before their parent";
    EXPECT_EQ(Name(unnamed), "GameObjectComposition4");
    EXPECT_EQ(m_factory->GetHandleByName("Transform2"), Get<Transform>(second)->GetHandle());
  }

  TEST_F(FactoryBuildTest, CreatingAtAPositionMovesTheTransform)
  {
    const ObjectHandle placed = m_factory->CreateGameObjectAtPosition("Named.xml", m_level, Vector3(7, 8, 9));
    const Vector3 position = Get<Transform>(placed)->GetTranslation();
    EXPECT_EQ(position.x, 7.0f);
    EXPECT_EQ(position.y, 8.0f);
    EXPECT_EQ(position.z, 9.0f);
  }

  TEST_F(FactoryBuildTest, ADocumentIsReadOncePerProcess)
  {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / "gf-factory-cache";
    fs::remove_all(root);
    fs::create_directories(root);
    const auto write = [&](int value) {
      // The stream is a temporary that closes at the end of the statement, so the new text is
      // written out before the next request for Doc.xml.
      std::ofstream(root / "Doc.xml") << "<GameObjectComposition m_name=\"Doc\"><TestComponent m_value=\"" << value
                                      << "\"/></GameObjectComposition>";
    };
    write(1);
    ResourceManager resources(root.string() + "/");
    resources.SetDirectoryWatch(nullptr);
    m_factory->SetResourceManager(&resources);
    const ObjectHandle before = m_factory->CreateGameObject("Doc.xml", m_level);
    // The file changes between two requests to the same manager, which has no directory watch set.
    // The second object still gets 1, so a cached document is not compared with its file.
    write(2);
    const ObjectHandle after = m_factory->CreateGameObject("Doc.xml", m_level);
    // The Factory must let go of the local manager before the test returns, because resources is
    // destroyed then and m_factory would still point to it.
    m_factory->SetResourceManager(m_resources);
    EXPECT_EQ(Get<TestComponent>(before)->m_value, 1);
    EXPECT_EQ(Get<TestComponent>(after)->m_value, 1) << "the first parsed copy stays cached";
    fs::remove_all(root);
  }

  namespace
  {
    // Kept at namespace scope because RecordScriptAttributes is passed as a plain function and has
    // no other place to leave its results. It outlives a test, so it has to be cleared before use.
    std::vector<std::string> g_scriptWrites;
    // Adds one entry per attribute in the element's order, for example Mover.hp=7. A null object
    // is marked in the text, so such a call would fail the comparison instead of passing unseen.
    void RecordScriptAttributes(XMLNode* element, Object* object, MetaData* type)
    {
      for (unsigned i = 0; i < element->GetAttributeCount(); ++i)
        g_scriptWrites.push_back(std::string(type->GetName()) + "." + element->GetAttribute(i)->name.GetCString() + "=" +
                                 element->GetAttribute(i)->value.GetCString() + (object ? "" : " (no object)"));
    }
  }

  TEST_F(FactoryBuildTest, ScriptComponentAttributesGoToTheScriptLayer)
  {
    ScriptStandIn::Register("Mover");
    // No writer is installed yet, so this first build must report the attributes it cannot set.
    // The same document is built again below with a writer in place.
    m_factory->CreateGameObject("Scripted.xml", m_level);
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::SerializeAttributes",
                                      "No script layer is running to set the attributes of {Mover}."));
    g_scriptWrites.clear();
    SetScriptAttributeWriter(&RecordScriptAttributes);
    const ObjectHandle built = m_factory->CreateGameObject("Scripted.xml", m_level);
    // The writer is not tied to the fixture. Left in place, it would go on receiving attributes in
    // later tests, and the report about the absent script layer would not appear.
    SetScriptAttributeWriter(nullptr);
    const std::vector<std::string> expected = {"Mover.hp=7", "Mover.label=42"};
    EXPECT_EQ(g_scriptWrites, expected);
    ASSERT_TRUE(built.IsValid());
    EXPECT_TRUE(static_cast<GameObjectComposition*>(built.Get())->PyHasComponent("Mover"));
  }

  using FactoryBadDocumentTest = Built;

  TEST_F(FactoryBadDocumentTest, AnUnknownElementIsSkippedWithItsSubtree)
  {
    const ObjectHandle built = m_factory->CreateGameObject("Unknown.xml", m_level);
    EXPECT_TRUE(GfTest::TookOneReport(kWarning, "Glimmerfen::GetMetaByName", "Type { Foo } not found in MetaRegistry"));
    ASSERT_TRUE(built.IsValid());
    auto* object = static_cast<GameObjectComposition*>(built.Get());
    EXPECT_EQ(object->GetComponents().Size(), 1u);
    EXPECT_TRUE(object->GetChildren().Empty());
    EXPECT_FLOAT_EQ(Get<Transform>(built)->m_scale, 2.0f);
    EXPECT_FALSE(m_factory->GetHandleByName("foo").IsValid());
  }

  TEST_F(FactoryBadDocumentTest, AMissingDocumentBuildsNothing)
  {
    EXPECT_FALSE(m_factory->CreateGameObject("Missing.xml", m_level).IsValid());
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::ResourceManager::PathFromName", "{Missing.xml}"));
    EXPECT_FALSE(m_factory->CreateGameObjectAtPosition("Missing.xml", m_level, Vector3()).IsValid());
    // TookOneReport has already removed the first failure's report, so this count of 1 belongs to
    // the second request alone.
    EXPECT_EQ(GfTest::TakeReports().size(), 1u);
  }

  TEST_F(FactoryBadDocumentTest, ANameThatIsAPathOpensNothing)
  {
    // Each of these would reach a real document if the text were opened as a path.
    const std::string names[] = {
      "Archetypes/Enemy.xml",
      "../Resources/Archetypes/Enemy.xml",
      GfTest::FixturePath("Factory/Resources/Archetypes/Enemy.xml"),
    };
    // Resource names are looked up as whole names, so a directory part makes a name unknown even
    // when the file exists. That the error comes from PathFromName shows that the lookup itself
    // refused the text.
    for (const std::string& name : names)
    {
      EXPECT_FALSE(m_factory->CreateGameObject(name.c_str(), m_level).IsValid()) << name;
      EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::ResourceManager::PathFromName", "{" + name + "}")) << name;
    }

    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / "gf-factory-paths";
    fs::remove_all(root);
    fs::create_directories(root / "Resources");
    // Outside.xml is a valid document one level above the directory given to the manager. If
    // m_archetype were opened as a path, Inside would build and the name Outside would be entered.
    std::ofstream(root / "Outside.xml") << "<GameObjectComposition m_name=\"Outside\"/>";
    std::ofstream(root / "Resources" / "Inside.xml")
      << "<GameObjectComposition m_name=\"Inside\" m_archetype=\"" << (root / "Outside.xml").string() << "\"/>";
    ResourceManager resources((root / "Resources").string() + "/");
    resources.SetDirectoryWatch(nullptr);
    m_factory->SetResourceManager(&resources);
    const ObjectHandle inside = m_factory->CreateGameObject("Inside.xml", m_level);
    m_factory->SetResourceManager(m_resources);
    fs::remove_all(root);
    EXPECT_FALSE(inside.IsValid());
    // The temporary directory differs between machines, so the text matched is just the tail of
    // the reported path; the closing brace pins it to the end of the name.
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::ResourceManager::PathFromName", "Outside.xml}"));
    EXPECT_FALSE(m_factory->GetHandleByName("Outside").IsValid()) << "the document outside the tree was never read";
  }

  TEST_F(FactoryBadDocumentTest, ADocumentThatDoesNotParseIsReportedOnceAndBuildsNothing)
  {
    // Two requests for the broken document give one report in total. The second is refused as
    // well, but quietly, so a caller has to check the handle and cannot rely on a new report.
    EXPECT_FALSE(m_factory->CreateGameObject("Broken.xml", m_level).IsValid());
    EXPECT_FALSE(m_factory->CreateGameObject("Broken.xml", m_level).IsValid());
    const auto reports = GfTest::TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].level, kError);
    EXPECT_NE(reports[0].text.find("Broken.xml"), std::string::npos) << reports[0].text;
    // The closing tag on row 3 does not match the open Transform of row 2.
    EXPECT_NE(reports[0].text.find("(3, 1):Error reading end tag."), std::string::npos) << reports[0].text;
    EXPECT_FALSE(m_factory->GetHandleByName("Broken").IsValid());
  }

  TEST_F(FactoryBadDocumentTest, AnAttributeNamingNoMemberIsReportedAndTheOthersStillApply)
  {
    const ObjectHandle built = m_factory->CreateGameObject("BadAttribute.xml", m_level);
    EXPECT_TRUE(GfTest::TookOneReport(kWarning, "Glimmerfen::Meta::PropertyHolder::InternalGetMemberId",
                                      "Member {nope} not found in {Transform} type."));
    EXPECT_FLOAT_EQ(Get<Transform>(built)->m_scale, 3.0f);
    EXPECT_FLOAT_EQ(Get<Transform>(built)->m_rotZ, 0.5f);
  }

  TEST_F(FactoryBadDocumentTest, AnArchetypeOfAnotherTypeIsRefused)
  {
    // The archetype is refused for its type, yet the object that names it is still built, with
    // value 7 and without the Transform that Enemy.xml would have brought. An archetype that
    // cannot be found is treated more strictly: the object naming it is not built.
    const ObjectHandle built = m_factory->CreateGameObject("WrongRoot.xml", m_level);
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Factory::CreateObject",
                                      "Archetype {Enemy.xml} builds a {GameObjectComposition}"));
    ASSERT_TRUE(built.IsValid());
    EXPECT_EQ(Get<Transform>(built), nullptr);
    EXPECT_EQ(Get<TestComponent>(built)->m_value, 7);
    EXPECT_FALSE(m_factory->GetHandleByName("Enemy").IsValid()) << "nothing of the archetype was built";
  }

  TEST_F(FactoryBadDocumentTest, ArchetypeCyclesAreRefused)
  {
    EXPECT_FALSE(m_factory->CreateGameObject("Cycle.xml", m_level).IsValid());
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Factory::CreateObject",
                                      "Archetype {Cycle.xml} of element {GameObjectComposition} is already being built"));
    // Unlike Cycle.xml above, this cycle leaves a valid root that has no children. A valid handle
    // is therefore no proof that the whole document was built.
    const ObjectHandle a = m_factory->CreateGameObject("CycleA.xml", m_level);
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Factory::CreateObject", "Archetype {CycleA.xml}"));
    ASSERT_TRUE(a.IsValid());
    EXPECT_TRUE(static_cast<GameObjectComposition*>(a.Get())->GetChildren().Empty());
  }

  TEST_F(FactoryBadDocumentTest, AnElementItsParentCannotHoldIsSkippedWithItsSubtree)
  {
    // One row per way of building the same document. The function member is the name the reports
    // must carry, and build wraps the calls. The lambdas capture nothing, which is what lets them
    // convert to a plain function pointer.
    struct Mode
    {
      const char* function;
      ObjectHandle (*build)(Factory&, ObjectHandle);
    };
    const Mode modes[] = {
      {"Glimmerfen::Factory::CreateObject",
       [](Factory& factory, ObjectHandle level) { return factory.CreateGameObjectButDontInit("Misplaced.xml", level); }},
      {"Glimmerfen::Factory::CreateObjectSingleStep",
       [](Factory& factory, ObjectHandle level) {
         factory.StartSingleStepLoad("Misplaced.xml", level);
         float progress = 0.0f;
         // The bound of 20 steps turns a load that stops advancing into a failed progress check
         // instead of an endless loop.
         for (int step = 0; step < 20 && progress < 1.0f; ++step)
           progress = factory.UpdateSingleStepLoad();
         EXPECT_EQ(progress, 1.0f) << "the skipped elements do not stall the load";
         return factory.FinishSingleStepLoad();
       }},
    };
    for (const Mode& mode : modes)
    {
      const ObjectHandle built = Keep(mode.build(*m_factory, m_level));
      const auto reports = GfTest::TakeReports();
      std::vector<std::string> refused;
      for (const GfTest::Report& report : reports)
      {
        EXPECT_EQ(report.function, mode.function);
        refused.push_back(report.message);
      }
      const std::vector<std::string> expected = {
        "Element {TestComponent} cannot be held by a {Space}; it is skipped with its subtree.",
        "Element {TestSubSystem} cannot be held by a {GameObjectComposition}; it is skipped with its subtree.",
        "Element {Space} cannot be held by a {GameObjectComposition}; it is skipped with its subtree.",
        "Element {GameObjectComposition} cannot be held by a {TestComponent}; it is skipped with its subtree.",
      };
      // Both lists are sorted so that the order of refusal does not matter: the single-step load
      // takes elements from a stack and need not meet them in document order.
      std::sort(refused.begin(), refused.end());
      std::vector<std::string> sorted = expected;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(refused, sorted) << mode.function;

      Space* level = SpaceOf(built);
      ASSERT_NE(level, nullptr) << mode.function;
      EXPECT_EQ(level->GetGameObjects().Size(), 1u) << mode.function;
      EXPECT_TRUE(level->GetSystems().Empty()) << mode.function;
      EXPECT_TRUE(level->GetSubSpaces().Empty()) << mode.function;
      // Found through this level rather than by name in the Factory, since both modes build an
      // object called kept.
      const ObjectHandle kept = level->GetChild("GameObjectComposition", "kept");
      ASSERT_TRUE(kept.IsValid()) << mode.function;
      EXPECT_EQ(Get<TestComponent>(kept)->m_value, 6) << mode.function;
      EXPECT_TRUE(static_cast<GameObjectComposition*>(kept.Get())->GetChildren().Empty()) << mode.function;
      for (const char* lost : {"inner", "underComponent"})
        EXPECT_FALSE(m_factory->GetHandleByName(lost).IsValid()) << mode.function << ": " << lost;
    }
  }

  TEST_F(FactoryBadDocumentTest, ADocumentWhoseRootTheSpaceCannotHoldBuildsNothing)
  {
    // The root is checked in BuildFromFile, which is the function named in the report. Refusing it
    // leaves no object to return, whereas a misplaced element further down costs its own branch
    // and the handle stays valid.
    EXPECT_FALSE(m_factory->CreateGameObject("ComponentRoot.xml", m_level).IsValid());
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Factory::BuildFromFile",
                                      "Element {TestComponent} cannot be held by a {Space}; it is skipped with its subtree."));
    EXPECT_FALSE(m_factory->GetHandleByName("loose").IsValid());
  }

  TEST_F(FactoryBadDocumentTest, AnElementThatIsNoObjectTypeIsSkipped)
  {
    // Vector3 passes the type lookup, so the refusal comes later, as an error from CreateObject.
    // An unregistered name such as Foo above gives a warning from GetMetaByName instead.
    const ObjectHandle built = m_factory->CreateGameObject("NotAnObject.xml", m_level);
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Factory::CreateObject",
                                      "Element {Vector3} does not name an object type"));
    EXPECT_EQ(Get<TestComponent>(built)->m_value, 4);
  }

  TEST_F(FactoryBadDocumentTest, NestingBeyondTheLimitIsCutWithOneReport)
  {
    const ObjectHandle built = m_factory->CreateGameObject("Deep.xml", m_level);
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Factory::CreateObject", "is nested more than 256 deep"));
    unsigned depth = 0;
    // Follows the first child of each object and counts the root as 1, so 256 means the root and
    // 255 levels beneath it. The branch is cut at the limit, but the part above it stays built.
    for (Object* object = built.Get(); object; ++depth)
    {
      const auto& children = static_cast<GameObjectComposition*>(object)->GetChildren();
      object = children.Empty() ? nullptr : children.At(0).second.front().object;
    }
    EXPECT_EQ(depth, 256u);
  }

  using FactoryNamesTest = Built;

  TEST_F(FactoryNamesTest, RenamingMovesExactlyOneEntry)
  {
    const ObjectHandle e1 = m_factory->CreateGameObject("E1.xml", m_level);
    m_factory->ChangeObjectName(e1, "Renamed");
    EXPECT_EQ(Name(e1), "Renamed");
    EXPECT_EQ(m_factory->GetHandleByName("Renamed"), e1);
    EXPECT_FALSE(m_factory->GetHandleByName("E1").IsValid());
    EXPECT_EQ(m_factory->GetHandleByName("Enemy"), e1) << "the archetype's entry stays behind";
    // A rename made on the object must reach the Factory's lookup too, or Again would not be
    // found.
    static_cast<GameObjectComposition*>(e1.Get())->ChangeName("Again");
    EXPECT_EQ(m_factory->GetHandleByName("Again"), e1);
    // An invalid handle has no object to rename, so the new name must not be entered. The first
    // report is the one checked, and others may follow it.
    m_factory->ChangeObjectName(ObjectHandle(), "Nobody");
    const auto reports = GfTest::TakeReports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0].message, "Invalid ObjectHandle!!");
    EXPECT_FALSE(m_factory->GetHandleByName("Nobody").IsValid());
  }

  TEST_F(FactoryNamesTest, ADestroyedObjectIsNotFoundByAnyOfItsNames)
  {
    const ObjectHandle first = m_factory->CreateGameObject("E1.xml", m_level);
    const ObjectHandle second = m_factory->CreateGameObject("E1.xml", m_level);
    // The handle is taken while first is alive, because Child needs the object; after the deletion
    // it can still be asked whether it is valid.
    const ObjectHandle gun = Child(first, "Gun")->GetHandle();
    m_factory->MarkGocForDeletion(first);
    // The second mark must do no harm: one pass destroys first and leaves second alone.
    m_factory->MarkGocForDeletion(first);
    m_factory->DestroyMarkedObjects();
    EXPECT_FALSE(first.IsValid());
    EXPECT_FALSE(gun.IsValid()) << "children go in the same pass";
    EXPECT_TRUE(second.IsValid());
    // "Enemy" still lists the dead object first; the live one of that name is found.
    EXPECT_EQ(m_factory->GetHandleByName("Enemy"), second);
    EXPECT_EQ(m_factory->GetHandleByName("E1"), second);
    m_factory->MarkGocForDeletion(second);
    m_factory->DestroyMarkedObjects();
    EXPECT_FALSE(m_factory->GetHandleByName("Enemy").IsValid());
  }

  TEST_F(FactoryNamesTest, SendToSpaceMovesARootObjectWithEverythingItHolds)
  {
    const ObjectHandle other = m_factory->CreateSpace("Other");
    Keep(other);
    const ObjectHandle e1 = m_factory->CreateGameObject("E1.xml", m_level);
    struct Case
    {
      ObjectHandle object;
      ObjectHandle space;
      const char* report;
    };
    // Each row breaks one precondition of the move: a valid space, a valid object, and an object
    // without a parent.
    const Case refused[] = {
      {e1, ObjectHandle(), "Can't send a GOC to an invalid space."},
      {ObjectHandle(), other, "Can't send an invalid GOC to a different space."},
      {Child(e1, "Gun")->GetHandle(), other, "Can only send root objects to a different space."},
    };
    for (const Case& c : refused)
    {
      m_factory->SendToSpace(c.object, c.space);
      EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Factory::SendToSpace", c.report)) << c.report;
      EXPECT_EQ(SpaceHandleOf(e1.Get()), m_level);
    }
    m_factory->SendToSpace(e1, other);
    EXPECT_EQ(SpaceHandleOf(e1.Get()), other);
    EXPECT_EQ(SpaceHandleOf(Get<Transform>(e1)), other);
    EXPECT_EQ(SpaceHandleOf(Child(e1, "Gun")), other);
    EXPECT_EQ(SpaceHandleOf(Child(e1, "Gun")->FindComponent<Transform>()), other);
    // The object lists of both spaces must change together; an object left in the old one would be
    // listed in two spaces at once.
    EXPECT_FALSE(SpaceOf(m_level)->GetGameObjects().Contains(e1.GetSlotHandle()));
    EXPECT_TRUE(SpaceOf(other)->GetGameObjects().Contains(e1.GetSlotHandle()));
  }

  TEST_F(FactoryNamesTest, TheInitScriptTargetAndLevelNamesAreKept)
  {
    EXPECT_FALSE(m_factory->GetInitScriptTarget().IsValid());
    m_factory->SetInitScriptTarget(m_level);
    EXPECT_EQ(m_factory->GetInitScriptTarget(), m_level);
    EXPECT_FALSE(m_factory->GetStartLevel().HasText());
    m_factory->SetCurrentLevel("Two.xml");
    EXPECT_EQ(m_factory->GetCurrentLevel(), HashString("Two.xml"));
  }

  using FactoryFrameTest = Built;

  TEST_F(FactoryFrameTest, StartingUpWithoutACoreIsReported)
  {
    m_factory->StartUp(ObjectHandle());
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Factory::vStartUp", "Factory started up before Core was created!"));
  }

  TEST_F(FactoryFrameTest, ObjectsMarkedDuringAFrameAreGoneWhenTheStartUpSpaceEndsIt)
  {
    // The Core has to exist before Play is created, so that it is given the space, and before
    // StartUp, which reports an error without a Core.
    Core* core = GF_NEW(Core)();
    const ObjectHandle play = Keep(m_factory->CreateSpace("Play"));
    EXPECT_EQ(core->GetActiveSpace(), play) << "the first space the Core is given becomes the active one";
    EXPECT_EQ(core->GetSpaces().size(), 1u);
    // StartUp comes after Play has become the active space. The end-of-frame event is then sent to
    // play, and the Factory answers it by destroying what is marked.
    m_factory->StartUp(ObjectHandle());
    const ObjectHandle object = m_factory->CreateGameObject("Named.xml", play);
    m_factory->MarkGocForDeletion(object);
    EXPECT_TRUE(object.IsValid()) << "marking only queues";
    FrameChangeEvent end(FrameChangeEvent::kEndOfFrame);
    play->DispatchEvent("OnEndOfFrame", &end, 0.0f);
    EXPECT_FALSE(object.IsValid());
    // The space delivering the event is not freed under its own dispatch; the Factory's end of
    // frame destroys it.
    m_factory->MarkSpaceForDeletion(play);
    play->DispatchEvent("OnEndOfFrame", &end, 0.0f);
    EXPECT_TRUE(play.IsValid());
    m_factory->EndOfFrame();
    EXPECT_FALSE(play.IsValid());
    GF_DELETE(core);
  }

  TEST_F(FactoryFrameTest, OnlyWhatTheFactoryBuildsCanBeMarkedForDeletion)
  {
    Core* core = GF_NEW(Core)();
    const ObjectHandle object = m_factory->CreateGameObject("Named.xml", m_level);
    struct Case
    {
      const char* what;
      ObjectHandle handle;
    };
    // Scripts reach the Core and the super systems as handles, yet others keep plain pointers to them.
    const Case refused[] = {{"the Core", core->GetHandle()}, {"a super system", m_factory->GetHandle()}};
    // Both calls are tried on both handles. A refused handle must not stay in a queue either,
    // which is why the handles are checked again after DestroyMarkedObjects.
    for (const Case& c : refused)
    {
      m_factory->MarkGocForDeletion(c.handle);
      EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Factory::MarkGocForDeletion",
                                        "Only game objects, components, sub systems and spaces can be destroyed"))
        << c.what;
      m_factory->MarkSpaceForDeletion(c.handle);
      EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Factory::MarkSpaceForDeletion", "is not.")) << c.what;
    }
    // A component is accepted, so the pass below has something to destroy. Its loss proves that
    // the pass ran and that the refused handles did not survive merely for want of one.
    m_factory->MarkGocForDeletion(Get<Transform>(object)->GetHandle());
    m_factory->DestroyMarkedObjects();
    for (const Case& c : refused)
      EXPECT_TRUE(c.handle.IsValid()) << c.what;
    EXPECT_EQ(Get<Transform>(object), nullptr) << "a component is destroyed on its own";
    EXPECT_TRUE(object.IsValid());
    GF_DELETE(core);
  }

  using FactorySingleStepTest = Built;

  TEST_F(FactorySingleStepTest, ProgressRisesToOneInElementsPlusObjectsSteps)
  {
    // A progress of -1 means that no load is running, both before the first start and after the
    // finish.
    EXPECT_EQ(m_factory->UpdateSingleStepLoad(), -1.0f);
    const ObjectHandle root = m_factory->StartSingleStepLoad("SingleStep.xml", m_level);
    ASSERT_TRUE(root.IsValid()) << "the first step has created the root";
    Keep(root);
    LevelProbe* probe = GF_NEW(LevelProbe)();
    // Only the root exists so far, so the probe can still be connected before the level starts.
    ConnectMember(root.Get(), "LevelStarted", probe, &LevelProbe::OnLevelStarted);
    // 5 elements, 3 of them under the root, 2 game objects: the first step was 1/8.
    const float expected[] = {2.0f / 8, 3.0f / 8, 4.0f / 8, 5.0f / 8, 6.0f / 7, 1.0f};
    // While elements are being built the divisor is 8: the 5 elements plus the root's 3 child
    // elements, as an estimate of the objects to initialise. Once building ends, the 2 game
    // objects are counted instead and the divisor becomes 7. The value then goes from 5/8 (0.625)
    // to 6/7 (about 0.857), so it keeps rising, and two initialising steps bring it to 7/7.
    for (float step : expected)
      EXPECT_FLOAT_EQ(m_factory->UpdateSingleStepLoad(), step);
    const std::vector<std::string> order = {"Stepped TestSubSystem", "a.TestComponent 0", "LevelStarted"};
    EXPECT_EQ(Log(), order) << "b was initialised first (it has no component), then a, then the level started";
    EXPECT_EQ(SpaceOf(root)->GetObjectList().front(), m_factory->GetHandleByName("b"));
    EXPECT_EQ(m_factory->UpdateSingleStepLoad(), 1.0f) << "a finished load stays finished";
    // Still three entries, so the extra step neither initialised an object again nor started the
    // level a second time.
    EXPECT_EQ(Log().size(), 3u);
    EXPECT_EQ(m_factory->FinishSingleStepLoad(), root);
    EXPECT_EQ(m_factory->UpdateSingleStepLoad(), -1.0f);
    EXPECT_FALSE(m_factory->FinishSingleStepLoad().IsValid());
    GF_DELETE(probe);
  }

  TEST_F(FactorySingleStepTest, ANewerLoadFinishesBeforeTheOlderOneContinues)
  {
    // Loads are kept like a stack: stepping and finishing apply to the newest. Starting already
    // does one step, so older waits at 1/8 while newer goes through 1/3, 2/3 and 3/3.
    const ObjectHandle older = Keep(m_factory->StartSingleStepLoad("SingleStep.xml", m_level));
    const ObjectHandle newer = Keep(m_factory->StartSingleStepLoad("EmptyLevel.xml", m_level));
    EXPECT_FLOAT_EQ(m_factory->UpdateSingleStepLoad(), 2.0f / 3) << "the newer load's second element";
    EXPECT_FLOAT_EQ(m_factory->UpdateSingleStepLoad(), 1.0f);
    EXPECT_EQ(m_factory->FinishSingleStepLoad(), newer);
    EXPECT_FLOAT_EQ(m_factory->UpdateSingleStepLoad(), 2.0f / 8) << "the older one goes on where it stopped";
    // The older load stands at 2/8, yet finishing it returns its root. A caller must look at the
    // progress to know that a level is complete.
    EXPECT_EQ(m_factory->FinishSingleStepLoad(), older);
  }

  TEST_F(FactorySingleStepTest, ALevelWithoutObjectsFinishesAndStarts)
  {
    const ObjectHandle root = Keep(m_factory->StartSingleStepLoad("EmptyLevel.xml", m_level));
    LevelProbe* probe = GF_NEW(LevelProbe)();
    ConnectMember(root.Get(), "LevelStarted", probe, &LevelProbe::OnLevelStarted);
    EXPECT_FLOAT_EQ(m_factory->UpdateSingleStepLoad(), 2.0f / 3);  // the system; one child element to initialise
    EXPECT_FLOAT_EQ(m_factory->UpdateSingleStepLoad(), 1.0f);      // initialisation, no object
    // A step past the end must not send LevelStarted twice; the log below would show it.
    EXPECT_FLOAT_EQ(m_factory->UpdateSingleStepLoad(), 1.0f);
    const std::vector<std::string> expected = {"Empty TestSubSystem", "LevelStarted"};
    EXPECT_EQ(Log(), expected);
    m_factory->FinishSingleStepLoad();
    GF_DELETE(probe);
  }

  TEST_F(FactorySingleStepTest, ASkippedElementDoesNotStallTheLoad)
  {
    const ObjectHandle root = Keep(m_factory->StartSingleStepLoad("SkippedLevel.xml", m_level));
    float progress = 0.0f;
    // The bound ends the loop if the progress sticks below 1, and the check after it then fails.
    for (int step = 0; step < 10 && progress < 1.0f; ++step)
      progress = m_factory->UpdateSingleStepLoad();
    EXPECT_EQ(progress, 1.0f);
    EXPECT_TRUE(GfTest::TookOneReport(kWarning, "Glimmerfen::GetMetaByName", "Type { Foo } not found"));
    ASSERT_EQ(SpaceOf(root)->GetObjectList().size(), 1u);
    EXPECT_EQ(SpaceOf(root)->GetObjectList().front(), m_factory->GetHandleByName("kept"));
    EXPECT_FALSE(m_factory->GetHandleByName("lost").IsValid());
    m_factory->FinishSingleStepLoad();
  }

  TEST_F(FactorySingleStepTest, AnObjectDestroyedBetweenStepsIsNeitherBuiltOnNorInitialised)
  {
    const ObjectHandle root = Keep(m_factory->StartSingleStepLoad("SingleStep.xml", m_level));
    LevelProbe* probe = GF_NEW(LevelProbe)();
    ConnectMember(root.Get(), "LevelStarted", probe, &LevelProbe::OnLevelStarted);
    // The stack builds b, then a; a's component is still pending when a script deletes a.
    m_factory->UpdateSingleStepLoad();
    m_factory->UpdateSingleStepLoad();
    const ObjectHandle a = m_factory->GetHandleByName("a");
    ASSERT_TRUE(a.IsValid());
    // The destruction falls between two steps, while the load still has the component element of a
    // to process. The load must notice that the parent is gone, or it would build on a dead
    // object.
    m_factory->MarkGocForDeletion(a);
    m_factory->DestroyMarkedObjects();
    float progress = 0.0f;
    for (int step = 0; step < 10 && progress < 1.0f; ++step)
      progress = m_factory->UpdateSingleStepLoad();
    EXPECT_EQ(progress, 1.0f);
    const std::vector<std::string> expected = {"Stepped TestSubSystem", "LevelStarted"};
    EXPECT_EQ(Log(), expected) << "a's component was never built; b, which has none, and the level start follow";
    EXPECT_FALSE(a.IsValid());
    EXPECT_FALSE(m_factory->GetHandleByName("TestComponent1").IsValid()) << "the first generated name: nothing was built on a";
    EXPECT_EQ(m_factory->FinishSingleStepLoad(), root);
    GF_DELETE(probe);
  }

  TEST_F(FactorySingleStepTest, AMissingDocumentStartsNoLoad)
  {
    EXPECT_FALSE(m_factory->StartSingleStepLoad("Missing.xml", m_level).IsValid());
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::ResourceManager::PathFromName", "{Missing.xml}"));
    // A failed start leaves no load behind, so a step gives the idle value instead of a progress.
    EXPECT_EQ(m_factory->UpdateSingleStepLoad(), -1.0f);
  }
}
