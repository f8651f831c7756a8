/*
 * Checks string hashing and the interning table built on it. A text is hashed, looked up by that
 * hash, and stored in one allocated record that equal texts and copies then share; a counting
 * allocator and pointer comparisons make the sharing visible. The table is common to the whole
 * process, so tests that count allocations use texts of their own, and the one that empties the
 * table does so in a child process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Support/GfTest.h"
#include "Utilities/Allocator.h"
#include "Utilities/CountingAllocator.h"
#include "Utilities/HashString.h"

using namespace Glimmerfen;


// The short texts cover the hash's tail handling: one, two and three leftover bytes, then "abcd"
// as one full 4-byte block with no tail.
TEST(StringHash, MatchesMurmurHash3PublishedValues)
{
  struct Case
  {
    const char* text;
    uint32_t hash;
  };
  const Case cases[] = {
    {"", 0x00000000u},      {"a", 0x3c2569b2u},     {"ab", 0x9bbfd75fu},  {"abc", 0xb3dd93fau},
    {"abcd", 0x43ed676au},  {"foo", 0xf6a5c420u},   {"hello", 0x248bfa47u},
    {"The quick brown fox jumps over the lazy dog", 0x2e4ff723u},
    {"\xe9", 0x44c6d4b2u},  // tail bytes are unsigned
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(Utils::StringHash(c.text), c.hash) << '"' << c.text << '"';
    EXPECT_EQ(HashString(c.text).GetHash(), c.hash) << '"' << c.text << '"';
  }
  // The form with a length and a seed agrees with the plain one when the seed is 0.
  EXPECT_EQ(Utils::StringHash("hello", 5, 0), 0x248bfa47u);
}

TEST(HashString, InterningTheSameTextTwiceSharesOneRecordAndAllocatesOnce)
{
  // Counts from here on, so the text below must not have been interned earlier or the first count
  // would be 0.
  CountingAllocator counter;
  const std::size_t before = InternedStringCount();
  HashString first("InterningIdentity_abc");
  EXPECT_EQ(counter.Allocations(), 1);
  // The temporary string holds the same characters at another address, so a match must come from
  // the content and not from the pointer.
  HashString second(std::string("InterningIdentity_abc").c_str());
  EXPECT_EQ(counter.Allocations(), 1);
  EXPECT_EQ(first.GetCString(), second.GetCString());
  EXPECT_EQ(InternedStringCount(), before + 1);
  EXPECT_EQ(first.GetLength(), 21);
  EXPECT_STREQ(first.GetCString(), "InterningIdentity_abc");
}

TEST(HashString, RecordIsAnEngineArrayOfLengthPlus16Characters)
{
  CountingAllocator counter;
  HashString text("RecordSizeProbe");
  ASSERT_EQ(counter.Allocations(), 1);
  // Steps back from the characters to the start of the record, which is the address the allocator
  // knows. For 15 characters the array count is 31.
  const char* record = reinterpret_cast<const char*>(text.GetCString()) - offsetof(HashString::Record, text);
  EXPECT_EQ(ArrayCount(record), 15u + 16u);
}

// Null and empty stay distinguishable by GetCString, nullptr against "", yet they share hash 0,
// compare equal and both count as having no text.
TEST(HashString, NullAndEmptyHashToZeroAndCompareEqual)
{
  const HashString null;
  const HashString empty("");
  const HashString a("a");
  EXPECT_EQ(null.GetCString(), nullptr);
  EXPECT_EQ(null.GetLength(), 0);
  EXPECT_EQ(null.GetHash(), 0u);
  EXPECT_FALSE(null.HasText());
  EXPECT_STREQ(empty.GetCString(), "");
  EXPECT_EQ(empty.GetHash(), 0u);
  EXPECT_FALSE(empty.HasText());
  EXPECT_TRUE(a.HasText());
  EXPECT_EQ(HashString(static_cast<const char*>(nullptr)).GetCString(), nullptr);

  struct Case
  {
    HashString left, right;
    bool equal;
  };
  const Case cases[] = {
    {null, empty, true}, {empty, null, true}, {null, null, true}, {empty, empty, true},
    {null, a, false},    {a, null, false},    {empty, a, false},  {a, empty, false},
    {a, HashString("a"), true}, {a, HashString("b"), false}, {HashString("ab"), HashString("abc"), false},
  };
  for (const Case& c : cases)
  {
    // A null text is replaced in the message, because streaming a null character pointer is not
    // allowed.
    EXPECT_EQ(c.left == c.right, c.equal) << '"' << (c.left.GetCString() ? c.left.GetCString() : "(null)") << "\" == \""
                                          << (c.right.GetCString() ? c.right.GetCString() : "(null)") << '"';
    EXPECT_EQ(c.left != c.right, !c.equal);
  }
}

TEST(HashString, CopiesShareTheRecordAndHashByTheStoredHash)
{
  HashString original("Transform");
  HashString copy = original;
  HashString assigned;
  assigned = copy;
  EXPECT_EQ(assigned.GetCString(), original.GetCString());
  EXPECT_EQ(std::hash<HashString>()(assigned), Utils::StringHash("Transform"));
}

// Names are identified by hash alone, so the second text cannot get a record of its own: it is
// reported, and its handle reads "name125989".
TEST(HashString, ACollidingTextIsReportedAndYieldsTheFirstRecord)
{
  // Two names that MurmurHash3 maps to the same value.
  ASSERT_EQ(Utils::StringHash("name125989"), Utils::StringHash("name139747"));
  HashString first("name125989");
  HashString second("name139747");
  EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::HashString::HashString", "Hash collision"));
  EXPECT_EQ(second.GetCString(), first.GetCString());
  // Asking again for the text that owns the record is an ordinary hit and reports nothing.
  HashString again("name125989");
  EXPECT_TRUE(GfTest::TakeReports().empty());
}

// The child exits with 0 only if the table ends up empty, the number of frees equals the number of
// records, and at least the two probes were there; otherwise it exits with 3.
TEST(HashStringDeathTest, ReleaseFreesEveryRecordThroughTheAllocator)
{
  // In a child process: releasing the table would pull the records out from under other tests.
  EXPECT_EXIT(
    {
      HashString("ReleaseProbe1");
      HashString("ReleaseProbe2");
      const std::size_t count = InternedStringCount();
      int frees = 0;
      struct FreeCounter final : GlobalAllocator
      {
        // The allocator in place before the swap. Calls are passed on to it, since the records
        // came from it and must go back to it, and it is installed again before the child exits.
        GlobalAllocator* next;
        int* frees;
        void* Allocate(std::size_t s, int f, const FileLine* w) override { return next->Allocate(s, f, w); }
        void Free(void* m) override
        {
          ++*frees;
          next->Free(m);
        }
      } freeCounter;
      freeCounter.next = GetGlobalAllocator();
      freeCounter.frees = &frees;
      SetGlobalAllocator(&freeCounter);
      ReleaseHashStrings();
      SetGlobalAllocator(freeCounter.next);
      std::exit(InternedStringCount() == 0 && frees == static_cast<int>(count) && count >= 2 ? 0 : 3);
    },
    testing::ExitedWithCode(0), "");
}
