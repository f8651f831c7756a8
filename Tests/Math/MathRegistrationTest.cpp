/*
 * Checks how the reflection system describes the math types: kind, size, float members and, where
 * a type has them, the operations to create, copy, delete and convert to text. The tests share the
 * MathMeta fixture, which registers the types before a test body and releases them after it, so
 * each test looks up its MetaData again instead of keeping a pointer. Objects made through New or
 * NewCopy are handed back to Delete on the same MetaData.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "Math/AABB.h"
#include "Math/GfColor.h"
#include "Math/MathTypes.h"
#include "Math/Normal3.h"
#include "Math/Point3.h"
#include "Math/Ray3.h"
#include "Math/Vector3.h"
#include "Meta/BasicTypes.h"
#include "Meta/MetaData.h"
#include "Meta/MetaRegistration.h"
#include "Meta/MetaTypes.h"
#include "Meta/PropertyHolder.h"
#include "Support/GfTest.h"

using namespace Glimmerfen;

namespace
{
  class MathMeta : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The joined list is static and built once, while registration is repeated for each test
      // because TearDown releases it.
      static const std::vector<MetaListEntry> kTypes = JoinMetaTypeLists({MetaTypes(), MathTypes()});
      RegisterMetaTypes(kTypes);
    }
    void TearDown() override { ReleaseMetaTypes(); }

    // The float members in order, with their offsets.
    static std::string Members(const MetaData& meta)
    {
      // Each entry ends in a space, the last one too, so an expected string needs that trailing
      // space. The property holder is used without a null check; Ray3, for one, reports having
      // none.
      std::string out;
      for (const auto& member : meta.GetPropertyHolder()->GetDataMembers())
        out += std::string(member.m_name) + "@" + std::to_string(member.m_offset) + ":" + member.m_type->GetName() + " ";
      return out;
    }
  };
}

TEST_F(MathMeta, VectorTypesAreReflectedWithTheirKindsAndMembers)
{
  struct Case
  {
    const char* name;
    MetaKind kind;
  };
  // The three types share one layout of three floats, but Point3 is registered as KindHandle and
  // has no kind of its own here.
  const Case cases[] = {{"Vector3", KindVector3}, {"Normal3", KindNormal3}, {"Point3", KindHandle}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    MetaData* meta = GetMetaByName(c.name);
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->GetKind(), c.kind);
    EXPECT_EQ(meta->GetSize(), 12);
    EXPECT_TRUE(meta->HasAllocator());
    EXPECT_TRUE(meta->HasCopier());
    EXPECT_EQ(Members(*meta), "x@0:float y@4:float z@8:float ");

    void* fresh = meta->New();
    ASSERT_NE(fresh, nullptr);
    // Reading the object as a float array relies on the offsets 0, 4 and 8 compared just above.
    const float* xyz = static_cast<const float*>(fresh);
    EXPECT_EQ(xyz[0], 0.0f);
    EXPECT_EQ(xyz[1], 0.0f);
    EXPECT_EQ(xyz[2], 0.0f);
    meta->Delete(fresh);
  }
  EXPECT_TRUE(GetMetaByName("Vector3")->HasStringConverter());
  EXPECT_FALSE(GetMetaByName("Normal3")->HasStringConverter());
  EXPECT_FALSE(GetMetaByName("Point3")->HasStringConverter());
}

TEST_F(MathMeta, Vector3TextThroughReflection)
{
  MetaData* meta = GetMeta<Vector3>();
  ASSERT_NE(meta, nullptr);
  Vector3 v(1.0f, 2.5f, -3.0f);
  EXPECT_STREQ(meta->ToString(&v).GetCString(), "[1.000000,2.500000,-3.000000]");
  struct Case
  {
    const char* text;
    float x, y, z;
  };
  const Case cases[] = {
    {"[1, 2, 3]", 1, 2, 3},
    {"[1,2,3]", 1, 2, 3},
    {"[1, 2]", 1, 2, 0},
    {"junk", 0, 0, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    // Starting at 9 shows that FromString writes all three components: "[1, 2]" has to turn z from
    // 9 into 0, and "junk" has to clear the whole vector.
    Vector3 read(9, 9, 9);
    meta->FromString(HashString(c.text), &read);
    EXPECT_EQ(read.x, c.x);
    EXPECT_EQ(read.y, c.y);
    EXPECT_EQ(read.z, c.z);
  }
}

TEST_F(MathMeta, RecordsStartAsTheirNewValues)
{
  MetaData* ray = GetMetaByName("Ray3");
  ASSERT_NE(ray, nullptr);
  EXPECT_EQ(ray->GetKind(), KindRay3);
  EXPECT_EQ(ray->GetSize(), static_cast<int>(sizeof(Ray3)));
  EXPECT_FALSE(ray->HasPropertyHolder());
  void* r = ray->New();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(static_cast<Ray3*>(r)->maxT, FLT_MAX);
  // The copy is an object of its own, so both r and copy need a Delete.
  void* copy = ray->NewCopy(r);
  EXPECT_EQ(static_cast<Ray3*>(copy)->maxT, FLT_MAX);
  ray->Delete(r);
  ray->Delete(copy);

  MetaData* box = GetMetaByName("AABB");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetKind(), KindAABB);
  void* b = box->New();
  ASSERT_NE(b, nullptr);
  // A new box is inverted, with min above max, which marks it as empty.
  EXPECT_GT(static_cast<AABB*>(b)->min.x, static_cast<AABB*>(b)->max.x);
  box->Delete(b);
  EXPECT_TRUE(GfTest::TakeReports().empty());
}

TEST_F(MathMeta, ColourHasMembersButNoValueOperations)
{
  MetaData* colour = GetMetaByName("GfColor");
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(colour->GetKind(), KindHandle);
  EXPECT_EQ(colour->GetSize(), 16);
  EXPECT_EQ(Members(*colour), "r@0:float g@4:float b@8:float a@12:float ");
  EXPECT_FALSE(colour->HasAllocator());
  EXPECT_FALSE(colour->HasCopier());
}
