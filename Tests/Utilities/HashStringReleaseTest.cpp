/*
 * Checks when an interned name may be freed again. A name made by MakeReleasable can be released
 * as long as nobody has asked for the same text through the ordinary constructor; names known
 * earlier, null and empty ones are refused. The interned count and the return value of
 * ReleaseIfUnclaimed show which of these happened.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Utilities/HashString.h"

using namespace Glimmerfen;

namespace
{
  // Texts of this test alone, so that no other test interned them first.
  std::string Fresh(const char* what)
  {
    // The running test's name becomes part of the text, so two tests using the same word still get
    // different names.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string("release-") + info->name() + "-" + what;
  }
}

TEST(HashStringRelease, AnUnclaimedMadeUpNameIsFreedAndCanBeInternedAgain)
{
  const std::string text = Fresh("name");
  const std::size_t before = InternedStringCount();
  const HashString made = HashString::MakeReleasable(text.c_str());
  // Copied out before the release, since made must not be read once its record is freed.
  const uint32_t hash = made.GetHash();
  EXPECT_EQ(InternedStringCount(), before + 1);
  EXPECT_TRUE(HashString::ReleaseIfUnclaimed(made));
  EXPECT_EQ(InternedStringCount(), before);

  // The same text later is the same name with the same hash.
  const HashString again(text.c_str());
  EXPECT_STREQ(again.GetCString(), text.c_str());
  EXPECT_EQ(again.GetHash(), hash);
  EXPECT_EQ(InternedStringCount(), before + 1);
  EXPECT_FALSE(HashString::ReleaseIfUnclaimed(again)) << "a name made from its text is kept";
}

TEST(HashStringRelease, ANameAskedForByItsTextStays)
{
  const std::string text = Fresh("claimed");
  const HashString made = HashString::MakeReleasable(text.c_str());
  // Constructing from the text finds the record that made refers to and claims it, so the release
  // below has to fail or this handle would be left without its text.
  const HashString claimed(text.c_str());
  EXPECT_FALSE(HashString::ReleaseIfUnclaimed(made));
  EXPECT_STREQ(claimed.GetCString(), text.c_str());
  EXPECT_EQ(claimed, made);
}

TEST(HashStringRelease, OnlyNamesThatMakeReleasableInternedAreEverFreed)
{
  const std::string text = Fresh("known");
  const HashString known(text.c_str());
  // Finds the existing record and must not turn it into a releasable one, because known still
  // depends on it.
  const HashString made = HashString::MakeReleasable(text.c_str());
  EXPECT_EQ(made, known);
  EXPECT_FALSE(HashString::ReleaseIfUnclaimed(made)) << "the text was interned before";
  EXPECT_FALSE(HashString::ReleaseIfUnclaimed(HashString()));
  EXPECT_FALSE(HashString::ReleaseIfUnclaimed(HashString("")));
  EXPECT_STREQ(known.GetCString(), text.c_str());
}
