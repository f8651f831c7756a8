// AI groups: members join in the order they are initialised, leave by swapping with the last,
// are counted per space, and a space without an AISubSystem is reported.
#include <gtest/gtest.h>

#include "GameLogic/AIGroup.h"
#include "GameLogicTestSupport.h"
#include "Support/GfTest.h"

namespace
{
  using namespace Glimmerfen;

  // The engine's own level has no AISubSystem, so tests that need working groups put their members
  // into a space from AILevel.xml instead.
  class AIGroupTest : public GameLogicTest::Engine
  {
  protected:
    ObjectHandle AILevel() { return m_factory->CreateGameObject("AILevel.xml", m_level); }

    // Every member joins while it is being made, so the order of calls to this helper is the
    // sibling order the tests expect. The name is given afterwards and plays no part in the
    // grouping.
    GameObjectComposition* Member(const char* file, ObjectHandle space, const char* name)
    {
      GameObjectComposition* member = Make(file, space);
      m_factory->ChangeObjectName(member->GetHandle(), HashString(name));
      return member;
    }

    static AIGroup* Group(GameObjectComposition* object) { return Get<AIGroup>(object); }
  };

  TEST_F(AIGroupTest, MembersAreListedInJoiningOrderAndALeaverIsReplacedByTheLast)
  {
    const ObjectHandle space = AILevel();
    ASSERT_TRUE(space.IsValid());
    GameObjectComposition* first = Member("Grunt.xml", space, "first");
    GameObjectComposition* second = Member("Grunt.xml", space, "second");
    GameObjectComposition* third = Member("Grunt.xml", space, "third");
    Member("Scout.xml", space, "elsewhere");  // group 5

    // Each member counts itself among its siblings, hence 3 and not 2; the scout shares the space
    // but not the group, or this would be 4.
    for (GameObjectComposition* member : {first, second, third})
      EXPECT_EQ(Group(member)->NumSiblings(), 3u);
    EXPECT_EQ(Group(first)->GetSibling(0), first->GetHandle());
    EXPECT_EQ(Group(first)->GetSibling(1), second->GetHandle());
    EXPECT_EQ(Group(third)->GetSibling(2), third->GetHandle());

    // Marking and destroying are separate steps, and the group is read only after both.
    m_factory->MarkGocForDeletion(second->GetHandle());
    m_factory->DestroyMarkedObjects();
    EXPECT_EQ(Group(first)->NumSiblings(), 2u);
    // The list was first, second, third; with index 1 vacated, third moves there from index 2.
    EXPECT_EQ(Group(first)->GetSibling(1), third->GetHandle());
  }

  TEST_F(AIGroupTest, AnIndexPastTheEndIsReportedAndGivesTheInvalidHandle)
  {
    const ObjectHandle space = AILevel();
    GameObjectComposition* only = Member("Grunt.xml", space, "only");
    // With one member the only valid index is 0, so 1 is the smallest index that must be refused.
    EXPECT_FALSE(Group(only)->GetSibling(1).IsValid());
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::AIGroup::GetSibling",
                                      "Sibling 1 is larger than the actual number of siblings, 1."));
  }

  TEST_F(AIGroupTest, EachSpaceKeepsItsOwnGroups)
  {
    // Both spaces come from the same file and all three members are grunts, so nothing but the
    // space separates a and b from c.
    const ObjectHandle one = AILevel();
    const ObjectHandle two = AILevel();
    GameObjectComposition* a = Member("Grunt.xml", one, "a");
    Member("Grunt.xml", one, "b");
    GameObjectComposition* c = Member("Grunt.xml", two, "c");
    EXPECT_EQ(Group(a)->NumSiblings(), 2u);
    EXPECT_EQ(Group(c)->NumSiblings(), 1u);
    EXPECT_EQ(Group(c)->GetSibling(0), c->GetHandle());
  }

  TEST_F(AIGroupTest, WithoutAnAISubSystemBothMethodsReport)
  {
    GameObjectComposition* stray = Member("Grunt.xml", m_level, "stray");
    EXPECT_EQ(Group(stray)->NumSiblings(), 0u);
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::AIGroup::NumSiblings",
                                      "An AI Group cannot function in a space without an AISubSystem"));
    // The first report was taken before this call, so the two methods' reports cannot be mistaken
    // for each other.
    EXPECT_FALSE(Group(stray)->GetSibling(0).IsValid());
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::AIGroup::GetSibling",
                                      "An AI Group cannot function in a space without an AISubSystem"));
  }
}
