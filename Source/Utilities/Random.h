#pragma once
// The engine's pseudo-random numbers. Game code was tuned against the Windows runtime's rand, whose
// results run from 0 to 32767; glibc's run 65536 times higher, so every draw of a spawner, a particle
// emitter or a script-facing helper comes from this generator instead, with the same sequence.
#include <cstdint>

namespace Glimmerfen
{
  namespace Utils
  {
    inline constexpr int kRandMax = 32767;

    // The next number of the process-wide sequence, 0 to kRandMax.
    int Rand();
    // Restarts the sequence; the process starts as if seeded with 1.
    void SeedRand(uint32_t seed);
  }
}
