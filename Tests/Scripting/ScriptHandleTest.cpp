// Handles: attribute reads through data members and properties, the assignment rules, method
// calls, comparison and truth, and handles whose object is gone.
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "Scripting/ScriptObjectTypes.h"
#include "Support/GfTest.h"

namespace ScriptTest
{
  namespace
  {
    // Reads, assigns and calls through Python handles to a game object and its ScriptTarget
    // component, and compares the results with the C++ side. SetUp publishes the object as crate
    // and derives target from it in Python, while m_target points at the same component, so a
    // change made through one can be checked through the other. Refusals take different forms:
    // some raise a Python exception, some report an error and give None, and some do both. Tests
    // that destroy the object clear m_object so that TearDown leaves it alone.
    class ScriptHandles : public ScriptFixture
    {
    protected:
      void SetUp() override
      {
        ScriptFixture::SetUp();
        m_object = MakeTargetObject("Crate", &m_target);
        SetGlobal("crate", HandleOf(m_object));
        ASSERT_TRUE(RunPython("target = crate.ScriptTarget"));
      }
      void TearDown() override
      {
        if (m_object)
          Destroy(m_object);
        GfTest::TakeReports();
      }

      GameObjectComposition* m_object = nullptr;
      // Points into m_object and is not destroyed separately; it must not be used once that object
      // is gone.
      ScriptTarget* m_target = nullptr;
    };
  }

  TEST_F(ScriptHandles, ReadsMembersAndPropertiesOfAnObjectAndItsComponent)
  {
    EXPECT_EQ(EvalText("crate.m_name"), "Crate");
    EXPECT_EQ(EvalText("type(target).__name__"), "Handle");
    // Written from C++ after target was made, so reading 12 shows that the handle looks at the
    // live component and not at a snapshot.
    m_target->m_count = 12;
    EXPECT_EQ(EvalLong("target.m_count"), 12);
    // Using "is True" demands a real Python bool; an integer 1 would fail.
    EXPECT_TRUE(EvalBool("target.m_alive is True"));
    EXPECT_EQ(EvalText("target.m_offset"), "[1.000000,2.000000,3.000000]");
    EXPECT_DOUBLE_EQ(EvalDouble("target.Speed"), 1.5);
    // A handle typed with a base still reaches the members of the object's own type.
    EXPECT_EQ(EvalLong("target.GetParent().ScriptTarget.m_ticks"), 10);
    SetGlobal("asComponent", Python::PyRef(Python::NewHandle(m_target->GetHandle().GetSlotHandle(),
                                                             ::Glimmerfen::GetMeta<Component>())));
    EXPECT_EQ(EvalLong("asComponent.m_ticks"), 10);
    // The text form of an object handle is its name; two handles of one object are equal.
    EXPECT_EQ(EvalText("crate"), "Crate");
    EXPECT_TRUE(EvalBool("target.GetParent() == crate and crate != None and bool(crate)"));
  }

  TEST_F(ScriptHandles, AssigningAPropertyCallsItsSetter)
  {
    // The int 4 converts to the property's float. The counter m_speedSets then tells a setter call
    // from a direct write to m_speed.
    ASSERT_TRUE(RunPython("target.Speed = 4"));
    EXPECT_FLOAT_EQ(m_target->m_speed, 4.0f);
    EXPECT_EQ(m_target->m_speedSets, 1);
  }

  TEST_F(ScriptHandles, AssigningADataMemberIsRefusedAndChangesNothing)
  {
    // RunPython succeeds because this refusal raises nothing: the statement completes, the member
    // keeps its 0 and an error is reported. Assigning to a method, by contrast, also raises.
    ASSERT_TRUE(RunPython("target.m_count = 5"));
    EXPECT_EQ(m_target->m_count, 0);
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Meta::PropertyHolder::SetMember",
                                      "Cannot set member {ScriptTarget::m_count}. Reason: Setting data members in Python is unsafe!"));
  }

  TEST_F(ScriptHandles, AssigningToAMethodRaisesAndTheMethodStillWorks)
  {
    // The text is saved in raised because Python unbinds e when the except block ends.
    ASSERT_TRUE(RunPython("try:\n    target.AddCount = 1\n    raised = None\nexcept AttributeError as e:\n    raised = str(e)"));
    EXPECT_EQ(EvalText("raised"), "Python tried to assign a value to function: {AddCount}!");
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Python::SetAttribute", "assign a value to function: {AddCount}"));
    // Calling the method again shows that the refused assignment did not hide it behind the value
    // 1.
    ASSERT_TRUE(RunPython("target.AddCount(3)"));
    EXPECT_EQ(m_target->m_count, 3);
  }

  TEST_F(ScriptHandles, MethodsTakeConvertedArgumentsAndReturnValues)
  {
    ASSERT_TRUE(RunPython("target.AddCount(2.7)"));  // a float for an int parameter converts
    // The conversion truncates: 2.7 arrives as 2, not 3.
    EXPECT_EQ(m_target->m_count, 2);
    EXPECT_DOUBLE_EQ(EvalDouble("target.Scaled(2)"), 3.0);
    EXPECT_EQ(EvalText("type(target.AddCount).__name__"), "Function");
    // This check also changes the count, from 2 to 3, which the next line relies on.
    EXPECT_TRUE(EvalBool("target.AddCount(1) is None"));
    EXPECT_EQ(m_target->m_count, 3);
  }

  TEST_F(ScriptHandles, ACallWithTheWrongArgumentsIsRefusedWithoutCalling)
  {
    // A wrong number of arguments gives a report and None, whereas an argument that can't be
    // converted raises TypeError. Argument positions in the message count from 0.
    EXPECT_TRUE(EvalBool("target.AddCount(1, 2) is None"));
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Python::InvokeFunction",
                                      "Function {AddCount} called with invalid number of args. 2 received, 1 expected."));
    ASSERT_TRUE(RunPython("try:\n    target.AddCount([1])\n    refused = None\nexcept TypeError as e:\n    refused = str(e)"));
    EXPECT_EQ(EvalText("refused"), "Couldn't convert argument {0}. Expected type: {int}.");
    // Still 0, so neither refused call reached the method.
    EXPECT_EQ(m_target->m_count, 0);
  }

  TEST_F(ScriptHandles, AHandleWhoseObjectIsGoneReadsNoneAndRefusesAssignment)
  {
    // Fetched while the object is alive, to show that a method kept by a script does nothing once
    // its object is gone.
    ASSERT_TRUE(RunPython("method = target.AddCount"));
    Destroy(m_object);
    m_object = nullptr;
    // Clears anything the destruction reported, because the last check requires that the script's
    // own accesses report nothing.
    GfTest::TakeReports();
    // Both operand orders are tried: None does not know how to compare itself with a handle, so
    // Python falls back on the handle's comparison. The component's handle turns false along with
    // its owner's.
    EXPECT_TRUE(EvalBool("crate == None and None == crate and not crate and not target"));
    EXPECT_TRUE(EvalBool("target.m_count is None and crate.m_name is None"));
    EXPECT_TRUE(EvalBool("method(1) is None"));
    // Reads give None, but assignment raises, so a lost write does not pass unnoticed.
    ASSERT_TRUE(RunPython("try:\n    target.Speed = 2\n    refused = False\nexcept AttributeError:\n    refused = True"));
    EXPECT_TRUE(EvalBool("refused"));
    EXPECT_EQ(EvalText("crate"), "Invalid Handle");
    EXPECT_TRUE(GfTest::TakeReports().empty());  // no box for any of it
  }

  TEST_F(ScriptHandles, AHandleMadeByAScriptHoldsNothing)
  {
    ASSERT_TRUE(RunPython("import Glimmerfen\nempty = Glimmerfen.Handle()"));
    EXPECT_TRUE(EvalBool("empty == None and not empty"));
    EXPECT_EQ(EvalText("empty"), "Invalid Handle");
    EXPECT_TRUE(EvalBool("empty.m_name is None"));
    // Here an empty handle differs from one whose object was destroyed: both read None, but
    // reading the empty one is reported.
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Python::GetAttribute", "Invalid object!!"));
    ASSERT_TRUE(RunPython("try:\n    empty.m_name = 'x'\n    refused = False\nexcept AttributeError:\n    refused = True"));
    EXPECT_TRUE(EvalBool("refused"));
    EXPECT_TRUE(EvalBool("Glimmerfen.Function()() is None"));
  }

  TEST_F(ScriptHandles, AnUnknownMemberReadsNoneAndOrderingIsRefused)
  {
    // A misspelt member therefore gives None and not an AttributeError.
    EXPECT_TRUE(EvalBool("target.no_such_member is None"));
    ASSERT_TRUE(RunPython("try:\n    crate < crate\n    refused = False\nexcept TypeError:\n    refused = True"));
    EXPECT_TRUE(EvalBool("refused"));
    // A name that isn't a string may raise TypeError, which the script swallows; another exception
    // would escape the try.
    ASSERT_TRUE(RunPython("try:\n    getattr(crate, 3)\nexcept TypeError:\n    pass"));
  }

  TEST_F(ScriptHandles, TheCoreIsReachedWithItsSystems)
  {
    ASSERT_TRUE(RunPython("import Glimmerfen\ncore = Glimmerfen.Core()"));
    EXPECT_TRUE(EvalBool("bool(core)"));
    EXPECT_EQ(EvalText("type(core.ScriptingSuperSystem).__name__"), "Handle");
    // The handle crate is passed as an argument to a method of the core, and the answer comes back
    // as a Python value.
    EXPECT_TRUE(EvalBool("core.HandleIsValid(crate)"));
  }
}
