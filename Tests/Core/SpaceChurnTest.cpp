// Root game objects made and destroyed again and again leave nothing behind in their space,
// and a single-step load still initialises by position when one of its objects dies midway.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Core/ConnectMember.h"
#include "FactoryTestSupport.h"
#include "Support/GfTest.h"

namespace FactoryTest
{
  namespace
  {
    Space* SpaceOf(ObjectHandle handle)
    {
      Object* object = handle.Get();
      return object && object->GetMeta()->IsSpace() ? static_cast<Space*>(object) : nullptr;
    }
  }

  using SpaceChurnTest = Built;

  TEST_F(SpaceChurnTest, ADestroyedRootObjectLeavesItsSpaceTables)
  {
    Space* level = SpaceOf(m_level);
    ASSERT_NE(level, nullptr);
    const ObjectHandle survivor = Keep(m_factory->CreateGameObject("Enemy.xml", m_level));
    ASSERT_TRUE(survivor.IsValid());
    const std::size_t objects = level->GetGameObjects().Size();
    const std::size_t listed = level->GetObjectList().size();
    for (int cycle = 0; cycle < 1000; ++cycle)
    {
      const ObjectHandle made = m_factory->CreateGameObject("Enemy.xml", m_level);
      ASSERT_TRUE(made.IsValid());
      ASSERT_EQ(level->GetGameObjects().Size(), objects + 1);
      m_factory->MarkGocForDeletion(made);
      m_factory->DestroyMarkedObjects();
      ASSERT_EQ(level->GetGameObjects().Size(), objects) << "cycle " << cycle;
      ASSERT_EQ(level->GetObjectList().size(), listed) << "cycle " << cycle;
    }
    EXPECT_EQ(level->GetObjectList().back(), survivor);
    EXPECT_TRUE(level->GetGameObjects().Contains(survivor.GetSlotHandle()));
  }

  TEST_F(SpaceChurnTest, ASingleStepLoadKeepsItsPositionsUntilItFinishes)
  {
    const ObjectHandle root = Keep(m_factory->StartSingleStepLoad("SingleStep.xml", m_level));
    ASSERT_TRUE(root.IsValid());
    // The four other elements are built; the next step initialises the sub system and "b".
    for (int step = 0; step < 5; ++step)
      m_factory->UpdateSingleStepLoad();
    Space* stepped = SpaceOf(root);
    ASSERT_NE(stepped, nullptr);
    ASSERT_EQ(stepped->GetObjectList().size(), 2u);
    const ObjectHandle a = m_factory->GetHandleByName("a");
    const ObjectHandle b = m_factory->GetHandleByName("b");
    ASSERT_EQ(stepped->GetObjectList().front(), b);

    // "b" dies while the load still walks the list: "a" keeps its position and is initialised.
    m_factory->MarkGocForDeletion(b);
    m_factory->DestroyMarkedObjects();
    EXPECT_EQ(stepped->GetObjectList().size(), 2u);
    EXPECT_FLOAT_EQ(m_factory->UpdateSingleStepLoad(), 1.0f);
    EXPECT_NE(std::find(Log().begin(), Log().end(), "a.TestComponent 0"), Log().end());
    EXPECT_EQ(m_factory->FinishSingleStepLoad(), root);

    // Once loaded, a destroyed object leaves the list.
    m_factory->MarkGocForDeletion(a);
    m_factory->DestroyMarkedObjects();
    EXPECT_TRUE(stepped->GetGameObjects().Empty());
    EXPECT_TRUE(stepped->GetObjectList().empty()) << "the entry kept for the load went when it finished";
  }
}
