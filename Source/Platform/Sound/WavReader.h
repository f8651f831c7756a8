#pragma once
// Reads RIFF WAVE files: PCM of 8 or 16 bits or 32-bit float, mono or stereo. Samples come out
// as interleaved 16-bit PCM, which every output takes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Sound
{
  struct WavData
  {
    uint32_t sampleRate = 0;
    uint16_t channels = 0;
    std::vector<int16_t> samples;  // interleaved, frames * channels

    std::size_t Frames() const { return channels ? samples.size() / channels : 0; }
    double Seconds() const { return sampleRate ? static_cast<double>(Frames()) / sampleRate : 0.0; }
  };

  // False with the reason in `error` for anything that is not such a file; never reads past the
  // bytes given.
  bool ReadWav(std::string_view bytes, WavData& out, std::string& error);
}
