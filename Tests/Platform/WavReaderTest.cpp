/*
 * Feeds ReadWav files built by MakeWav, whole, altered or cut short, and checks the samples or the
 * error text that come back. The byte offsets used here rely on the fixed 44-byte header MakeWav
 * writes: format chunk at 12, data chunk at 36, samples from 44.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Sound/WavReader.h"
#include "SoundTestSupport.h"

namespace SoundTest
{
  using namespace Sound;

  TEST(WavReader, ReadsEachSampleFormatToTheSameSixteenBitTone)
  {
    for (SampleFormat format : {SampleFormat::Pcm8, SampleFormat::Pcm16, SampleFormat::Float32})
      for (uint16_t channels : {uint16_t{1}, uint16_t{2}})
      {
        WavData wav;
        std::string error;
        ASSERT_TRUE(ReadWav(MakeWav(0.25, 8000, channels, format), wav, error)) << error;
        EXPECT_EQ(wav.sampleRate, 8000u);
        EXPECT_EQ(wav.channels, channels);
        EXPECT_EQ(wav.Frames(), 2000u);
        EXPECT_DOUBLE_EQ(wav.Seconds(), 0.25);
        // A quarter period of 440 Hz at 8 kHz is frame 4.5; frame 5 sits near the crest of 0.5.
        const double expected = 0.5 * std::sin(2.0 * M_PI * 440.0 * 5 / 8000.0) * 32767.0;
        // Frame 5 is 0.275 of a period, so about 16182 is expected. The tolerance leaves room for
        // 8-bit input, where one step is worth 256.
        EXPECT_NEAR(wav.samples[5 * channels], expected, 300.0);
        // Compares the first and last channel of the frame; in mono both indices are the same
        // sample.
        EXPECT_EQ(wav.samples[5 * channels], wav.samples[5 * channels + channels - 1]);
      }
  }

  TEST(WavReader, SkipsUnknownChunksAndTakesAShortDataChunkAsItIs)
  {
    std::string wav = MakeWav(0.01, 8000);
    // A "LIST" chunk of odd size (padded) between format and data.
    wav.insert(36, std::string("LIST\x03\x00\x00\x00" "abc\x00", 12));
    WavData out;
    std::string error;
    ASSERT_TRUE(ReadWav(wav, out, error)) << error;
    EXPECT_EQ(out.Frames(), 80u);
    // 20 bytes are 10 mono 16-bit frames, so 70 of the 80 remain.
    wav.resize(wav.size() - 20);  // cut off: the header promises more than there is
    ASSERT_TRUE(ReadWav(wav, out, error)) << error;
    EXPECT_EQ(out.Frames(), 70u);
  }

  TEST(WavReader, RefusesWhatItCannotPlayWithAReason)
  {
    const std::string good = MakeWav(0.01, 8000);
    // Overwrites bytes in a copy of the good file without changing its length. The replacements
    // contain zero bytes, so they are passed with an explicit length.
    auto patched = [&](std::size_t at, std::string bytes) {
      std::string copy = good;
      copy.replace(at, bytes.size(), bytes);
      return copy;
    };
    // The cuts end after the RIFF header (12), 4 bytes into the 16-byte format body (24) and
    // before the data chunk (36). The patches hit the format chunk's size (16), tag (20), channels
    // (22), rate (24) and bits (34). The last one makes the format chunk claim far more bytes than
    // the file has, so the data chunk is never reached.
    struct Case
    {
      std::string bytes;
      const char* reason;
    } cases[] = {
        {"", "not a RIFF WAVE"},
        {"RIFF\0\0\0\0WAVX", "not a RIFF WAVE"},
        {good.substr(0, 12), "no format chunk"},
        {good.substr(0, 24), "too short"},
        {good.substr(0, 36), "no data chunk"},
        {patched(22, std::string("\x03\x00", 2)), "3 channels"},
        {patched(22, std::string("\x00\x00", 2)), "0 channels"},
        {patched(24, std::string("\x00\x00\x00\x00", 4)), "sample rate 0"},
        {patched(20, std::string("\x02\x00", 2)), "sample format 2"},
        {patched(34, std::string("\x18\x00", 2)), "24 bits"},
        {patched(16, std::string("\xff\xff\xff\x7f", 4)), "no data chunk"},
    };
    for (const Case& c : cases)
    {
      WavData out;
      std::string error;
      // Matching only a part of the error leaves the rest of its wording free to change.
      EXPECT_FALSE(ReadWav(c.bytes, out, error)) << c.reason;
      EXPECT_NE(error.find(c.reason), std::string::npos) << "wanted \"" << c.reason << "\", got \"" << error << "\"";
      EXPECT_TRUE(out.samples.empty());
    }
  }
}
