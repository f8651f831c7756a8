// The follow camera: easing toward the followed point, clamped height, pull-out as the look
// targets spread, and turning toward the look point; every outcome worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "GameLogic/FollowComponent.h"
#include "GameLogicTestSupport.h"
#include "Support/GfTest.h"

namespace
{
  using namespace Glimmerfen;

  // π/2 as a float, the size of the turns expected when the camera sits on an axis.
  constexpr float kHalfPi = 1.5707964f;

  // The camera starts at the origin with speed 1, no offset and no targets; each test names its
  // own, and the worked numbers depend on that start.
  class FollowComponentTest : public GameLogicTest::Engine
  {
  protected:
    void SetUp() override
    {
      Engine::SetUp();
      m_camera = Make("Camera.xml");
      ASSERT_NE(m_camera, nullptr);
      // Looked up once and kept, since the camera lives until the engine is torn down.
      m_follow = Get<FollowComponent>(m_camera);
      ASSERT_NE(m_follow, nullptr);
    }

    // A named object with a Transform at the position.
    GameObjectComposition* Marker(const char* name, Vector3 position)
    {
      GameObjectComposition* marker = Make("Marker.xml");
      m_factory->ChangeObjectName(marker->GetHandle(), HashString(name));
      TransformOf(marker)->SetTranslation(position);
      return marker;
    }

    Vector3 CameraAt() { return TransformOf(m_camera)->GetTranslation(); }

    // The tolerance is absolute and per axis. Floats near 500, the largest coordinate expected
    // here, lie about 0.00003 apart, so 0.0001 leaves room for rounding.
    static void ExpectNear(const Vector3& actual, const Vector3& expected)
    {
      EXPECT_NEAR(actual.x, expected.x, 1e-4f);
      EXPECT_NEAR(actual.y, expected.y, 1e-4f);
      EXPECT_NEAR(actual.z, expected.z, 1e-4f);
    }

    GameObjectComposition* m_camera = nullptr;
    FollowComponent* m_follow = nullptr;
  };

  // The share is speed times step, held to at most one, and is taken of what remains rather than
  // of the whole way.
  TEST_F(FollowComponentTest, CoversTheSpeedTimesStepShareOfTheRemainingWayAndLandsWhenItReachesOne)
  {
    Marker("Hero", Vector3(10.0f, 0.0f, 0.0f));
    m_follow->SetFollowTargetByName("Hero");
    m_follow->SetFollowOffset(Vector3(0.0f, 0.0f, 4.0f));

    Update(0.5f);  // speed 1: half of the way to (10, 0, 4)
    ExpectNear(CameraAt(), Vector3(5.0f, 0.0f, 2.0f));
    Update(0.5f);
    // Half of the remaining (5, 0, 2) is added; half of the original way would already have
    // reached the goal.
    ExpectNear(CameraAt(), Vector3(7.5f, 0.0f, 3.0f));

    m_follow->SetInterpSpeed(3.0f);  // 3 · 0.5 > 1: lands exactly
    Update(0.5f);
    // Without the cap, a share of 1.5 would overshoot to (11.25, 0, 4.5).
    ExpectNear(CameraAt(), Vector3(10.0f, 0.0f, 4.0f));
  }

  TEST_F(FollowComponentTest, WithinTheToleranceOfTheGoalAfterAFixedNumberOfUpdates)
  {
    Marker("Hero", Vector3(-20.0f, 6.0f, 1.0f));
    m_follow->SetFollowTargetByName("Hero");
    m_follow->SetFollowOffset(Vector3(0.0f, -8.0f, 12.0f));
    // Each update at 60 frames per second and speed 1 leaves (1 - 1/60) of the way; after 420
    // updates 0.0009 of the 30-unit way remains.
    for (int i = 0; i < 420; ++i)
      Update(1.0f / 60.0f);
    // The target (-20, 6, 1) plus the offset (0, -8, 12).
    const Vector3 goal(-20.0f, -2.0f, 13.0f);
    // The remaining share comes to about 0.02 units, well inside the tolerance.
    EXPECT_LT(Vector3Utils::Distance(CameraAt(), goal), 0.1f);
    EXPECT_GT(Vector3Utils::Distance(CameraAt(), goal), 0.0f) << "easing never quite arrives at speed 1";
  }

  TEST_F(FollowComponentTest, TheGoalHeightIsHeldBetweenTheLimits)
  {
    struct Case
    {
      float targetZ;
      float expectedZ;
    };
    // The limits are -200 and 500: 600 and -300 are cut back, 499 passes unchanged, and -200 lies
    // exactly on the lower limit and is kept.
    const Case cases[] = {{600.0f, 500.0f}, {-300.0f, -200.0f}, {499.0f, 499.0f}, {-200.0f, -200.0f}};
    GameObjectComposition* hero = Marker("Hero", Vector3());
    m_follow->SetFollowTargetByName("Hero");
    // 10 · 0.5 is above one, so a single update lands on the goal and no case depends on where the
    // one before left the camera.
    m_follow->SetInterpSpeed(10.0f);
    for (const Case& c : cases)
    {
      SCOPED_TRACE(c.targetZ);
      TransformOf(hero)->SetTranslation(Vector3(1.0f, 2.0f, c.targetZ));
      Update(0.5f);
      ExpectNear(CameraAt(), Vector3(1.0f, 2.0f, c.expectedZ));
    }
  }

  TEST_F(FollowComponentTest, SpreadLookTargetsPullTheGoalOutAlongTheOffset)
  {
    Marker("Left", Vector3(-10.0f, 0.0f, 0.0f));
    Marker("Right", Vector3(10.0f, 0.0f, 0.0f));
    m_follow->AddLookTarget("Left");
    m_follow->AddLookTarget("Right");
    // The followed points average to the origin as well, so the camera's final position shows
    // nothing but the offset and the pull.
    m_follow->AddFollowTarget("Left");
    m_follow->AddFollowTarget("Right");
    m_follow->SetFollowOffset(Vector3(0.0f, 0.0f, 5.0f));
    // The pull is the spread times this amount, along the offset's direction: 10 · 2 = 20 in z,
    // and the offset's own 5 makes 25.
    m_follow->m_pullOutAmount = 2.0f;
    m_follow->SetInterpSpeed(10.0f);
    Update(0.5f);
    // Look point (0, 0, 0), spread 10: pull (0, 0, 20) on top of the offset.
    ExpectNear(m_follow->GetAveragedPosition(), Vector3(0.0f, 0.0f, 0.0f));
    ExpectNear(CameraAt(), Vector3(0.0f, 0.0f, 25.0f));
  }

  TEST_F(FollowComponentTest, TurnsToTheAnglesOfTheDirectionFromTheLookPoint)
  {
    // For the owner at (10, 0, 0) the direction is (1, 0, 0): acos(0) − π/2 = 0 and atan2(1, 0) =
    // π/2. Straight above or below, x and z are both zero and atan2(0, 0) gives 0, so the second
    // angle is still defined.
    struct Case
    {
      Vector3 owner;
      float rotX;
      float rotY;
    };
    // Direction = owner − look point, normalised: (acos(y) − π/2, atan2(x, z), 0).
    const Case cases[] = {
      {Vector3(0.0f, 0.0f, 10.0f), 0.0f, 0.0f},
      {Vector3(10.0f, 0.0f, 0.0f), 0.0f, kHalfPi},
      {Vector3(0.0f, 10.0f, 0.0f), -kHalfPi, 0.0f},
      {Vector3(0.0f, -5.0f, 0.0f), kHalfPi, 0.0f},
    };
    Marker("Focus", Vector3());
    // Turning is eased like moving; at this speed one update completes the turn, so the angles can
    // be compared exactly.
    m_follow->SetInterpSpeed(10.0f);
    // Only a look target is set. With nothing to follow, the camera has to stay where each case
    // puts it.
    m_follow->m_look = "Focus";
    for (const Case& c : cases)
    {
      SCOPED_TRACE(testing::Message() << c.owner.x << "," << c.owner.y << "," << c.owner.z);
      // Set before the update, because the angles follow from where the owner stands relative to
      // the focus.
      TransformOf(m_camera)->SetTranslation(c.owner);
      Update(0.5f);
      float x = 0.0f, y = 0.0f, z = 0.0f;
      TransformOf(m_camera)->GetRotationAngles(x, y, z);
      EXPECT_NEAR(x, c.rotX, 1e-5f);
      EXPECT_NEAR(y, c.rotY, 1e-5f);
      EXPECT_NEAR(z, 0.0f, 1e-6f);
      ExpectNear(CameraAt(), c.owner);  // looking alone does not move
    }
  }

  TEST_F(FollowComponentTest, PlaneModeFlattensTheLookPoint)
  {
    Marker("Focus", Vector3(3.0f, 4.0f, 7.0f));
    m_follow->AddLookTarget("Focus");
    m_follow->SetXYPlaneMode(true);
    // The averaged point is worked out during an update and is not eased, so even a short step
    // gives its full value.
    Update(0.1f);
    ExpectNear(m_follow->GetAveragedPosition(), Vector3(3.0f, 4.0f, 0.0f));
    m_follow->SetXYPlaneMode(false);
    Update(0.1f);
    // The height of 7 comes back, so plane mode flattens the computed point and leaves the target
    // itself alone.
    ExpectNear(m_follow->GetAveragedPosition(), Vector3(3.0f, 4.0f, 7.0f));
  }

  TEST_F(FollowComponentTest, AddingAListedNameMovesItInsteadOfCountingItTwice)
  {
    Marker("A", Vector3(0.0f, 0.0f, 0.0f));
    Marker("B", Vector3(9.0f, 0.0f, 0.0f));
    m_follow->AddFollowTarget("A");
    m_follow->AddFollowTarget("B");
    // The repeated name is what the test is about: the list must still hold two entries, whose
    // average is (0 + 9) / 2 = 4.5.
    m_follow->AddFollowTarget("A");
    m_follow->SetInterpSpeed(10.0f);
    Update(0.5f);
    ExpectNear(CameraAt(), Vector3(4.5f, 0.0f, 0.0f));  // counted twice, A would give 3

    // Leaves A alone, so the goal falls back to A's own position.
    m_follow->RemoveFollowTarget("B");
    Update(0.5f);
    ExpectNear(CameraAt(), Vector3(0.0f, 0.0f, 0.0f));
  }

  TEST_F(FollowComponentTest, TargetsThatDoNotResolveOrHaveNoTransformAreIgnored)
  {
    Make("Bare.xml");  // named "Bare", no Transform
    Marker("Hero", Vector3(2.0f, 0.0f, 0.0f));
    // Placed away from the origin so that a goal averaged from no targets, (0, 0, 0), would show
    // up as a move.
    TransformOf(m_camera)->SetTranslation(Vector3(1.0f, 1.0f, 1.0f));
    m_follow->AddFollowTarget("Nobody");
    m_follow->AddFollowTarget("Bare");
    m_follow->SetInterpSpeed(10.0f);
    Update(0.5f);
    ExpectNear(CameraAt(), Vector3(1.0f, 1.0f, 1.0f));  // no usable target: nothing moves

    m_follow->AddFollowTarget("Hero");
    Update(0.5f);
    // The two unusable names are still listed; dividing by all three would give an x of 2/3
    // instead of 2.
    ExpectNear(CameraAt(), Vector3(2.0f, 0.0f, 0.0f));  // only the object with a Transform counts
  }

  TEST_F(FollowComponentTest, ChangeFocusTakesTheObjectsNameForBothTargets)
  {
    GameObjectComposition* hero = Marker("Hero", Vector3(4.0f, 0.0f, 0.0f));
    // The focus is stored as a name and not as a handle, so the object needs its name before this
    // call.
    m_follow->ChangeFocus(hero->GetHandle());
    EXPECT_EQ(m_follow->GetFollowTargetName(), HashString("Hero"));
    EXPECT_EQ(m_follow->m_look, HashString("Hero"));
    // A default handle is invalid and must not clear the focus already set.
    m_follow->ChangeFocus(ObjectHandle());
    EXPECT_EQ(m_follow->GetFollowTargetName(), HashString("Hero")) << "an invalid handle changes nothing";
  }
}
