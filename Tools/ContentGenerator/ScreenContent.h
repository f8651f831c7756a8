#pragma once
// The screen content: the bitmap font ("fontdata.txt" and its one-row atlas "font.dds") rendered
// from a TrueType font, and the overlay's panel picture "cb.png".
#include <cstdint>
#include <string>
#include <vector>

namespace Content
{
  // The font every build renders its atlas from (Debian's fonts-dejavu-core).
  extern const char* const kFontSource;

  struct FontAtlas
  {
    int width = 1024;
    int height = 16;
    std::vector<uint8_t> alpha;  // width × height coverage, top row first
    std::string glyphLines;      // the text of "fontdata.txt"
  };

  // Renders the 95 printable ASCII glyphs of the TrueType file into one 16-pixel row; false (with
  // the reason) when the file cannot be read.
  bool RenderFontAtlas(const std::string& ttfPath, FontAtlas& atlas, std::string& problem);
  // An uncompressed A8R8G8B8 DDS file of white pixels whose alpha is the coverage.
  std::vector<uint8_t> AlphaDds(int width, int height, const std::vector<uint8_t>& alpha);
  // The overlay panel: 64 × 64, dark and 70 % opaque, with a 2-pixel light border, as PNG.
  std::vector<uint8_t> PanelPng();

  // Writes "fontdata.txt", "font.dds" and "cb.png" into the folder.
  bool WriteScreenContent(const std::string& folder);
}
