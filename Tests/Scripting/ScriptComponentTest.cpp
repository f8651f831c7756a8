// Script components: attributes from the level document, "Initialize" with "Parent" and
// "Space", "Deinitialize" on destruction, connections owned by the component, and bad classes.
#include <gtest/gtest.h>

#include "Core/CoreEvents.h"
#include "ScriptTestSupport.h"
#include "Meta/PropertyHolder.h"
#include "Scripting/PyScriptComponent.h"
#include "Support/GfTest.h"

namespace ScriptTest
{
  namespace
  {
    // Game objects are built from level documents by the shared engine's factory, and what their
    // Python components did is then read back. The scripts append to lists such as mover_log, so
    // the order of life-cycle calls can be checked as text, while errors are collected by GfTest
    // and taken by the test that caused them. Interpreter, registered classes and engine outlive a
    // single test; SetUp therefore empties the log, and tests drop the reports they don't check.
    // Destruction takes two steps: an object is marked, then DestroyMarkedObjects carries it out.
    class ScriptComponents : public ScriptFixture
    {
    protected:
      void SetUp() override
      {
        ScriptFixture::SetUp();
        RunStartUpScriptsOnce();
        // Clearing comes after the start-up scripts, which define mover_log, and lets a test count
        // entries from index 0.
        ASSERT_TRUE(RunPython("mover_log.clear()"));
      }

      GameObjectComposition* Build(const char* document)
      {
        ObjectHandle built = GetEngine().factory->CreateGameObject(document, GetEngine().level);
        Object* object = built.Get();
        // A handle that resolves to nothing gives null, so callers assert on the result before
        // using it.
        return object ? object->AsGOC() : nullptr;
      }
    };
  }

  TEST_F(ScriptComponents, TheLevelDocumentSetsAttributesBeforeInitialize)
  {
    GameObjectComposition* walker = Build("MoverLevel.xml");
    ASSERT_NE(walker, nullptr);
    // The unknown attribute is reported; the others are set with the class default's type.
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::SerializeAttributes",
                                      "Attempting to serialize an attribute (nope) on a python object (Mover)..."));
    EXPECT_EQ(EvalText("mover_log[0]"), "__init__");
    // The 7 is hp from the document; the class default is 3. Seeing it inside Initialize proves
    // the attributes were set between __init__ and Initialize.
    EXPECT_EQ(EvalText("mover_log[1]"), "('Initialize', 7, '42', False, 0.1, 'Handle', 'Walker', 'Handle')");
    EXPECT_EQ(EvalText("len(mover_log)"), "2");

    SetGlobal("walker", HandleOf(walker));
    // Python's "is" compares identity, so a wrapper made anew for each access would fail here even
    // if it compared equal.
    EXPECT_TRUE(EvalBool("walker.Mover is walker.Mover"));  // the instance itself, not a handle
    EXPECT_TRUE(EvalBool("walker.Mover.Parent == walker"));
    EXPECT_EQ(EvalText("type(walker.Mover).__name__"), "Mover");

    auto* mover = dynamic_cast<PyScriptComponent*>(walker->GetComponentByName(HashString("Mover")));
    ASSERT_NE(mover, nullptr);
    EXPECT_FALSE(mover->GetScriptMember<bool>("alive"));
    // The value still arrives although the types differ: the mismatch costs a report, not the
    // result.
    EXPECT_EQ(mover->GetScriptMember<int>("hp"), 7);
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::PyScriptComponent::GetScriptMember",
                                      "Meta of requested type and return type differ."));  // int read as "long"

    // The walker pointer must not be used after these two calls; only the Python log is read from
    // here on.
    GetEngine().factory->MarkGocForDeletion(walker->GetHandle());
    GetEngine().factory->DestroyMarkedObjects();
    EXPECT_EQ(EvalText("mover_log[-1]"), "Deinitialize");
  }

  TEST_F(ScriptComponents, ConnectionsMadeInInitializeDieWithTheComponent)
  {
    GameObjectComposition* walker = Build("MoverLevel.xml");
    ASSERT_NE(walker, nullptr);
    GfTest::TakeReports();
    UpdateEvent poke(0.0f);
    walker->DispatchEvent(HashString("Poke"), &poke, 0.0f);
    EXPECT_EQ(EvalText("mover_log[-1]"), "('poke', 7)");

    // The game object lives on; only its script component goes.
    auto* mover = walker->GetComponentByName(HashString("Mover"));
    // Only the component's handle is marked, so walker remains valid for the second dispatch.
    GetEngine().factory->MarkGocForDeletion(mover->GetHandle());
    GetEngine().factory->DestroyMarkedObjects();
    // Emptied after the destruction, so that an entry from Deinitialize can't be mistaken for a
    // call of the poke handler.
    ASSERT_TRUE(RunPython("mover_log.clear()"));
    walker->DispatchEvent(HashString("Poke"), &poke, 0.0f);
    EXPECT_EQ(EvalText("mover_log"), "[]");
    Destroy(walker);
    GfTest::TakeReports();
  }

  TEST_F(ScriptComponents, AClassWithoutLifeCycleMethodsIsAValidComponent)
  {
    auto* meta = GetMetaByName(HashString("Plain"));
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->GetKind(), KindScriptComponent);
    EXPECT_TRUE(meta->IsComponent());
    void* made = meta->New();
    // New hands back a void pointer, which carries no type: it has to be cast to Object first and
    // only then down to the component. Delete below gets the same untouched pointer that New
    // returned.
    auto* plain = static_cast<PyScriptComponent*>(static_cast<Object*>(made));
    ASSERT_NE(plain->GetInstance(), nullptr);
    EXPECT_EQ(plain->GetMeta(), meta);
    meta->Delete(made);
    EXPECT_TRUE(GfTest::TakeReports().empty());
  }

  TEST_F(ScriptComponents, RegisteringANameTwiceKeepsTheFirstClass)
  {
    ASSERT_TRUE(RunPython("class Impostor:\n    pass\nGlimmerfen.RegisterComponent('Mover', Impostor)"));
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Python::RegisterComponent",
                                      "Can only have one meta declaration for script component Mover. CHECK FOR .orig FILES!"));
    auto* meta = static_cast<ScriptComponentMeta*>(GetMetaByName(HashString("Mover")));
    // The class held by the meta is put into the script's globals so that Python itself can
    // compare it with Mover.
    SetGlobal("registered", Python::PyRef::Borrow(meta->GetScriptClass()));
    EXPECT_TRUE(EvalBool("registered is Mover"));
    // RunPython still succeeds with an argument too few: the mistake is reported and not raised in
    // the script.
    ASSERT_TRUE(RunPython("Glimmerfen.RegisterComponent('OnlyOne')"));
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Python::RegisterComponent", "takes 2 args."));
  }

  TEST_F(ScriptComponents, FailingClassesAreReportedAndTheLifeCycleGoesOn)
  {
    GameObjectComposition* failing = Build("FailingLevel.xml");
    ASSERT_NE(failing, nullptr);
    auto reports = GfTest::TakeReports();
    // The two reports come from one build, in call order: the exception in __init__ doesn't keep
    // Initialize from being called, and neither stops the game object from being made.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].message, "construction failed");
    EXPECT_EQ(reports[0].function, "__init__");
    EXPECT_EQ(reports[1].message, "Initialize failed");
    EXPECT_EQ(reports[1].function, "Initialize");

    Destroy(failing);
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Deinitialize", "Deinitialize failed"));
  }

  TEST_F(ScriptComponents, AComponentBuiltInsideInitializeLeavesTheOuterItsConnections)
  {
    // The script is run before the build because the level needs its component class.
    GetEngine().scripting->RunScript(HashString("Nester.py"));
    GameObjectComposition* outer = Build("NesterLevel.xml");
    ASSERT_NE(outer, nullptr);
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::PyScriptComponent::vInit",
                                      "Should not be initializing a script component inside another script component!"));
    UpdateEvent nudge(0.0f);
    outer->DispatchEvent(HashString("Nudge"), &nudge, 0.0f);
    EXPECT_EQ(EvalText("nester_log"), "['nudge']");

    // The connection made after the inner build belongs to the outer component: it goes with it.
    Component* nester = outer->GetComponentByName(HashString("Nester"));
    // Removing just the component and sending Nudge again separates the two owners: had the later
    // connection gone to the inner component, the log would gain a second 'nudge'.
    GetEngine().factory->MarkGocForDeletion(nester->GetHandle());
    GetEngine().factory->DestroyMarkedObjects();
    outer->DispatchEvent(HashString("Nudge"), &nudge, 0.0f);
    EXPECT_EQ(EvalText("nester_log"), "['nudge']");
    Destroy(outer);
    // The inner object is not destroyed along with the outer one, so it is looked up by name and
    // removed if it is still there.
    ObjectHandle inner = GetEngine().factory->GetHandleByName(HashString("Inner"));
    if (Object* innerObject = inner.Get())
      Destroy(innerObject->AsGOC());
    GfTest::TakeReports();
  }

  TEST_F(ScriptComponents, ClassAttributesAreReflectedPropertiesReadFromTheInstance)
  {
    GameObjectComposition* walker = Build("MoverLevel.xml");
    ASSERT_NE(walker, nullptr);
    GfTest::TakeReports();
    Component* mover = walker->GetComponentByName(HashString("Mover"));
    const auto* property = static_cast<const Meta::PropertyRecord*>(mover->GetMeta()->GetMember(HashString("hp")));
    ASSERT_NE(property, nullptr);
    ASSERT_EQ(property->m_memberKind, Meta::MemberProperty);
    HashString name("hp");
    // The getter is told the attribute's name as an argument, besides the object it reads from.
    VariantRef nameArg[1] = {VariantRef::Of(name)};
    Variant value;
    property->m_getter.Invoke(value, mover, nameArg, 1);
    Python::PyRef read(Python::VariantToPyObject(VariantRef(static_cast<const Variant&>(value))));
    ASSERT_TRUE(read);
    EXPECT_EQ(PyLong_AsLong(read.Get()), 7);  // the instance's value from the document, not the class's 3

    int twelve = 12;
    // The setter expects the value first and the name second.
    VariantRef setArgs[2] = {VariantRef::Of(twelve), VariantRef::Of(name)};
    Variant ignored;
    property->m_setter.Invoke(ignored, mover, setArgs, 2);
    SetGlobal("walker", HandleOf(walker));
    EXPECT_EQ(EvalLong("walker.Mover.hp"), 12);
    EXPECT_EQ(EvalLong("Mover.hp"), 3);  // the class keeps its default

    // Assignment through reflection carries no name, so it is refused with a report.
    mover->GetMeta()->SetMember(mover, name, VariantRef::Of(twelve));
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::PythonPropertySetter", "its value and its name"));
    Destroy(walker);
    GfTest::TakeReports();
  }
}
