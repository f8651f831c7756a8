/*
 * Checks the matrices, scales and headings of a Transform against values worked out by hand, and
 * what it falls back to when a parent or skeleton is missing. Most tests build a small document
 * into the level, fetch its transforms by object name, change them and read the world values back.
 * Matrices are stored row by row with the translation in elements 3, 7 and 11, and they multiply
 * column vectors. The bone tests install a shared pose source that lives on the stack, so they
 * must reset it to nullptr before they return.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Core/BonePoseSource.h"
#include "Core/Transform.h"
#include "Meta/MetaData.h"
#include "Meta/PropertyHolder.h"
#include "Meta/Variant.h"
#include "FactoryTestSupport.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"

namespace FactoryTest
{
  namespace
  {
    constexpr float kHalfPi = 1.57079637f;
    // Needed because kHalfPi is a rounded value: its cosine is about -4e-8 and not 0, so elements
    // meant to be zero are slightly off.
    constexpr float kTolerance = 1e-5f;

    // Taking the array by reference makes the compiler refuse any length but 16. A mismatch does
    // not stop the loop, so one run shows all wrong elements.
    void ExpectMatrix(const Matrix4& actual, const float (&expected)[16], const char* what)
    {
      for (unsigned i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected[i], kTolerance) << what << ", element " << i;
    }

    // Treats v as a point with w = 1, so the translation is added, and ignores the last row. With
    // the translation (1, 2, 3) and no rotation, the origin goes to (1, 2, 3).
    Vector3 Apply(const Matrix4& m, const Vector3& v)
    {
      return Vector3(m.m[0] * v.x + m.m[1] * v.y + m.m[2] * v.z + m.m[3],
                     m.m[4] * v.x + m.m[5] * v.y + m.m[6] * v.z + m.m[7],
                     m.m[8] * v.x + m.m[9] * v.y + m.m[10] * v.z + m.m[11]);
    }

    // Answers every bone query with a pose the test sets, and counts the queries.
    struct FakeBones : BonePoseSource
    {
      // Turns only about Z, by angleZ, and notes the skeleton's type and the bone's name so that a
      // test can check what was asked for.
      void GetBonePositionAndRotation(Component* skeleton, const HashString& bone, Vector3& position, float& x, float& y,
                                      float& z) override
      {
        ++queries;
        lastSkeletonType = skeleton->GetMeta()->GetName();
        lastBone = bone.GetCString();
        position = pose;
        x = 0.0f;
        y = 0.0f;
        z = angleZ;
      }
      Vector3 pose;
      float angleZ = 0.0f;
      int queries = 0;
      std::string lastSkeletonType;
      std::string lastBone;
    };
  }

  class TransformTest : public Built
  {
  protected:
    // The Transform of the named object of a document built into the level.
    Transform* Build(const char* file) { return Get<Transform>(m_factory->CreateGameObject(file, m_level)); }
    // Reaches the objects below the root too, which Build does not return.
    Transform* Of(const char* name) { return Get<Transform>(m_factory->GetHandleByName(name)); }
  };

  // A bare Transform is enough here: it belongs to no object, so the test deletes it itself.
  TEST_F(TransformTest, ANewTransformIsTheIdentityAndTranslationFillsColumnThree)
  {
    Transform* transform = GF_NEW(Transform)();
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ExpectMatrix(transform->GetMatrix(), identity, "new");
    EXPECT_TRUE(transform->IsIdentity());
    transform->SetTranslation(Vector3(1, 2, 3));
    const float moved[16] = {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1};
    ExpectMatrix(transform->GetMatrix(), moved, "translated");
    EXPECT_FALSE(transform->IsIdentity());
    transform->SetToIdentity();
    ExpectMatrix(transform->GetMatrix(), identity, "reset");
    GF_DELETE(transform);
  }

  TEST_F(TransformTest, RotationsApplyXThenYThenZAndScalesMultiply)
  {
    Transform* transform = GF_NEW(Transform)();
    transform->SetRotationX(kHalfPi);
    transform->SetRotationZ(kHalfPi);
    // Rx turns (0, 0, 1) into (0, -1, 0), then Rz turns that into (1, 0, 0); the other order would give (0, -1, 0).
    const Vector3 turned = Apply(transform->GetMatrix(), Vector3(0, 0, 1));
    EXPECT_NEAR(turned.x, 1.0f, kTolerance);
    EXPECT_NEAR(turned.y, 0.0f, kTolerance);
    EXPECT_NEAR(turned.z, 0.0f, kTolerance);

    // Clears the two rotations, so that the matrix below shows scale alone.
    transform->SetToIdentity();
    transform->SetScale(2.0f);
    transform->SetScaleX(3.0f);
    const float scaled[16] = {6, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    ExpectMatrix(transform->GetMatrix(), scaled, "m_scale 2 times m_scaleX 3");
    const float unscaled[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ExpectMatrix(transform->GetMatrixNoScale(), unscaled, "no scale");
    // The getters return each factor by itself: the X axis is stretched by 6 in the matrix, but
    // GetScaleX gives 3.
    EXPECT_FLOAT_EQ(transform->GetScale(), 2.0f);
    EXPECT_FLOAT_EQ(transform->GetScaleX(), 3.0f);
    GF_DELETE(transform);
  }

  // A child's world matrix is its parent's world matrix times its own, so the parent's rotation
  // and scale act on the child's offset. C's offset (1, 0, 0) becomes (0, 2, 0) under P and is
  // added to P's position (1, 0, 0).
  TEST_F(TransformTest, AChainLocalToItsParentsMultipliesFromTheTop)
  {
    Build("Chain.xml");
    Transform* parent = Of("P");
    Transform* child = Of("C");
    Transform* grandchild = Of("G");
    ASSERT_TRUE(parent && child && grandchild);
    // P = T(1,0,0) Rz(pi/2) S(2): the columns are (0,2,0), (-2,0,0), (0,0,2) and the translation.
    const float p[16] = {0, -2, 0, 1, 2, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    ExpectMatrix(parent->GetMatrix(), p, "parent");
    // C = P T(1,0,0): the origin moves to P (1,0,0) = (1,2,0).
    const float c[16] = {0, -2, 0, 1, 2, 0, 0, 2, 0, 0, 2, 0, 0, 0, 0, 1};
    ExpectMatrix(child->GetMatrix(), c, "child");
    // G = C T(0,1,0): the origin moves to C (0,1,0) = (-1,2,0).
    const float g[16] = {0, -2, 0, -1, 2, 0, 0, 2, 0, 0, 2, 0, 0, 0, 0, 1};
    ExpectMatrix(grandchild->GetMatrix(), g, "grandchild");
    // Without scale: P' = T(1,0,0) Rz(pi/2), so G's origin is at (1,0,0) + Rz (1,1,0) = (0,1,0).
    const float gNoScale[16] = {0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1};
    ExpectMatrix(grandchild->GetMatrixNoScale(), gNoScale, "grandchild without scale");
    const Vector3 world = grandchild->GetWorldPosition();
    EXPECT_NEAR(world.x, -1.0f, kTolerance);
    EXPECT_NEAR(world.y, 2.0f, kTolerance);
    EXPECT_FLOAT_EQ(grandchild->GetScale(), 2.0f) << "own 1, times the child's 1, times the parent's 2";
  }

  TEST_F(TransformTest, ChildrenFollowEveryChangeOfTheirParent)
  {
    Build("Chain.xml");
    Transform* parent = Of("P");
    Transform* grandchild = Of("G");
    // Without this read the first change would meet an empty cache, and a parent that failed to
    // invalidate its descendants could go unnoticed.
    grandchild->GetMatrix();  // caches the world matrices
    struct Change
    {
      const char* what;
      void (*apply)(Transform&);
      Vector3 expectedOrigin;  // of the grandchild
    };
    // The grandchild's origin is P (1,1,0) with P = T(t) Rz(a) S(s): t + s Rz(a) (1,1,0).
    const Change changes[] = {
      {"SetTranslation", [](Transform& t) { t.SetTranslation(Vector3(0, 0, 5)); }, Vector3(-2, 2, 5)},
      {"SetScale", [](Transform& t) { t.SetScale(1.0f); }, Vector3(-1, 1, 5)},
      {"ApplyRotationZ", [](Transform& t) { t.ApplyRotationZ(kHalfPi); }, Vector3(-1, -1, 5)},
      {"SetRotationZ", [](Transform& t) { t.SetRotationZ(0.0f); }, Vector3(1, 1, 5)},
    };
    // The changes build on each other, so the order of the rows matters. From a quarter turn and
    // scale 2, moving to (0, 0, 5) gives (-2, 2, 5), and scale 1 then gives (-1, 1, 5).
    // ApplyRotationZ adds a second quarter turn for (-1, -1, 5), while SetRotationZ replaces the
    // angle and gives (1, 1, 5). Each read also fills the cache again for the next row.
    for (const Change& change : changes)
    {
      change.apply(*parent);
      const Vector3 origin = grandchild->GetWorldPosition();
      EXPECT_NEAR(origin.x, change.expectedOrigin.x, kTolerance) << change.what;
      EXPECT_NEAR(origin.y, change.expectedOrigin.y, kTolerance) << change.what;
      EXPECT_NEAR(origin.z, change.expectedOrigin.z, kTolerance) << change.what;
    }
  }

  TEST_F(TransformTest, ScaleGettersMultiplyUpTheChain)
  {
    Build("Chain.xml");
    Of("C")->SetScale(3.0f);
    EXPECT_FLOAT_EQ(Of("C")->GetScale(), 6.0f) << "own 3 times the parent's 2";
    Of("P")->SetScaleY(4.0f);
    // Only the Y factors are multiplied: 1 for G, 1 for C and 4 for P. The uniform scales, 3 on C
    // and 2 on P, do not enter.
    EXPECT_FLOAT_EQ(Of("G")->GetScaleY(), 4.0f);
    EXPECT_FLOAT_EQ(Of("P")->GetScaleY(), 4.0f) << "not local to a parent: the field alone";
  }

  TEST_F(TransformTest, LocalToAParentThatIsNoneReportsAndUsesItsOwnValues)
  {
    Transform* transform = Build("Named.xml");
    transform->m_isLocalToParent = true;
    transform->SetTranslation(Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(transform->GetWorldPosition().y, 2.0f);
    // Taken before the scale is asked for, so that each query is checked for exactly one report of
    // its own.
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Transform::GetMatrixAfterHierarchy",
                                      "Can't get parent of parent in GetMatrix"));
    EXPECT_FLOAT_EQ(transform->GetScaleZ(), 1.0f);
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Transform::GetScaleZ",
                                      "An object named A is local to parent when it has no parent."));
  }

  TEST_F(TransformTest, AParentWithoutATransformLeavesTheChildOnItsOwnValues)
  {
    Build("Gap.xml");
    Transform* bottom = Of("Bottom");
    EXPECT_FLOAT_EQ(bottom->GetWorldPosition().y, 1.0f);
    const auto reports = GfTest::TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    // The report comes from the search for a Transform on the parent; the child then uses its own
    // values.
    EXPECT_EQ(reports[0].function, "Glimmerfen::GameObjectComposition::GetComponent");
    // Moving the grandparent does not reach through the object without a Transform.
    Of("Top")->SetTranslation(Vector3(9, 9, 9));
    // A 9 here would mean that Top's move had passed through the object in between.
    EXPECT_FLOAT_EQ(bottom->GetWorldPosition().x, 0.0f);
    // Drops whatever the second read reported, since only the first read's report is of interest.
    GfTest::TakeReports();
  }

  TEST_F(TransformTest, TheHeadingOfAnUnrotatedObject)
  {
    Transform* transform = Build("Named.xml");
    EXPECT_FLOAT_EQ(transform->GetHeadingAngle(), 4.712389f + std::atan2(1.0f, 0.0f));
    // 3pi/2 + pi/2 is a full turn, so an unrotated object answers 2pi and not 0.
    EXPECT_NEAR(transform->GetHeadingAngle(), 6.2831855f, kTolerance);
    const Vector3 heading = transform->GetHeading();
    EXPECT_FLOAT_EQ(heading.y, 1.0f);
    transform->SetRotationZ(kHalfPi);
    EXPECT_NEAR(transform->GetHeading().x, -1.0f, kTolerance);
    // A quarter turn swings the heading from +Y to -X, and the angle comes out as the turn itself,
    // pi/2.
    EXPECT_NEAR(transform->GetHeadingAngle(), kHalfPi, 1e-4f);
  }

  // A bone can move without any setter being called, so a cached matrix cannot be trusted for a
  // locked transform or for the children below it.
  TEST_F(TransformTest, ABoneLockedTransformReadsItsBoneAtEveryRequest)
  {
    FakeBones bones;
    SetBonePoseSource(&bones);
    Build("Bones.xml");
    Transform* hand = Of("Hand");
    Transform* ring = Of("Ring");
    bones.pose = Vector3(1, 2, 3);
    EXPECT_FLOAT_EQ(hand->GetWorldPosition().x, 1.0f);
    EXPECT_EQ(bones.lastSkeletonType, "Skeleton");
    EXPECT_EQ(bones.lastBone, "wrist");
    bones.pose = Vector3(4, 5, 6);
    hand->GetMatrix();
    EXPECT_EQ(bones.queries, 2) << "nothing was set, yet the bone is read again";
    // The pose also shows in the transform's own translation, not just in the matrix.
    EXPECT_FLOAT_EQ(hand->GetTranslation().z, 6.0f);
    // A child local to the bone-locked object follows the bone too.
    bones.angleZ = kHalfPi;
    const Vector3 ringAt = ring->GetWorldPosition();
    EXPECT_NEAR(ringAt.x, 4.0f, kTolerance);
    // The bone's turn about Z leaves the ring's offset along Z alone, so its height is 6 + 1 = 7;
    // with the bone at the origin it is 1.
    EXPECT_NEAR(ringAt.z, 7.0f, kTolerance);
    bones.pose = Vector3(0, 0, 0);
    EXPECT_NEAR(ring->GetWorldPosition().z, 1.0f, kTolerance);
    // The source is a local and must be unhooked before it goes out of scope.
    SetBonePoseSource(nullptr);
  }

  // The reflected members themselves are in the table of CoreTypesTest.cpp.
  TEST_F(TransformTest, ACallThroughTheReflectedMethodsReachesTheObject)
  {
    const MetaData* type = Glimmerfen::GetMeta<Transform>();
    ASSERT_NE(type, nullptr);
    // A call through the records reaches the object: the translation set is the one read back.
    Transform* transform = Build("Named.xml");
    const Vector3 where(4, 5, 6);
    const VariantRef argument = VariantRef::Of(where);
    Variant ignored;
    static_cast<const Meta::FunctionRecord*>(type->GetMember("SetTranslation"))->m_function.Invoke(ignored, transform, &argument, 1);
    Variant read;
    static_cast<const Meta::FunctionRecord*>(type->GetMember("GetWorldPosition"))->m_function.Invoke(read, transform, nullptr, 0);
    // Checked before the cast below, which relies on GetWorldPosition returning a Vector3.
    ASSERT_NE(read.GetData(), nullptr);
    const Vector3& position = *static_cast<const Vector3*>(read.GetData());
    EXPECT_EQ(position.x, 4.0f);
    EXPECT_EQ(position.y, 5.0f);
    EXPECT_EQ(position.z, 6.0f);
  }

  TEST_F(TransformTest, ABoneLockWithoutASkeletonAboveKeepsTheFields)
  {
    FakeBones bones;
    SetBonePoseSource(&bones);
    Build("Boneless.xml");
    Transform* arm = Of("Arm");
    EXPECT_FLOAT_EQ(arm->GetWorldPosition().y, 2.0f);
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Transform::UpdateTransform",
                                      "Failed to find a parent with a skeleton when locked to bone wrist."));
    // With no skeleton found, the source is never asked, and the arm stays at its own y of 2.
    EXPECT_EQ(bones.queries, 0);
    arm->m_isLocalToParent = true;
    arm->GetMatrix();
    const auto reports = GfTest::TakeReports();
    ASSERT_FALSE(reports.empty());
    // Only the first report is compared, so others may follow it from the same read.
    EXPECT_EQ(reports[0].message, "Cannot be local to parent and lock to a bone. They are mutually exclusive.");
    SetBonePoseSource(nullptr);
  }
}
