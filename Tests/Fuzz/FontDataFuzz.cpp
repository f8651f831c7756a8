// "fontdata.txt" of any text.
#include <cstddef>
#include <cstdint>

#include "GraphicsFuzzSupport.h"
#include "GraphicsSystem/Text/Font.h"

// The fuzzer's bytes carry no terminating NUL, so the reader has to stop at the length given with
// them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  GraphicsFuzz::SetUpOnce();
  Glimmerfen::Glyph glyphs[Glimmerfen::kGlyphCount];
  Glimmerfen::ReadFontBytes(reinterpret_cast<const char*>(data), size, glyphs, "fuzz.txt");
  return 0;
}
