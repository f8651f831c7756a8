// The Skeleton component on skeleton and animation files written by the test: the bind pose,
// sampling between keys, blending into a new animation, the playback hand-overs, bone offsets,
// bone-locked Transforms, and content faults that must not crash it.
#include <gtest/gtest.h>

#include <cmath>

#include "Core/CoreEvents.h"
#include "Core/GameObjectComposition.h"
#include "Core/Transform.h"
#include "GameContent.h"
#include "GraphicsSystem/Components/Skeleton.h"
#include "GraphicsTestSupport.h"
#include "Support/GfTest.h"

namespace GraphicsTest
{
  namespace
  {
    using namespace D3dx;
    constexpr float kTolerance = 1e-4f;

    // A key that moves along y and turns about z only. The rotation is a quaternion and so uses
    // half the angle: the default angle 0 gives (0, 0, 0, 1), which is no rotation.
    Content::KeyRecord Key(float time, float y, float angleZ = 0.0f)
    {
      Content::KeyRecord key;
      key.time = time;
      key.position[1] = y;
      key.rotation[2] = std::sin(angleZ / 2);
      key.rotation[3] = std::cos(angleZ / 2);
      return key;
    }

    // An animation of the three-bone arm whose root follows `root` and whose other bones rest.
    Content::AnimationRecord ArmAnimation(const char* name, float duration, std::vector<Content::KeyRecord> root)
    {
      // The tracks stand in bone order, root first. A single key at y = 1 repeats the arm's own
      // one-unit spacing, so the two upper bones stay at rest relative to their parents at any
      // time.
      return Content::AnimationRecord{name, duration, {root, {Key(0, 1)}, {Key(0, 1)}}};
    }

    // The axis must have unit length, or the quaternion would not be a pure rotation. A quarter
    // turn about z gives about (0, 0, 0.707, 0.707).
    D3DXQUATERNION AboutAxis(float x, float y, float z, float angle)
    {
      const float s = std::sin(angle / 2);
      return D3DXQUATERNION{x * s, y * s, z * s, std::cos(angle / 2)};
    }

    // Position and rotation are the bone's bind pose in model space, not relative to its parent.
    // The record holds both this pose and its inverse, which must agree, or the palette would not
    // come out as the identity at rest.
    Content::BoneRecord BoneWithBind(const char* name, int parent, D3DXVECTOR3 position, D3DXQUATERNION rotation)
    {
      // The inverse bind pose: the inverse rotation, and the position undone in its frame.
      D3DXMATRIX bind, inverse;
      // This call writes the whole matrix, with no translation, so the position can be filled in
      // only afterwards. It goes into the fourth row because D3DX multiplies row vectors from the
      // left.
      D3DXMatrixRotationQuaternion(&bind, &rotation);
      bind._41 = position.x, bind._42 = position.y, bind._43 = position.z;
      // The inverse position is taken from the inverted matrix, as it is the negated position
      // turned by the inverse rotation. Only without a rotation is it a plain negation, as (0, 1,
      // 0) to (0, -1, 0).
      D3DXMatrixInverse(&inverse, nullptr, &bind);
      D3DXQUATERNION inverseRotation;
      D3DXQuaternionInverse(&inverseRotation, &rotation);
      Content::BoneRecord bone;
      bone.name = name;
      bone.parent = parent;
      const float p[3] = {position.x, position.y, position.z}, q[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
      const float ip[3] = {inverse._41, inverse._42, inverse._43};
      const float iq[4] = {inverseRotation.x, inverseRotation.y, inverseRotation.z, inverseRotation.w};
      std::copy(p, p + 3, bone.bindPosition);
      std::copy(q, q + 4, bone.bindRotation);
      std::copy(ip, ip + 3, bone.inverseBindPosition);
      std::copy(iq, iq + 4, bone.inverseBindRotation);
      return bone;
    }
  }

  class SkeletonTest : public GraphicsFixture
  {
  protected:
    void SetUp() override
    {
      GraphicsFixture::SetUp();
      // Three bones named arm0 style with indices, of which the tests use arm1 and arm2, each
      // resting one unit above its parent: the tip is at y = 2.
      Write("arm.skel", Content::SkeletonFile(Content::ArmSkeleton(3)).Data());
      // Root rises from 0 to 2 and turns by 1 radian about z over one second.
      Write("rise.anim", Content::AnimationFile({ArmAnimation("rise", 1.0f, {Key(0, 0), Key(1, 2, 1.0f)})}).Data());
      // One key only, so the root stands at y = 4 at whatever time it is sampled, which makes this
      // animation a fixed pose to blend from.
      Write("hold.anim", Content::AnimationFile({ArmAnimation("hold", 2.0f, {Key(0, 4)})}).Data());
      Write("long.anim", Content::AnimationFile({ArmAnimation("long", 2.0f, {Key(0, 0), Key(2, 0)})}).Data());
      Write("idle.anim", Content::AnimationFile({ArmAnimation("idle", 1.0f, {Key(0, 0)})}).Data());
    }

    // The skeleton of a one-object document built into the level (and initialised).
    Skeleton* Build(const std::string& document)
    {
      // Files that a test adds are written before it calls this, because the object is created,
      // and its skeleton posed, from the files as they are then. The result is null when no object
      // came out of the document, so callers check it first.
      Write("object.xml", document);
      Start();
      ObjectHandle object = m_factory->CreateGameObject("object.xml", m_level);
      Object* found = object.Get();
      return found ? static_cast<GameObjectComposition*>(found)->FindComponent<Skeleton>() : nullptr;
    }
    // The extra text is pasted into the Skeleton element as it stands, so it must be whole
    // attributes with escaped quotes, such as m_currAnimation="rise.anim".
    Skeleton* BuildArm(const char* extra = "")
    {
      return Build(std::string("<GameObjectComposition m_name=\"Arm\"><Skeleton m_skeletonFile=\"arm.skel\" ") + extra +
                   "/></GameObjectComposition>");
    }

    // Calls Update directly instead of going through the level's event. A step of 0 seconds poses
    // the bones again without moving the time on, which lets a test see the effect of a changed
    // offset or name.
    static void Step(Skeleton* skeleton, float dt)
    {
      UpdateEvent event(dt);
      skeleton->Update(&event);
    }
    // The translation lies in the fourth row, following the row-vector layout of D3DX.
    static Vector3 Translation(const D3DXMATRIX& m) { return Vector3(m._41, m._42, m._43); }
  };

  TEST_F(SkeletonTest, WithNothingPlayingEveryPaletteMatrixIsTheIdentity)
  {
    // Bind poses with real rotations, so that undoing them is a real check.
    const D3DXQUATERNION turnZ = AboutAxis(0, 0, 1, 0.3f), turnX = AboutAxis(1, 0, 0, 0.5f), turnY = AboutAxis(0, 1, 0, -0.8f);
    Write("bent.skel", Content::SkeletonFile({BoneWithBind("root", -1, {1, 0, 0}, turnZ),
                                              BoneWithBind("mid", 0, {1, 2, 0}, turnX),
                                              BoneWithBind("tip", 1, {0.5f, 3, 1}, turnY)})
                           .Data());
    // No animation is named, so the pose comes from the skeleton file alone, and no step is needed
    // before the matrices are read.
    Skeleton* skeleton = Build("<GameObjectComposition m_name=\"Bent\"><Skeleton m_skeletonFile=\"bent.skel\"/></GameObjectComposition>");
    ASSERT_NE(skeleton, nullptr);
    // The palette has a fixed 32 entries however few bones there are, while the bone matrices
    // number exactly as many as the bones.
    ASSERT_EQ(skeleton->m_palette.size(), 32u);
    ASSERT_EQ(skeleton->m_boneMatrices.size(), 3u);
    // A palette matrix undoes the bind pose and then applies the current one. With the bones still
    // in their bind pose the two cancel, and a wrong order or a wrong inverse would show up in the
    // turned bones.
    for (unsigned i = 0; i < 3; ++i)
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
          EXPECT_NEAR(skeleton->m_palette[i].m[r][c], r == c ? 1.0f : 0.0f, 1e-5f) << "bone " << i << " " << r << c;
    // The bone matrices are the bind poses in model space.
    const Vector3 tip = Translation(skeleton->m_boneMatrices[2]);
    // The tip comes out at the very position given to BoneWithBind although both bones above it
    // are turned, which shows that no parent rotation is applied to a bind position a second time.
    EXPECT_NEAR(tip.x, 0.5f, 1e-5f);
    EXPECT_NEAR(tip.y, 3.0f, 1e-5f);
    EXPECT_NEAR(tip.z, 1.0f, 1e-5f);
  }

  TEST_F(SkeletonTest, AnAnimationIsSampledBetweenTwoKeys)
  {
    Skeleton* skeleton = BuildArm("m_currAnimation=\"rise.anim\"");
    ASSERT_NE(skeleton, nullptr);
    // Half a second is halfway between the keys at 0 and 1, so the root is at y = 1 and turned by
    // 0.5 radian.
    Step(skeleton, 0.5f);
    const D3DXMATRIX& root = skeleton->m_boneMatrices[0];
    EXPECT_NEAR(root._42, 1.0f, kTolerance);
    // In the row-vector layout a turn about z has the cosine in _11 and the sine in _12; a
    // transposed matrix would give the sine the opposite sign.
    EXPECT_NEAR(root._11, std::cos(0.5f), kTolerance);
    EXPECT_NEAR(root._12, std::sin(0.5f), kTolerance);
    // The children follow their parent: the tip two units up the turned root.
    const Vector3 tip = Translation(skeleton->m_boneMatrices[2]);
    // At rest the tip is at (0, 2) from the root. Turned by 0.5 radian it lies at (-2 sin 0.5, 2
    // cos 0.5), and the root's own height of 1 is added to y.
    EXPECT_NEAR(tip.x, -2 * std::sin(0.5f), kTolerance);
    EXPECT_NEAR(tip.y, 1.0f + 2 * std::cos(0.5f), kTolerance);
  }

  TEST_F(SkeletonTest, KeysAtTheSameTimeGiveTheFirstAndTimesBeforeTheFirstKeyExtrapolate)
  {
    // The two keys are about a ten-millionth of a second apart, so an interpolation between them
    // would divide by almost nothing. The expected result is the first key's 3, not the second's
    // 9.
    Write("same.anim", Content::AnimationFile({ArmAnimation("same", 1.0f, {Key(0.5f, 3), Key(0.5000001f, 9)})}).Data());
    Write("late.anim", Content::AnimationFile({ArmAnimation("late", 2.0f, {Key(0.5f, 2), Key(1.5f, 4)})}).Data());
    Skeleton* skeleton = BuildArm();
    ASSERT_NE(skeleton, nullptr);
    D3DXMATRIX m;
    skeleton->SetCurrentAnimation(HashString("same.anim"), false);
    // Samples one bone at a given time directly, without stepping the playback; the last argument
    // is the bone index, 0 for the root.
    skeleton->CalculateTransform(m, 0.5f, 0);
    EXPECT_NEAR(m._42, 3.0f, kTolerance);
    skeleton->SetCurrentAnimation(HashString("late.anim"), false);
    // The fraction is (0 - 0.5) / (1.5 - 0.5) = -0.5 and is not clamped to 0, so the height is 2 -
    // 0.5 * 2 = 1.
    skeleton->CalculateTransform(m, 0.0f, 0);
    EXPECT_NEAR(m._42, 1.0f, kTolerance);  // half a key interval before the first key
  }

  TEST_F(SkeletonTest, ANewAnimationBlendsInFromTheLastSampledPose)
  {
    Skeleton* skeleton = BuildArm("m_currAnimation=\"hold.anim\" m_loopAnimation=\"1\"");
    ASSERT_NE(skeleton, nullptr);
    // This step samples the pose at y = 4, and the later blend starts from it.
    Step(skeleton, 0.1f);
    EXPECT_NEAR(skeleton->m_boneMatrices[0]._42, 4.0f, kTolerance);

    skeleton->SetCurrentAnimation(HashString("hold.anim"), true);
    EXPECT_FLOAT_EQ(skeleton->m_animationTime, 0.1f) << "the same animation keeps its time";
    // A different animation starts at a negative time. From -0.25 up to 0 the last sampled pose
    // blends into the first key, and from 0 on the animation itself plays.
    skeleton->SetCurrentAnimation(HashString("rise.anim"), false);
    EXPECT_FLOAT_EQ(skeleton->m_animationTime, -0.25f);
    Step(skeleton, 0.125f);  // halfway through the blend, from y = 4 to the first key's y = 0
    EXPECT_NEAR(skeleton->m_boneMatrices[0]._42, 2.0f, kTolerance);
    // The time reaches 0, where the blend is complete and only the first key's y = 0 is left.
    Step(skeleton, 0.125f);
    EXPECT_NEAR(skeleton->m_boneMatrices[0]._42, 0.0f, kTolerance);
    // A quarter of a second into the animation proper, the root has risen by 0.25 * 2 = 0.5.
    Step(skeleton, 0.25f);
    EXPECT_NEAR(skeleton->m_boneMatrices[0]._42, 0.5f, kTolerance);
  }

  TEST_F(SkeletonTest, PlaybackHandsOverToTheNextAnimationThenTheIdleOneThenNothing)
  {
    Skeleton* skeleton = BuildArm();
    ASSERT_NE(skeleton, nullptr);
    // With no current animation the idle one takes its place at once, though without looping; it
    // loops only when playback falls back to it later in this test.
    skeleton->SetIdleAnimation(HashString("idle.anim"));
    EXPECT_EQ(skeleton->m_currAnimation, HashString("idle.anim")) << "with nothing playing the idle animation starts";
    EXPECT_FALSE(skeleton->m_loopAnimation);
    // The same call has two outcomes: over the idle animation the new one becomes current
    // immediately, while over any other, as in the next call, it is stored in m_nextAnimation.
    skeleton->SetNextAnimation(HashString("long.anim"), false);
    EXPECT_EQ(skeleton->m_currAnimation, HashString("long.anim")) << "the idle animation gives way at once";
    skeleton->SetNextAnimation(HashString("hold.anim"), false);
    EXPECT_EQ(skeleton->m_nextAnimation, HashString("hold.anim")) << "another animation waits its turn";

    // Without the reset, a blend-in start at -0.25 would leave the two steps below at 1.8, short
    // of the 2-second end. Starting from 0 they reach 2.05.
    skeleton->ResetAnimationTime();
    Step(skeleton, 1.95f);
    Step(skeleton, 0.1f);  // past the end of the 2-second animation
    EXPECT_EQ(skeleton->m_currAnimation, HashString("hold.anim"));
    // The 0.05 seconds past the end are not carried over: the new animation begins with a full
    // blend-in.
    EXPECT_FLOAT_EQ(skeleton->m_animationTime, -0.25f);
    // The waiting name is cleared as it is taken up, so the same animation is not started a second
    // time.
    EXPECT_FALSE(skeleton->m_nextAnimation.HasText());

    // EndAnimation takes effect in the following Update, for which a step of 0 seconds is enough.
    // Nothing is waiting now, so the idle animation is the next choice.
    skeleton->EndAnimation();
    Step(skeleton, 0.0f);
    EXPECT_EQ(skeleton->m_currAnimation, HashString("idle.anim"));
    EXPECT_TRUE(skeleton->m_loopAnimation) << "the idle animation loops";

    // With both the waiting and the idle name empty there is nothing left to hand over to, so the
    // end clears the current name.
    skeleton->m_idleAnimation = HashString();
    skeleton->SetCurrentAnimation(HashString("long.anim"), false);
    skeleton->EndAnimation();
    Step(skeleton, 0.0f);
    EXPECT_FALSE(skeleton->m_currAnimation.HasText());
    EXPECT_FLOAT_EQ(skeleton->m_animationTime, -0.25f);
  }

  TEST_F(SkeletonTest, ALoopingAnimationWrapsAndAnEndedLoopHoldsItsLastKey)
  {
    Skeleton* skeleton = BuildArm("m_currAnimation=\"rise.anim\" m_loopAnimation=\"1\"");
    ASSERT_NE(skeleton, nullptr);
    // An animation named in the document starts at 0, with no blend-in. The two steps add up to
    // 1.05, and the loop takes off one duration of 1 second, leaving 0.05.
    Step(skeleton, 0.95f);
    Step(skeleton, 0.1f);
    EXPECT_NEAR(skeleton->m_animationTime, 0.05f, 1e-5f);
    skeleton->EndAnimation();
    Step(skeleton, 0.0f);
    // With no waiting and no idle animation the ended loop stays current, unlike the animation
    // that was not looping, whose name is cleared.
    EXPECT_EQ(skeleton->m_currAnimation, HashString("rise.anim"));
    // Around 1e9 neighbouring floats are 64 apart, so taking off 1 second rounds back to the same
    // value. The time therefore stays far beyond the last key, and the root rests at that key's y
    // = 2.
    EXPECT_FLOAT_EQ(skeleton->m_animationTime, 1e9f - 1.0f);
    EXPECT_NEAR(skeleton->m_boneMatrices[0]._42, 2.0f, kTolerance);
  }

  TEST_F(SkeletonTest, TheSpaceUpdateDrivesTheSkeleton)
  {
    Skeleton* skeleton = BuildArm("m_currAnimation=\"rise.anim\"");
    ASSERT_NE(skeleton, nullptr);
    UpdateEvent update(0.25f);
    // The event is sent to the level, not to the skeleton, so this passes only if the object in
    // the level is reached by its updates. A quarter of a second gives a height of 0.25 * 2 = 0.5.
    m_level.Get()->DispatchEvent(HashString("OnUpdate"), &update, 0.0f);
    EXPECT_FLOAT_EQ(skeleton->m_animationTime, 0.25f);
    EXPECT_NEAR(skeleton->m_boneMatrices[0]._42, 0.5f, kTolerance);
  }

  TEST_F(SkeletonTest, BoneOffsetsMoveABoneAndEverythingBelowIt)
  {
    Skeleton* skeleton = BuildArm();
    ASSERT_NE(skeleton, nullptr);
    // Offsets are added on top of the bone's pose, as a position and as three angles in radians.
    // They show in the bone positions after the next step.
    skeleton->SetBoneOffsetPosition(HashString("arm1"), Vector3(0, 0, 1));
    skeleton->SetBoneOffsetRotation(HashString("arm1"), Vector3(0, 0, 1.5707964f));
    Step(skeleton, 0.0f);
    const Vector3 mid = skeleton->GetBonePosition(HashString("arm1"));
    const Vector3 tip = skeleton->GetBonePosition(HashString("arm2"));
    // The position offset moves arm1 from (0, 1, 0) to (0, 1, 1). Its own rotation offset turns it
    // in place and moves only the bones below it.
    EXPECT_NEAR(mid.y, 1.0f, kTolerance);
    EXPECT_NEAR(mid.z, 1.0f, kTolerance);
    // The tip sits one unit along the turned mid bone: +y turned a quarter about z is -x.
    EXPECT_NEAR(tip.x, -1.0f, kTolerance);
    EXPECT_NEAR(tip.y, 1.0f, kTolerance);
    EXPECT_NEAR(skeleton->GetBoneOffsetPosition(HashString("arm1")).z, 1.0f, 1e-6f);
    EXPECT_NEAR(skeleton->GetBoneOffsetRotation(HashString("arm1")).z, 1.5707964f, 1e-6f);

    // An unknown bone name gives a zero vector along with the report, so a script that gets the
    // name wrong still receives a usable value.
    const Vector3 none = skeleton->GetBoneOffsetPosition(HashString("wing"));
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Skeleton::IndexFromName",
                                      "Skeleton file arm.skel does not contain a bone named wing."));
    EXPECT_EQ(none.x + none.y + none.z, 0.0f);
  }

  TEST_F(SkeletonTest, ABoneLockedTransformFollowsItsBone)
  {
    // The outer object stands at x = 5 and is turned a quarter about z. Its child Hand has no
    // skeleton, so the bone arm2 it is locked to belongs to the parent's.
    Skeleton* skeleton = Build("<GameObjectComposition m_name=\"Arm\">"
                               "<Transform m_position=\"[5, 0, 0]\" m_rotZ=\"1.5707964\"/>"
                               "<Skeleton m_skeletonFile=\"arm.skel\"/>"
                               "<GameObjectComposition m_name=\"Hand\"><Transform m_lockToBone=\"arm2\"/></GameObjectComposition>"
                               "</GameObjectComposition>");
    ASSERT_NE(skeleton, nullptr);
    GameObjectComposition* hand = static_cast<GameObjectComposition*>(m_factory->GetHandleByName("Hand").Get());
    ASSERT_NE(hand, nullptr);
    Transform* transform = hand->FindComponent<Transform>();
    // Called for its effect and not its result: it brings the position and angles up to date with
    // the bone, and the fields are read only afterwards.
    transform->GetMatrix();
    // arm2 rests at (0, 2, 0) in the model; the object turns it a quarter about z and moves it.
    EXPECT_NEAR(transform->m_position.x, 3.0f, kTolerance);
    EXPECT_NEAR(transform->m_position.y, 0.0f, kTolerance);
    EXPECT_NEAR(transform->m_rotZ, 1.5707964f, kTolerance);
    EXPECT_NEAR(transform->m_rotX, 0.0f, kTolerance);

    skeleton->SetBoneOffsetPosition(HashString("arm1"), Vector3(0, 0, 2));
    Step(skeleton, 0.0f);
    // The transform has to be asked again after the bone moved. The offset along z is not affected
    // by the object's turn about z, so it arrives unchanged as 2.
    transform->GetMatrix();
    EXPECT_NEAR(transform->m_position.z, 2.0f, kTolerance);
  }

  TEST_F(SkeletonTest, BoneAnglesAreTheOnesOfTheRotationZYX)
  {
    // The column-vector rotation Rz(0.3)·Ry(0.2)·Rx(0.1) turns about x first.
    D3DXQUATERNION xy, xyz;
    const D3DXQUATERNION qx = AboutAxis(1, 0, 0, 0.1f), qy = AboutAxis(0, 1, 0, 0.2f), qz = AboutAxis(0, 0, 1, 0.3f);
    // D3DXQuaternionMultiply applies its first operand first, so the product turns about x, then
    // y, then z, the order in which the angles must be taken apart again.
    D3DXQuaternionMultiply(&xy, &qx, &qy);
    D3DXQuaternionMultiply(&xyz, &xy, &qz);
    Write("one.skel", Content::SkeletonFile({BoneWithBind("only", -1, {1, 2, 3}, xyz)}).Data());
    Skeleton* skeleton = Build("<GameObjectComposition m_name=\"One\"><Skeleton m_skeletonFile=\"one.skel\"/></GameObjectComposition>");
    ASSERT_NE(skeleton, nullptr);
    Vector3 position;
    float x = 0, y = 0, z = 0;
    skeleton->GetBonePositionAndRotation(HashString("only"), position, x, y, z);
    EXPECT_NEAR(x, 0.1f, kTolerance);
    EXPECT_NEAR(y, 0.2f, kTolerance);
    EXPECT_NEAR(z, 0.3f, kTolerance);
    EXPECT_NEAR(position.z, 3.0f, kTolerance);

    // Values that no bone would produce here, so that outputs left alone can be told from outputs
    // set to zero.
    Vector3 untouched(7, 7, 7);
    float ux = 9, uy = 9, uz = 9;
    skeleton->GetBonePositionAndRotation(HashString("missing"), untouched, ux, uy, uz);
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Skeleton::GetBonePositionAndRotation",
                                      "Failed to find bone missing in skeleton one.skel."));
    EXPECT_EQ(untouched.x, 7.0f);
    EXPECT_EQ(ux, 9.0f);
  }

  TEST_F(SkeletonTest, ContentFaultsAreReportedOnceAndNeverReadOutOfBounds)
  {
    // Two tracks for three bones, one of them empty; a bone naming a later parent; 40 bones.
    Write("short.anim", Content::AnimationFile({Content::AnimationRecord{"short", 1.0f, {{Key(0, 5)}, {}}}}).Data());
    std::vector<Content::BoneRecord> bones = Content::ArmSkeleton(3);
    // A bone must come after its parent, because the parent's matrix has to be ready when the
    // child is posed. Bone 1 naming bone 2 breaks that rule.
    bones[1].parent = 2;
    Write("loop.skel", Content::SkeletonFile(bones).Data());
    // 40 bones are more than the 32 entries of the palette.
    Write("many.skel", Content::SkeletonFile(Content::ArmSkeleton(40)).Data());
    Skeleton* skeleton = BuildArm("m_currAnimation=\"short.anim\" m_loopAnimation=\"1\"");
    ASSERT_NE(skeleton, nullptr);
    // The mismatch exists in each of the five frames, yet just one report is expected.
    for (int frame = 0; frame < 5; ++frame)
      Step(skeleton, 0.1f);
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Skeleton::CalculateTransform",
                                      "Number of tracks and bones don't match. Animation short.anim was not intended for skeleton arm.skel."));
    // The root takes y = 5 from its only key. The bone with an empty track and the one with no
    // track each stay one unit above their parent, which gives 5 + 1 + 1 = 7.
    EXPECT_NEAR(skeleton->m_boneMatrices[0]._42, 5.0f, kTolerance);
    EXPECT_NEAR(skeleton->m_boneMatrices[2]._42, 7.0f, kTolerance) << "bones without keys keep their bind pose";

    // The animation is cleared so that the mismatch plays no part in what follows. The new
    // skeleton name is assigned directly and is picked up by the next Update.
    skeleton->m_currAnimation = HashString();
    skeleton->m_skeletonFile = HashString("loop.skel");
    Step(skeleton, 0.0f);
    Step(skeleton, 0.0f);
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Skeleton::Update", "arm1"));
    EXPECT_NEAR(skeleton->m_boneMatrices[1]._42, 1.0f, kTolerance) << "posed as a root at its bind position";

    skeleton->m_skeletonFile = HashString("many.skel");
    Step(skeleton, 0.0f);
    // All 40 bones get a model-space matrix, but only 32 fit the palette. The last bone, 39 units
    // up the chain, shows that posing does not stop at the palette's end.
    EXPECT_EQ(skeleton->m_boneMatrices.size(), 40u);
    EXPECT_EQ(skeleton->m_palette.size(), 32u);
    EXPECT_NEAR(skeleton->m_boneMatrices[39]._42, 39.0f, kTolerance);
    EXPECT_TRUE(GfTest::TakeReports().empty());
  }

  TEST_F(SkeletonTest, AMissingAnimationIsReportedOnceAndTheBindPoseShows)
  {
    Skeleton* skeleton = BuildArm();
    ASSERT_NE(skeleton, nullptr);
    // Empties the list of earlier reports, so that only those about the missing animation are
    // counted.
    GfTest::TakeReports();
    skeleton->SetCurrentAnimation(HashString("nowhere.anim"), true);
    for (int frame = 0; frame < 4; ++frame)
      Step(skeleton, 0.5f);
    const auto reports = GfTest::TakeReports();
    ASSERT_FALSE(reports.empty());
    EXPECT_LE(reports.size(), 2u) << "the resource manager reports the missing file once, not every frame";
    // The tip stands at its resting height of 2, as it would with no animation at all.
    EXPECT_NEAR(skeleton->m_boneMatrices[2]._42, 2.0f, kTolerance);
  }
}
