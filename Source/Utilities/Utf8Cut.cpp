#include "Utilities/Utf8Cut.h"

namespace Glimmerfen
{
  namespace Utils
  {
    std::size_t Utf8CutLength(const char* text, std::size_t available, std::size_t limit)
    {
      if (available <= limit)
        return available;
      // A UTF-8 sequence has at most three continuation bytes; beyond that the text is not
      // UTF-8 and a plain byte cut is as good as any.
      std::size_t cut = limit;
      for (int step = 0; step < 3 && cut > 0; ++step)
      {
        if ((static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80)
          return cut;
        --cut;
      }
      return (static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80 ? cut : limit;
    }
  }
}
