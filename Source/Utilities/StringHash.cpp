/*
 * Folds a byte range into a 32-bit state, four bytes at a time, then the one to three bytes left
 * over, then the length, before a final mix spreads every bit. The C-string overload measures its
 * text and runs the same path with seed 0.
 */
#include <cstring>

#include "Utilities/HashString.h"

namespace Glimmerfen
{
  namespace Utils
  {
    namespace
    {
      // r must stay within 1 to 31: at 0 the right shift would be by 32, which is undefined for a
      // 32-bit value.
      inline uint32_t Rotl32(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

      inline uint32_t FinalMix(uint32_t h)
      {
        h ^= h >> 16;
        h *= 0x85ebca6bu;
        h ^= h >> 13;
        h *= 0xc2b2ae35u;
        h ^= h >> 16;
        return h;
      }
    }

    // MurmurHash3_x86_32 as published: little-endian blocks, unsigned tail bytes.
    uint32_t StringHash(const void* data, std::size_t length, uint32_t seed)
    {
      const unsigned char* bytes = static_cast<const unsigned char*>(data);
      const std::size_t blockCount = length / 4;
      constexpr uint32_t c1 = 0xcc9e2d51u;
      constexpr uint32_t c2 = 0x1b873593u;
      uint32_t h = seed;

      for (std::size_t i = 0; i < blockCount; ++i)
      {
        uint32_t k;
        std::memcpy(&k, bytes + i * 4, sizeof(k));  // x86-64 is little-endian, as the algorithm reads
        k *= c1;
        k = Rotl32(k, 15);
        k *= c2;
        h ^= k;
        h = Rotl32(h, 13);
        h = h * 5 + 0xe6546b64u;
      }

      const unsigned char* tail = bytes + blockCount * 4;
      uint32_t k = 0;
      // For length 7, one block is consumed and tail[2], tail[1] and tail[0] fall through into one
      // k.
      switch (length & 3)
      {
        case 3:
          k ^= static_cast<uint32_t>(tail[2]) << 16;
          [[fallthrough]];
        case 2:
          k ^= static_cast<uint32_t>(tail[1]) << 8;
          [[fallthrough]];
        case 1:
          k ^= tail[0];
          k *= c1;
          k = Rotl32(k, 15);
          k *= c2;
          h ^= k;
          break;
        default:
          break;
      }

      // Sets apart inputs that differ only in trailing zero bytes, such as "a" and "a\0", whose
      // tails give the same k.
      h ^= static_cast<uint32_t>(length);
      return FinalMix(h);
    }

    uint32_t StringHash(const char* text) { return text ? StringHash(text, std::strlen(text), 0) : 0u; }
  }
}
