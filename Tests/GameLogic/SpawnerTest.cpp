// Spawners: triggered by a named object's collision, one release per update at a free spawn
// point outside the safety zone, lost enemies forgotten, and "OutOfEnemies" sent once.
#include <gtest/gtest.h>

#include <vector>

#include "Core/ConnectMember.h"
#include "GameLogic/SpawnPoint.h"
#include "GameLogic/Spawner.h"
#include "GameLogicTestSupport.h"
#include "Physics/CollisionEvents.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"
#include "Utilities/Random.h"

namespace
{
  using namespace Glimmerfen;

  // These tests drive a spawner placed in its own arena space, feeding it collision events and
  // fixed time steps and reading back the list of enemies it has released. The fixture builds the
  // arena, the hero and the nest, and connects a listener that counts the "OutOfEnemies" events
  // sent by the nest. A typical test changes the spawner or its points, touches the nest with the
  // hero, then steps the arena and checks how many enemies are out. The touch acts at once, but
  // releases and the empty report come only from updates, so each expectation depends on the
  // number of steps before it.
  struct EmptyListener : Object
  {
    void Heard(ComponentLifetimeEvent*) { ++heard; }
    int heard = 0;
  };

  class SpawnerTest : public GameLogicTest::Engine
  {
  protected:
    void SetUp() override
    {
      Engine::SetUp();
      // A fixed seed makes each run draw the same random numbers, so a failure can be repeated.
      Utils::SeedRand(1);
      m_arena = m_factory->CreateGameObject("Arena.xml", m_level);
      // A fatal failure in SetUp skips the test body, so the tests can use these pointers
      // unchecked.
      ASSERT_TRUE(m_arena.IsValid());
      m_hero = Make("Hero.xml", m_arena);
      m_nest = Make("Nest.xml", m_arena);
      ASSERT_NE(m_nest, nullptr);
      m_spawner = Get<Spawner>(m_nest);
      ASSERT_NE(m_spawner, nullptr);
      m_listener = GF_NEW(EmptyListener)();
      ConnectMember(static_cast<Object*>(m_nest), "OutOfEnemies", m_listener, &EmptyListener::Heard);
    }
    void TearDown() override
    {
      // The listener belongs to no space, so the fixture has to free it itself.
      GF_DELETE(m_listener);
      Engine::TearDown();
    }

    // Hands the nest a collision event directly, so no physics step is needed. The event lives on
    // the stack and is handled before the call returns, which is why a test can read IsTriggered
    // on the next line.
    void Touch(GameObjectComposition* other)
    {
      CollisionStartedEvent event(other->GetHandle());
      m_nest->DispatchEvent("CollisionStarted", &event, 0.0f);
    }
    void Step(float dt, int count = 1)
    {
      for (int i = 0; i < count; ++i)
        Update(dt, m_arena);
    }
    std::size_t Released() const { return m_spawner->GetReleased().size(); }
    void DeleteReleased()
    {
      // Marking leaves destruction until the loop is over, so the list is not walked while its
      // objects are being destroyed.
      for (const ObjectHandle& enemy : m_spawner->GetReleased())
        m_factory->MarkGocForDeletion(enemy);
      m_factory->DestroyMarkedObjects();
    }
    SpawnPoint* Point(const char* name)
    {
      // The cast is unchecked: the name has to be that of a game object composition in the loaded
      // documents.
      return Get<SpawnPoint>(static_cast<GameObjectComposition*>(m_factory->GetHandleByName(name).Get()));
    }

    ObjectHandle m_arena;
    GameObjectComposition* m_hero = nullptr;
    GameObjectComposition* m_nest = nullptr;
    Spawner* m_spawner = nullptr;
    EmptyListener* m_listener = nullptr;
  };

  TEST_F(SpawnerTest, ATouchByANamedTargetReleasesOnePerUpdateAtSpawnPoints)
  {
    Step(0.1f, 3);
    EXPECT_EQ(Released(), 0u) << "nothing before the trigger";
    Touch(m_nest);  // not a target name
    Step(0.1f);
    EXPECT_FALSE(m_spawner->IsTriggered());

    Touch(m_hero);  // the second target name
    EXPECT_TRUE(m_spawner->IsTriggered());
    std::vector<Vector3> positions;
    for (int i = 1; i <= 3; ++i)
    {
      Step(0.1f);
      ASSERT_EQ(Released(), static_cast<std::size_t>(i));
      auto* enemy = static_cast<GameObjectComposition*>(m_spawner->GetReleased().back().Get());
      ASSERT_NE(enemy, nullptr);
      positions.push_back(TransformOf(enemy)->GetTranslation());
    }
    Step(0.1f, 5);
    EXPECT_EQ(Released(), 3u) << "the count is spent";
    EXPECT_EQ(m_spawner->m_spawnCount, 0u);
    // Each release keeps the safety zone from those before, so all three points were used.
    for (std::size_t i = 0; i < positions.size(); ++i)
      for (std::size_t j = i + 1; j < positions.size(); ++j)
        EXPECT_GT(Vector3Utils::Distance(positions[i], positions[j]), 5.0f);
  }

  TEST_F(SpawnerTest, OutOfEnemiesIsSentOnceWhenTheLastReleasedEnemyIsGone)
  {
    Touch(m_hero);
    // Three updates release the three enemies. The fourth runs with the count spent, and must not
    // report empty while they are still out.
    Step(0.1f, 4);
    ASSERT_EQ(Released(), 3u);
    EXPECT_EQ(m_listener->heard, 0) << "three enemies still out";
    DeleteReleased();
    Step(0.1f);
    EXPECT_EQ(m_listener->heard, 1);
    EXPECT_EQ(Released(), 0u);
    Step(0.1f, 5);
    EXPECT_EQ(m_listener->heard, 1) << "never twice";
  }

  TEST_F(SpawnerTest, TimeBeforeTheTriggerIsSpentOneDelayPerUpdate)
  {
    m_spawner->m_spawnCount = 100;
    m_spawner->m_spawnDelay = 2.0f;
    // With a count of 100 and no safety zone, only the timer limits the releases.
    m_spawner->m_safetyZoneDistance = 0.0f;
    Step(0.5f, 20);  // 10 s banked
    Touch(m_hero);
    // The timer after each update: 8.5, 7, 5.5, 4, 2.5, 1 (a release each), then 1.5 (none).
    Step(0.5f, 6);
    EXPECT_EQ(Released(), 6u);
    Step(0.5f);
    EXPECT_EQ(Released(), 6u);
    // This update takes the timer from 1.5 to 2.0, equal to the delay, and a release is expected.
    // Steps of 0.5 add up exactly in floating point, so the equality is reliable.
    Step(0.5f);
    EXPECT_EQ(Released(), 7u) << "2.0 is not more than the delay";
  }

  TEST_F(SpawnerTest, APointInsideTheSafetyZoneOfTheTargetIsNeverChosen)
  {
    m_spawner->m_safetyZoneDistance = 25.0f;
    TransformOf(m_hero)->SetTranslation(Vector3(20.0f, 10.0f, 0.0f));  // 10 from A and C, ~41 from B
    Touch(m_hero);
    Step(0.1f);
    ASSERT_EQ(Released(), 1u);
    auto* enemy = static_cast<GameObjectComposition*>(m_spawner->GetReleased().back().Get());
    const Vector3 at = TransformOf(enemy)->GetTranslation();
    EXPECT_FLOAT_EQ(at.x, -20.0f);
    EXPECT_FLOAT_EQ(at.y, 0.0f);
    Step(0.1f, 3);
    EXPECT_EQ(Released(), 1u) << "B is now too close to the first enemy, A and C to the target";
    EXPECT_EQ(m_spawner->m_spawnCount, 2u);
  }

  TEST_F(SpawnerTest, DisabledOrCoolingPointsAndAnInactiveSpawnerReleaseNothing)
  {
    Point("PointA")->m_enabled = false;
    Point("PointB")->m_spawnDelay = 100.0f;
    Point("PointC")->m_spawnDelay = 100.0f;
    Touch(m_hero);
    Step(0.1f, 3);
    EXPECT_EQ(Released(), 0u);
    Point("PointA")->m_enabled = true;
    // The trigger outlasts the inactive spell: no second touch is sent before the release below.
    m_spawner->SetIsActive(false);
    Step(0.1f, 3);
    EXPECT_EQ(Released(), 0u);
    m_spawner->SetIsActive(true);
    Step(0.1f);
    EXPECT_EQ(Released(), 1u);
  }

  TEST_F(SpawnerTest, AnEnemyFartherThanAThousandUnitsIsDeletedAndForgotten)
  {
    Touch(m_hero);
    Step(0.1f, 2);
    ASSERT_EQ(Released(), 2u);
    // The handles are copied because the list loses an entry in the next update.
    const ObjectHandle near = m_spawner->GetReleased()[0];
    const ObjectHandle far = m_spawner->GetReleased()[1];
    TransformOf(static_cast<GameObjectComposition*>(near.Get()))->SetTranslation(Vector3(1000.0f, 0.0f, 0.0f));
    TransformOf(static_cast<GameObjectComposition*>(far.Get()))->SetTranslation(Vector3(0.0f, 1000.1f, 0.0f));
    // One enemy is still unspent, so the spawner is switched off to keep it from filling the gap.
    // The check for lost enemies still runs while it is inactive.
    m_spawner->SetIsActive(false);
    Step(0.1f);
    ASSERT_EQ(Released(), 1u);
    EXPECT_EQ(m_spawner->GetReleased()[0], near) << "exactly 1000 away stays";
    m_factory->DestroyMarkedObjects();
    EXPECT_FALSE(far.IsValid()) << "the lost one was marked for deletion";
    EXPECT_TRUE(near.IsValid());
  }

  TEST_F(SpawnerTest, ASpawnerWithNothingToReleaseReportsEmptyInItsFirstUpdate)
  {
    // No touch is sent: with a count of zero and nothing out, the report does not wait for the
    // trigger.
    m_spawner->m_spawnCount = 0;
    Step(0.1f);
    EXPECT_EQ(m_listener->heard, 1);
  }
}
