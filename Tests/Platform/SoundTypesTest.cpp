/*
 * Checks that sound names hash to their known 32-bit FNV-1 values, regardless of letter case.
 */
#include <gtest/gtest.h>

#include "Platform/Sound/SoundTypes.h"

namespace SoundTest
{
  TEST(SoundNameIds, AreTheFnv1HashOfTheLowerCasedName)
  {
    EXPECT_EQ(Sound::GetNameId(""), 2166136261u);
    // FNV-1 multiplies before it XORs in the byte; FNV-1a would give another value here.
    EXPECT_EQ(Sound::GetNameId("a"), 0x050c5d7eu);
    EXPECT_EQ(Sound::GetNameId("A"), 0x050c5d7eu);
    EXPECT_EQ(Sound::GetNameId("PauseAllGameSound"), Sound::GetNameId("pauseallgamesound"));
    EXPECT_NE(Sound::GetNameId("MuteAllSound"), Sound::GetNameId("MuteAllMusic"));
  }
}
