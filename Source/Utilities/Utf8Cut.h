#pragma once
// Cutting text to a byte limit without splitting a UTF-8 sequence, so that a cut text still
// decodes (Python refuses a broken sequence).
#include <cstddef>

namespace Glimmerfen
{
  namespace Utils
  {
    // How many of the first `available` bytes of text to keep so that at most `limit` bytes
    // remain and the cut falls on a code-point boundary. text[limit] must be readable when
    // available > limit.
    std::size_t Utf8CutLength(const char* text, std::size_t available, std::size_t limit);
  }
}
