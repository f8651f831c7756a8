/*
 * Walks the chunks of a RIFF WAVE image held in memory, notes the format fields and where the
 * sample bytes lie, then converts those bytes to 16-bit samples. The channel, rate and
 * sample-format checks wait until the walk is over, and the conversion loop relies on them. The
 * output is emptied on entry and filled after the last check, so a false return leaves it empty.
 */
#include "Platform/Sound/WavReader.h"

#include <cmath>
#include <cstring>

namespace Sound
{
  namespace
  {
    constexpr uint16_t kFormatPcm = 1;
    constexpr uint16_t kFormatFloat = 3;
    constexpr uint16_t kFormatExtensible = 0xFFFE;
    constexpr uint32_t kMaxSampleRate = 384000;

    uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
    uint32_t U32(const unsigned char* p)
    {
      // Widened before shifting: a top byte of 0x80 or more, shifted by 24 as an int, would run
      // into the sign bit.
      return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
             (static_cast<uint32_t>(p[3]) << 24);
    }

    // Scales both sides by 32767, so -1.0 gives -32767 and not -32768. Clamping comes first
    // because 1.5 would give 49151, which does not fit.
    int16_t FromFloat(float value)
    {
      if (!(value == value))
        return 0;  // NaN
      const float clamped = value < -1.0f ? -1.0f : (value > 1.0f ? 1.0f : value);
      return static_cast<int16_t>(std::lround(clamped * 32767.0f));
    }
  }

  bool ReadWav(std::string_view bytes, WavData& out, std::string& error)
  {
    out = WavData{};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    {
      error = "not a RIFF WAVE file";
      return false;
    }
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    const unsigned char* samples = nullptr;
    std::size_t sampleBytes = 0;
    std::size_t at = 12;
    while (at + 8 <= size)
    {
      const unsigned char* chunk = data + at;
      const uint32_t chunkSize = U32(chunk + 4);
      const std::size_t body = at + 8;
      const std::size_t available = size - body;
      if (std::memcmp(chunk, "fmt ", 4) == 0)
      {
        // The declared size and the bytes really left are both tested, as a cut file can declare
        // more than it holds.
        if (chunkSize < 16 || available < 16)
        {
          error = "the format chunk is too short";
          return false;
        }
        format = U16(data + body);
        channels = U16(data + body + 2);
        rate = U32(data + body + 4);
        bits = U16(data + body + 14);
        if (format == kFormatExtensible)
        {
          if (chunkSize < 40 || available < 40)
          {
            error = "the extensible format chunk is too short";
            return false;
          }
          format = U16(data + body + 24);  // the sub-format's leading code
        }
        haveFormat = true;
      }
      else if (std::memcmp(chunk, "data", 4) == 0)
      {
        samples = data + body;
        // Writers that stream leave the size open; take what is there.
        sampleBytes = chunkSize > available ? available : chunkSize;
        // The walk stops at the first data chunk, so a format chunk that comes after it does not
        // count.
        break;
      }
      if (chunkSize > available)
        break;
      // Chunk bodies are padded to even length: after a 5-byte body the next chunk starts 6 bytes
      // on.
      at = body + chunkSize + (chunkSize & 1);
    }
    if (!haveFormat)
    {
      error = "no format chunk";
      return false;
    }
    if (!samples)
    {
      error = "no data chunk";
      return false;
    }
    if (channels != 1 && channels != 2)
    {
      error = "only mono and stereo are played, not " + std::to_string(channels) + " channels";
      return false;
    }
    if (rate == 0 || rate > kMaxSampleRate)
    {
      error = "sample rate " + std::to_string(rate) + " is out of range";
      return false;
    }
    const bool pcm8 = format == kFormatPcm && bits == 8;
    const bool pcm16 = format == kFormatPcm && bits == 16;
    const bool float32 = format == kFormatFloat && bits == 32;
    if (!pcm8 && !pcm16 && !float32)
    {
      error = "sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits is not read";
      return false;
    }
    const std::size_t bytesPerSample = bits / 8;
    const std::size_t frameBytes = bytesPerSample * channels;
    // Whole frames only: 10 bytes of 16-bit stereo are 10 / 4 = 2 frames, so 4 samples, and the
    // last 2 bytes are dropped.
    const std::size_t count = (sampleBytes / frameBytes) * channels;
    out.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i)
    {
      const unsigned char* p = samples + i * bytesPerSample;
      // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
      // 32512.
      if (pcm8)
        out.samples[i] = static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);
      else if (pcm16)
        out.samples[i] = static_cast<int16_t>(U16(p));
      else
      {
        const uint32_t raw = U32(p);
        float value;
        std::memcpy(&value, &raw, sizeof value);
        out.samples[i] = FromFloat(value);
      }
    }
    out.sampleRate = rate;
    out.channels = channels;
    return true;
  }
}
