// Skeleton and animation files: bones and tracks read field by field, the header checks that
// let reading go on, and files cut short or claiming more than they hold refused with a report.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GameContent.h"
#include "GraphicsSystem/Resources/ChunkReader.h"
#include "GraphicsSystem/Resources/SkeletonResources.h"
#include "GraphicsTestSupport.h"
#include "Support/GfTest.h"

namespace GraphicsTest
{
  namespace
  {
    constexpr const char* kSkeletonCreate = "Glimmerfen::SkeletonFactory::Create";
    constexpr const char* kAnimationCreate = "Glimmerfen::AnimationFactory::Create";

    // Gives both bones the same track of two keys. The first keeps the record's defaults; the
    // second sits at `duration` and carries y and the rotation, so the tests look at key 1, where
    // a wrong record or a skipped field shows.
    Content::AnimationRecord TwoBoneAnimation(const std::string& name, float duration, float y)
    {
      Content::AnimationRecord a{name, duration, {}};
      for (int bone = 0; bone < 2; ++bone)
      {
        Content::KeyRecord first, second;
        second.time = duration;
        second.position[1] = y;
        // A unit quaternion, as 0.36 + 0.64 = 1.
        second.rotation[2] = 0.6f, second.rotation[3] = 0.8f;
        a.tracks.push_back({first, second});
      }
      return a;
    }
  }

  // The bytes with the u32 at `at` set to 0xFFFFFFFF.
  std::vector<uint8_t> WithCount(std::vector<uint8_t> bytes, size_t at)
  {
    // Four equal bytes, so the count reads the same in either byte order.
    const uint8_t all[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    // An offset whose four bytes do not fit leaves the bytes as they were instead of writing past
    // the vector.
    if (at + 4 <= bytes.size())
      std::copy(all, all + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
  }

  class SkeletonFiles : public GraphicsFixture
  {
  protected:
    // The cast is unchecked: the type name given to Get has to be the one whose factory makes a
    // SkeletonResource.
    SkeletonResource* SkeletonOf(const char* name) { return static_cast<SkeletonResource*>(Get("SkeletonResource", name)); }
    AnimationResource* AnimationOf(const char* name)
    {
      return static_cast<AnimationResource*>(Get("AnimationResource", name));
    }
    // The factory's own result (no resource manager report for a null one); destroyed after.
    template <typename Factory>
    bool Made(const char* name)
    {
      Factory factory;
      // The factory is given the full path, where Get takes the bare file name.
      ResourceBase* resource = factory.Create(HashString(PathOf(name).c_str()));
      // Destroy is called for a null result too. After it only the pointer's value is compared;
      // the resource must not be read any more.
      factory.Destroy(resource);
      return resource != nullptr;
    }
  };

  TEST_F(SkeletonFiles, BonesAreReadWithTheirNamesParentsAndPoses)
  {
    std::vector<Content::BoneRecord> bones = Content::ArmSkeleton(3);
    // Each changed component gets a value of its own, so a reader that swaps components, or takes
    // the bind rotation for the inverse one, fails below.
    bones[2].bindRotation[0] = 0.5f, bones[2].bindRotation[3] = 0.75f;
    bones[2].inverseBindRotation[1] = -0.25f;
    // 255 is the longest name a one-byte length can give. Parent 0 makes this bone a branch off
    // the root, so a parent is not just the bone before.
    bones.push_back(Content::BoneRecord{std::string(255, 'n'), 0, {1, 2, 3}, {0, 0, 0, 1}, {-1, -2, -3}, {0, 0, 0, 1}});
    Write("arm.skel", Content::SkeletonFile(bones).Data());
    // A whole file with zero bones is valid and gives an empty resource, unlike a file of zero
    // bytes, for which the factory returns null.
    Write("none.skel", Content::SkeletonFile({}).Data());
    Start();
    SkeletonResource* skeleton = SkeletonOf("arm.skel");
    ASSERT_NE(skeleton, nullptr);
    // Asserted, not expected, because the lines below index up to bone 3.
    ASSERT_EQ(skeleton->m_bones.size(), 4u);
    EXPECT_EQ(skeleton->m_bones[1].name, HashString("arm1"));
    // The root has no parent and says so with -1, so the field has to be read as signed.
    EXPECT_EQ(skeleton->m_bones[0].parent, -1);
    EXPECT_EQ(skeleton->m_bones[2].parent, 1);
    EXPECT_FLOAT_EQ(skeleton->m_bones[2].bindPosition.y, 2.0f);
    EXPECT_FLOAT_EQ(skeleton->m_bones[2].inverseBindPosition.y, -2.0f);
    EXPECT_FLOAT_EQ(skeleton->m_bones[2].bindRotation.x, 0.5f);
    EXPECT_FLOAT_EQ(skeleton->m_bones[2].bindRotation.w, 0.75f);
    EXPECT_FLOAT_EQ(skeleton->m_bones[2].inverseBindRotation.y, -0.25f);
    // Compares the text itself, so a long name that was cut would show.
    EXPECT_EQ(std::string(skeleton->m_bones[3].name.GetCString()), std::string(255, 'n'));
    EXPECT_FLOAT_EQ(skeleton->m_bones[3].inverseBindPosition.z, -3.0f);
    SkeletonResource* none = SkeletonOf("none.skel");
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->m_bones.empty());
  }

  TEST_F(SkeletonFiles, AnAnimationFileKeepsItsLastRecord)
  {
    // The two records differ in name, duration and y, so anything left over from the first is seen
    // in the checks.
    Write("two.anim", Content::AnimationFile({TwoBoneAnimation("first", 1.0f, 5), TwoBoneAnimation("second", 2.5f, 7)}).Data());
    Start();
    AnimationResource* animation = AnimationOf("two.anim");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->m_animationName, HashString("second"));
    EXPECT_FLOAT_EQ(animation->m_duration, 2.5f);
    // Two tracks and not four: the second record's tracks replace those of the first instead of
    // being added to them.
    ASSERT_EQ(animation->m_tracks.size(), 2u);
    ASSERT_EQ(animation->m_tracks[1].size(), 2u);
    EXPECT_FLOAT_EQ(animation->m_tracks[1][1].time, 2.5f);
    EXPECT_FLOAT_EQ(animation->m_tracks[1][1].position.y, 7.0f);
    EXPECT_FLOAT_EQ(animation->m_tracks[1][1].rotation.z, 0.6f);
    EXPECT_FLOAT_EQ(animation->m_tracks[1][1].rotation.w, 0.8f);
  }

  TEST_F(SkeletonFiles, AWrongTagOrVersionIsReportedAndReadingGoesOn)
  {
    // "skel" written byte by byte instead of as the number.
    Write("bytes.skel", Content::SkeletonFile(Content::ArmSkeleton(2), 0x6C656B73).Data());
    // Only the version report is expected for this file, so the tag passed here is the accepted
    // one and 1 is not the accepted version.
    Write("version.anim", Content::AnimationFile({Content::ArmIdle(2)}, 0x616E696D, 1).Data());
    Start();
    SkeletonResource* skeleton = SkeletonOf("bytes.skel");
    // Taken before the next file is loaded, so that each load is checked against its own single
    // report.
    EXPECT_TRUE(GfTest::TookOneReport(1, kSkeletonCreate, "Wrong file type read in file."));
    ASSERT_NE(skeleton, nullptr);
    // The bones arrive in spite of the report: a wrong tag is a complaint and does not stop the
    // reader.
    EXPECT_EQ(skeleton->m_bones.size(), 2u);
    AnimationResource* animation = AnimationOf("version.anim");
    EXPECT_TRUE(GfTest::TookOneReport(1, kAnimationCreate, "Wrong version number read in file."));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->m_tracks.size(), 2u);
  }

  TEST_F(SkeletonFiles, AMissingFileGivesAnEmptyResourceAndAnEmptyOneNone)
  {
    Write("empty.skel", std::string());
    Start();
    // The factory is called directly, so the resource belongs to the test and has to go back
    // through Destroy.
    SkeletonFactory factory;
    const std::string missing = PathOf("gone.skel");
    ResourceBase* resource = factory.Create(HashString(missing.c_str()));
    EXPECT_TRUE(GfTest::TookOneReport(1, kSkeletonCreate, "Failed to open file " + missing + "."));
    ASSERT_NE(resource, nullptr);
    EXPECT_TRUE(static_cast<SkeletonResource*>(resource)->m_bones.empty());
    factory.Destroy(resource);
    // A file that opens but holds no bytes gives null, while the missing one above gave a resource
    // without bones.
    EXPECT_FALSE(Made<SkeletonFactory>("empty.skel"));
    EXPECT_TRUE(GfTest::TookOneReport(1, kSkeletonCreate, "Empty file."));
  }

  TEST_F(SkeletonFiles, FilesCutShortOrClaimingTooMuchAreRefusedWithOneReportNamingThem)
  {
    // Two good files that every case below damages in one place, so a refusal can only come from
    // that damage.
    const Content::ByteWriter skeleton = Content::SkeletonFile(Content::ArmSkeleton(3));
    const Content::ByteWriter animation = Content::AnimationFile({Content::ArmWave(3, 2.0f)});
    // arm_wave: header 12, name 1 + 8, duration 4, track count 4, then each track's key count.
    const size_t firstTrack = 12 + 9 + 4 + 4;
    struct Case
    {
      const char* name;
      std::vector<uint8_t> bytes;
      bool skeleton;
    };
    // The counts are overwritten at known offsets. 8 is the last u32 of the 12-byte header;
    // firstTrack is 12 + 9 + 4 + 4 = 29, so the track count is at 25 and the first key count at
    // 29. A count of 0xFFFFFFFF has to be refused against the bytes left, before anything is sized
    // by it. "midkey" ends 40 bytes into the first track's keys.
    const std::vector<Case> cases = {
        {"midbone.skel", skeleton.Truncated(12 + 61 + 20), true},
        {"lastbyte.skel", skeleton.Truncated(skeleton.Data().size() - 1), true},
        {"count.skel", WithCount(skeleton.Data(), 8), true},
        {"midkey.anim", animation.Truncated(firstTrack + 4 + 40), false},
        {"lastbyte.anim", animation.Truncated(animation.Data().size() - 1), false},
        {"records.anim", WithCount(animation.Data(), 8), false},
        {"tracks.anim", WithCount(animation.Data(), firstTrack - 4), false},
        {"keys.anim", WithCount(animation.Data(), firstTrack), false},
    };
    for (const Case& c : cases)
      Write(c.name, c.bytes);
    Start();
    for (const Case& c : cases)
    {
      EXPECT_FALSE(c.skeleton ? Made<SkeletonFactory>(c.name) : Made<AnimationFactory>(c.name)) << c.name;
      // Taking the reports empties the list, so a second report of one case cannot be counted for
      // the next.
      const auto reports = GfTest::TakeReports();
      ASSERT_EQ(reports.size(), 1u) << c.name;
      EXPECT_EQ(reports[0].function, c.skeleton ? kSkeletonCreate : kAnimationCreate) << c.name;
      // The message has to hold the whole path, so that the reader of the report can find the
      // file.
      EXPECT_NE(reports[0].message.find(PathOf(c.name)), std::string::npos) << c.name << ": " << reports[0].message;
    }
  }

  TEST_F(SkeletonFiles, ABrokenEditOfAnAnimationKeepsTheLastGoodOne)
  {
    const Content::ByteWriter good = Content::AnimationFile({Content::ArmWave(3, 2.0f)});
    Write("wave.anim", good.Data());
    Start();
    AnimationResource* first = AnimationOf("wave.anim");
    ASSERT_NE(first, nullptr);
    // 30 bytes end one byte into the first track's key count at 29. The name, duration and track
    // count are still whole, so a reader that filled the live resource as it went would already
    // have changed it.
    Write("wave.anim", good.Truncated(30));
    ChangeAndReload("wave.anim");
    const auto reports = GfTest::TakeReports();
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports[0].message.find("wave.anim"), std::string::npos);
    // The same object is still handed out, with its old duration, so pointers held elsewhere stay
    // good through a failed reload.
    EXPECT_EQ(AnimationOf("wave.anim"), first);
    EXPECT_FLOAT_EQ(first->m_duration, 2.0f);
    // A new duration, 4 instead of 2, tells the reloaded animation from the kept one.
    Write("wave.anim", Content::AnimationFile({Content::ArmWave(3, 4.0f)}).Data());
    ChangeAndReload("wave.anim");
    // Asked for again instead of using `first`: the test does not promise that a good reload keeps
    // the object.
    ASSERT_NE(AnimationOf("wave.anim"), nullptr);
    EXPECT_FLOAT_EQ(AnimationOf("wave.anim")->m_duration, 4.0f);
  }

  TEST(ChunkReaderTest, ReadsLittleEndianFieldsAndRefusesToReadPastTheEnd)
  {
    // In order: the u32 0x12345678, the float with bits 0xBF800000, which is -1, the i32
    // 0xFFFFFFFE, which is -2, then a string length of 3 with only two characters. 15 bytes in
    // all.
    const uint8_t bytes[] = {0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x80, 0xBF, 0xFE, 0xFF, 0xFF, 0xFF, 0x03, 'a', 'b'};
    ChunkReader reader;
    reader.OpenBytes(bytes, sizeof(bytes));
    uint32_t u = 0;
    float f = 0;
    int32_t i = 0;
    ASSERT_TRUE(reader.ReadU32(u));
    EXPECT_EQ(u, 0x12345678u);
    ASSERT_TRUE(reader.ReadF32(f));
    // Compared exactly, since the float's bits are only copied.
    EXPECT_EQ(f, -1.0f);
    ASSERT_TRUE(reader.ReadI32(i));
    EXPECT_EQ(i, -2);
    // Three bytes are left after the 12 read. Two elements of 2 bytes need 4 and do not fit; three
    // of 1 byte just do.
    EXPECT_FALSE(reader.CanHold(2, 2));
    EXPECT_TRUE(reader.CanHold(3, 1));
    // Elements of size zero need no room, so even the largest count fits, and the check must not
    // divide by the size.
    EXPECT_TRUE(reader.CanHold(0xFFFFFFFFu, 0));
    HashString text;
    EXPECT_FALSE(ReadLengthPrefixedString(reader, text));  // three characters promised, two there
    // The length byte was consumed, 15 - 12 - 1 = 2, but the two characters were not.
    EXPECT_EQ(reader.Remaining(), 2u);
    // A refused read changes neither the output nor the position: u keeps its value and Skip can
    // still pass both bytes.
    EXPECT_FALSE(reader.ReadU32(u));
    EXPECT_EQ(u, 0x12345678u);
    EXPECT_TRUE(reader.Skip(2));
    EXPECT_FALSE(reader.Skip(1));
  }
}
