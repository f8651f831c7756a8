// The options the Linux entry reads before it hands over to the engine.
#include <gtest/gtest.h>

#include <string>

#include "Core/PlatformOptions.h"

namespace
{
  using namespace Glimmerfen;

  TEST(PlatformOptionsTest, ReadsEveryOption)
  {
    // The array starts at the first option, without a program name, so the count of 5 covers just
    // options and their values.
    const char* argv[] = {"--headless", "--frames", "300", "--screenshot", "last.png"};
    PlatformOptions options;
    std::string error;
    ASSERT_TRUE(ParsePlatformOptions(5, argv, options, error)) << error;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.frameLimit, 300u);
    EXPECT_EQ(options.screenshotPath, "last.png");
  }

  TEST(PlatformOptionsTest, NoArgumentsKeepTheDefaults)
  {
    PlatformOptions options;
    std::string error;
    // A count of zero goes with a null array, so the parser must not read the array before
    // checking the count.
    ASSERT_TRUE(ParsePlatformOptions(0, nullptr, options, error));
    EXPECT_FALSE(options.headless);
    EXPECT_EQ(options.frameLimit, 0u);
    EXPECT_TRUE(options.screenshotPath.empty());
  }

  TEST(PlatformOptionsTest, RejectsMalformedArgumentsAndChangesNothing)
  {
    // Each case pairs a command line with a piece of the error it must give. " 7" and "12x" show
    // that a number has to fill the whole argument, and 4294967296 is 2^32, one more than 32 bits
    // hold.
    struct Case
    {
      std::vector<const char*> argv;
      const char* errorPart;
    } cases[] = {
      {{"--frames"}, "--frames needs"},
      {{"--frames", "0"}, "not \"0\""},
      {{"--frames", "-5"}, "not \"-5\""},
      {{"--frames", " 7"}, "not \" 7\""},
      {{"--frames", "12x"}, "not \"12x\""},
      {{"--frames", "4294967296"}, "not \"4294967296\""},
      {{"--headless", "--screenshot"}, "--screenshot needs a file name"},
      {{"--screenshot", ""}, "--screenshot needs a file name"},
      {{"--headless", "--fullscreen"}, "unknown option \"--fullscreen\""},
      {{"--keys"}, "--keys needs a file name"},
      {{"--keys", ""}, "--keys needs a file name"},
      {{"--headless", "--sound-journal"}, "--sound-journal needs a file name"},
      {{"--sound-journal", ""}, "--sound-journal needs a file name"},
    };
    for (const Case& c : cases)
    {
      SCOPED_TRACE(c.errorPart);
      PlatformOptions options;
      std::string error;
      EXPECT_FALSE(ParsePlatformOptions(static_cast<int>(c.argv.size()), c.argv.data(), options, error));
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
      // Some cases put a valid --headless before the bad option. It must still read false, so
      // nothing parsed may reach the caller's options until the whole line is accepted.
      EXPECT_FALSE(options.headless);
      EXPECT_EQ(options.frameLimit, 0u);
    }
  }

  TEST(PlatformOptionsTest, TheLargestFrameCountIsAccepted)
  {
    // 2^32 - 1, the last value that fits; the table of malformed arguments holds its neighbour,
    // which is refused.
    const char* argv[] = {"--frames", "4294967295"};
    PlatformOptions options;
    std::string error;
    ASSERT_TRUE(ParsePlatformOptions(2, argv, options, error)) << error;
    EXPECT_EQ(options.frameLimit, 4294967295u);
  }

  TEST(PlatformOptionsTest, TakesTheKeyScriptByName)
  {
    const char* argv[] = {"--headless", "--keys", "Flow.keys"};
    PlatformOptions options;
    std::string error;
    ASSERT_TRUE(ParsePlatformOptions(3, argv, options, error)) << error;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.keyScriptPath, "Flow.keys");
  }

  TEST(PlatformOptionsTest, TakesTheSoundJournalByName)
  {
    // A second option after the file name shows that the value is consumed and parsing goes on
    // behind it.
    const char* argv[] = {"--sound-journal", "sound.log", "--frames", "5"};
    PlatformOptions options;
    std::string error;
    ASSERT_TRUE(ParsePlatformOptions(4, argv, options, error)) << error;
    EXPECT_EQ(options.soundJournalPath, "sound.log");
    EXPECT_EQ(options.frameLimit, 5u);
  }

  TEST(PlatformOptionsTest, LockstepIsOffUnlessAsked)
  {
    PlatformOptions options;
    std::string error;
    ASSERT_TRUE(ParsePlatformOptions(0, nullptr, options, error)) << error;
    EXPECT_FALSE(options.lockstep);
    // Parses into the same options object again, so the flag is seen to change from false to true.
    const char* argv[] = {"--headless", "--lockstep"};
    ASSERT_TRUE(ParsePlatformOptions(2, argv, options, error)) << error;
    EXPECT_TRUE(options.lockstep);
  }
}
