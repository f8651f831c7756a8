#pragma once
// Double to integer conversions with every input defined. Truncation is toward zero; a NaN or a
// value outside the target's range gives the x86 "integer indefinite" (the lowest value of the
// signed width), as the engine's original compiler produced, so that a reflected unsigned at or
// above 2^31 read as a 32-bit int is -2147483648 rather than undefined behaviour.
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace Glimmerfen
{
  namespace Meta
  {
    inline int32_t TruncateToInt32(double value)
    {
      if (!(value > -2147483649.0 && value < 2147483648.0))
        return INT32_MIN;
      return static_cast<int32_t>(value);
    }

    inline int64_t TruncateToInt64(double value)
    {
      if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        return INT64_MIN;
      return static_cast<int64_t>(value);
    }

    // Values from 2^63 to below 2^64 keep their full magnitude; negative values wrap as their
    // 64-bit pattern (-1.0 is 2^64 - 1).
    inline uint64_t TruncateToUInt64(double value)
    {
      if (value >= 9223372036854775808.0 && value < 18446744073709551616.0)
        return static_cast<uint64_t>(value - 9223372036854775808.0) + 0x8000000000000000ull;
      return static_cast<uint64_t>(TruncateToInt64(value));
    }

    // The number rules of the reflected basic types: bool is true for anything but 0 (a NaN
    // included); 8- and 32-bit integers truncate to 32 bits and keep their low bits; unsigned
    // truncates to 64 bits and keeps the low 32 (so -1.0 is 4294967295); floats round.
    template <typename T>
    T FromDoubleTo(double value)
    {
      if constexpr (std::is_same_v<T, bool>)
        return value != 0.0;
      else if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(value);
      else if constexpr (sizeof(T) == 8 && std::is_unsigned_v<T>)
        return static_cast<T>(TruncateToUInt64(value));
      else if constexpr (sizeof(T) == 8)
        return static_cast<T>(TruncateToInt64(value));
      else if constexpr (std::is_unsigned_v<T>)
        return static_cast<T>(static_cast<uint64_t>(TruncateToInt64(value)));
      else
        return static_cast<T>(static_cast<uint32_t>(TruncateToInt32(value)));
    }
  }
}
