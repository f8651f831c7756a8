// WAV media come from outside: any bytes must give samples or a reason, never a read past the
// input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Platform/Sound/WavReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  Sound::WavData wav;
  std::string error;
  const bool read = Sound::ReadWav(std::string_view(reinterpret_cast<const char*>(data), size), wav, error);
  if (!read && (error.empty() || !wav.samples.empty()))
    std::abort();
  if (read && (wav.channels < 1 || wav.channels > 2 || wav.sampleRate == 0 || wav.samples.size() % wav.channels != 0 ||
               wav.samples.size() > size))
    std::abort();
  return 0;
}
