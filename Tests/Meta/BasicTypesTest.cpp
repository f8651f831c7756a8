// Text and number conversion of the basic types.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "MetaTestSupport.h"
#include "Meta/MetaData.h"
#include "Utilities/ErrorReport.h"
#include "Support/GfTest.h"

using namespace Glimmerfen;

namespace
{
  using BasicTypes = MetaTest::RegisteredTypes;

  // Reads a text into a fresh value of the named type and writes it back as text.
  std::string RoundTrip(const char* type, const char* text)
  {
    MetaData* meta = GetMetaByName(type);
    // Eight aligned bytes hold the widest types used here. They start at zero, so a converter that
    // wrote nothing would read back as zero.
    alignas(8) unsigned char storage[8] = {};
    meta->FromString(text, storage);
    HashString out = meta->ToString(storage);
    // A null HashString has no text, and a std::string must not be built from a null pointer.
    return out.GetCString() ? out.GetCString() : "(null)";
  }
}

TEST_F(BasicTypes, RegisteredKindsAndSizes)
{
  struct Row
  {
    const char* name;
    MetaKind kind;
    int size;
  };
  // The sizes are part of the contract: "long" is four bytes here, as on Windows, and the 64-bit
  // type goes by its Microsoft spelling.
  const Row rows[] = {
      {"int", KindIntegral, 4},   {"char", KindIntegral, 1},   {"unsigned", KindIntegral, 4},
      {"bool", KindIntegral, 1},  {"float", KindFloating, 4},  {"double", KindFloating, 8},
      {"long", KindIntegral, 4},  {"unsigned __int64", KindIntegral, 8}, {"HashString", KindString, 8},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    MetaData* meta = GetMetaByName(row.name);
    // Stops the test on an unknown name, since the checks below go through the pointer.
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->GetKind(), row.kind);
    EXPECT_EQ(meta->GetSize(), row.size);
    EXPECT_TRUE(meta->HasAllocator());
    EXPECT_TRUE(meta->HasCopier());
    EXPECT_TRUE(meta->HasStringConverter());
  }
}

TEST_F(BasicTypes, TextTable)
{
  struct Row
  {
    const char* type;
    const char* text;
    const char* back;
  };
  // Whole numbers are read up to the first character that does not fit, so "12abc" gives 12 and
  // "junk" gives 0. Values too large for the type keep their low bits: 300 in a char is 300 - 256
  // = 44. Floating types print six decimals, and bool accepts several words but writes back only
  // "true" or "false".
  const Row rows[] = {
      {"int", "-42", "-42"},
      {"int", "12abc", "12"},
      {"int", "junk", "0"},
      {"int", "4294967297", "1"},  // the low 32 bits of a too-large number
      {"char", "65", "65"},
      {"char", "300", "44"},
      {"char", "-1", "-1"},
      {"unsigned", "3000000000", "3000000000"},
      {"long", "-2147483648", "-2147483648"},
      {"unsigned __int64", "9223372036854775808", "9223372036854775808"},
      {"unsigned __int64", "18446744073709551615", "18446744073709551615"},
      {"float", "0.1", "0.100000"},
      {"float", "2.5e3", "2500.000000"},
      {"double", "-1.25", "-1.250000"},
      {"bool", "true", "true"},
      {"bool", "YES", "true"},
      {"bool", "1", "true"},
      {"bool", "FALSE", "false"},
      {"bool", "no", "false"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(std::string(row.type) + " \"" + row.text + "\"");
    EXPECT_EQ(RoundTrip(row.type, row.text), row.back);
  }
  // Partial, unreadable and oversized numbers are all converted silently.
  EXPECT_TRUE(GfTest::TakeReports().empty());
}

TEST_F(BasicTypes, NegativeUnsignedTextReportsAndKeepsItsPattern)
{
  unsigned value = 0;
  // The error does not stop the store: -1 becomes 32 set bits, which is 4294967295.
  GetMetaByName("unsigned")->FromString("-1", &value);
  EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Meta::StandardStringConverter<unsigned int>::FromString",
                                    "Should not have a negative value when serializing an unsigned"));
  EXPECT_EQ(value, 4294967295u);
}

TEST_F(BasicTypes, UnknownBoolWordsReportAndReadFalse)
{
  // The whole word must match, so a trailing space, an empty text and an odd mix of capitals are
  // all refused.
  for (const char* word : {"false ", "maybe", "", "tRUE"})
  {
    SCOPED_TRACE(word);
    // Starts as true so that the false seen below must have been written by the failed conversion.
    bool value = true;
    GetMetaByName("bool")->FromString(word, &value);
    EXPECT_FALSE(value);
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Meta::StandardStringConverter<bool>::FromString",
                                      std::string("Unrecognized designation {") + word + "} for bool type."));
  }
}

TEST_F(BasicTypes, LargeNumbersPrintInFull)
{
  double huge = 1e300;
  std::string text = GetMeta<double>()->ToString(&huge).GetCString();
  // 1e300 has 301 digits before the point; the point and six decimals bring it to 308 characters.
  // The largest double has 309 digits, hence 316 below. A short fixed buffer in the converter
  // would cut these texts.
  EXPECT_EQ(text.size(), 308u);
  EXPECT_EQ(text.substr(0, 4), "1000");
  EXPECT_EQ(text.substr(text.size() - 7), ".000000");
  double largest = 1.7976931348623157e308;
  EXPECT_EQ(std::strlen(GetMeta<double>()->ToString(&largest).GetCString()), 316u);
  float big = 3.4028234663852886e38f;
  EXPECT_EQ(std::string(GetMeta<float>()->ToString(&big).GetCString()), "340282346638528859811704183484516925440.000000");
  // Fixed notation with six decimals rounds so small a number to zero.
  double tiny = 1e-7;
  EXPECT_STREQ(GetMeta<double>()->ToString(&tiny).GetCString(), "0.000000");
}

TEST_F(BasicTypes, NumberConverterTable)
{
  struct Row
  {
    const char* type;
    double in;
    double out;
  };
  const double nan = std::nan("");
  const Row rows[] = {
      {"int", 3.99, 3},
      {"int", -3.99, -3},
      {"long", -7.5, -7},
      {"char", 300.0, 44},
      {"char", -129.0, 127},
      {"unsigned", -1.0, 4294967295.0},
      {"unsigned", 4294967296.0 + 5, 5},
      {"unsigned __int64", 9223372036854775808.0, 9223372036854775808.0},
      {"unsigned __int64", 18446744073709549568.0, 18446744073709549568.0},
      {"bool", 0.0, 0},
      {"bool", -0.0, 0},
      {"bool", 0.25, 1},
      {"bool", nan, 1},
      {"float", 0.1, static_cast<double>(0.1f)},
      {"double", 0.1, 0.1},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(std::string(row.type) + " " + std::to_string(row.in));
    MetaData* meta = GetMetaByName(row.type);
    alignas(8) unsigned char storage[8] = {};
    meta->FromDouble(row.in, storage);
    EXPECT_EQ(meta->ToDouble(storage), row.out);
  }
  EXPECT_TRUE(GfTest::TakeReports().empty());
}

TEST_F(BasicTypes, UInt64AboveTwoToTheSixtyThreeKeepsEveryBit)
{
  // Only the top bit is set, so a conversion that passed through a signed 64-bit number would come
  // out negative.
  uint64_t value = 0x8000000000000000ull;
  EXPECT_EQ(GetMeta<uint64_t>()->ToDouble(&value), 9223372036854775808.0);
  HashString text = GetMeta<uint64_t>()->ToString(&value);
  EXPECT_STREQ(text.GetCString(), "9223372036854775808");
  uint64_t back = 0;
  GetMeta<uint64_t>()->FromString(text, &back);
  EXPECT_EQ(back, value);
}

TEST_F(BasicTypes, HashStringTextIsItself)
{
  HashString in("Resources/Levels/Fen.xml");
  HashString out = GetMeta<HashString>()->ToString(&in);
  // This compares the pointers, not the characters: the converted HashString must share the same
  // stored text.
  EXPECT_EQ(out.GetCString(), in.GetCString());
  HashString read;
  GetMeta<HashString>()->FromString("lantern", &read);
  EXPECT_STREQ(read.GetCString(), "lantern");
  // New instances are the null HashString.
  void* fresh = GetMeta<HashString>()->New();
  EXPECT_EQ(static_cast<HashString*>(fresh)->GetCString(), nullptr);
  GetMeta<HashString>()->Delete(fresh);
}

// Reflection keeps the slot only: the Python forms come with scripting, so a program without it
// neither links the interpreter nor finds a converter that would need it.
TEST_F(BasicTypes, NoPythonConverterBelowScripting)
{
  for (const char* name : {"int", "char", "unsigned", "bool", "float", "double", "long", "unsigned __int64", "HashString"})
  {
    SCOPED_TRACE(name);
    EXPECT_FALSE(GetMetaByName(name)->HasPyObjectConverter());
  }
}
