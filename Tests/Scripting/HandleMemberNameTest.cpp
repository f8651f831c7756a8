// The member names a Handle is read and written with: names made afresh for every access, and
// names whose text stops early, reach the member their text names.
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "Scripting/ScriptObjectTypes.h"
#include "Support/GfTest.h"

namespace ScriptTest
{
  namespace
  {
    class HandleMemberNames : public ScriptFixture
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
      ScriptTarget* m_target = nullptr;
    };
  }

  // Each 'm_' + s is a new string freed right after the read, so the next one of the same length
  // is usually made at the same address with the other text: it must still read its own member.
  TEST_F(HandleMemberNames, NamesMadeAfreshAtOneAddressReadTheirOwnMembers)
  {
    m_target->m_count = 12;
    ASSERT_TRUE(RunPython("reads = [getattr(target, 'm_' + s) for s in ['count', 'ticks'] * 50]"));
    EXPECT_TRUE(EvalBool("reads == [12, 10] * 50"));
    ASSERT_TRUE(RunPython("for v in range(1, 21):\n    setattr(target, 'Spe' + 'ed', v)\n    assert target.Speed == v"));
    EXPECT_FLOAT_EQ(m_target->m_speed, 20.0f);
    EXPECT_EQ(m_target->m_speedSets, 20);
  }

  // Reflection names have no NUL in them; a name with one is read up to it, as it always was,
  // and does not stand in for the name it is cut to.
  TEST_F(HandleMemberNames, ANameWithANulInsideIsReadUpToIt)
  {
    m_target->m_count = 7;
    EXPECT_EQ(EvalLong("getattr(target, 'm_count\\0junk')"), 7);
    EXPECT_EQ(EvalLong("target.m_ticks"), 10);
    EXPECT_EQ(EvalLong("getattr(target, 'm_ticks\\0junk')"), 10);
    EXPECT_EQ(EvalLong("target.m_count"), 7);
  }
}
