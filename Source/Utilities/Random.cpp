#include "Utilities/Random.h"

namespace Glimmerfen
{
  namespace Utils
  {
    namespace
    {
      // Main thread only, like every caller of the engine's draws.
      uint32_t g_randState = 1;
    }

    int Rand()
    {
      g_randState = g_randState * 214013u + 2531011u;
      return static_cast<int>((g_randState >> 16) & 0x7FFFu);
    }

    void SeedRand(uint32_t seed) { g_randState = seed; }
  }
}
