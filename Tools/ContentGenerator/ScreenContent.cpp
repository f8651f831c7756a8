/*
 * Turns a TrueType font into a one-row glyph atlas with a text table of glyph positions, and draws
 * a bordered panel picture. RenderFontAtlas runs first; AlphaDds then wraps its coverage while its
 * glyph lines are saved as they are, so the two files only agree when they come from the same run.
 * The stb implementation macros compile those libraries' bodies here, and repeating them elsewhere
 * in the program would clash at link time.
 */
#include "ScreenContent.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "ContentFormats.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace Content
{
  const char* const kFontSource = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  bool RenderFontAtlas(const std::string& ttfPath, FontAtlas& atlas, std::string& problem)
  {
    std::ifstream file(ttfPath, std::ios::binary);
    const std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    stbtt_fontinfo font;
    // A file that cannot be opened reads as an empty buffer, tested first so that stb never parses
    // it. `font` keeps pointing into `ttf`, which must outlive it.
    if (ttf.empty() || !stbtt_InitFont(&font, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
    {
      problem = "cannot read the font " + ttfPath;
      return false;
    }
    // 14-pixel glyphs with their baseline placed so that descenders stay inside the 16-pixel row.
    const float scale = stbtt_ScaleForPixelHeight(&font, 14.0f);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &lineGap);
    // `ascent` is in font units, hence the scale. Glyph rows are placed relative to this one, with
    // yoff negative above it.
    const int baseline = static_cast<int>(std::lround(ascent * scale)) + 1;
    atlas.alpha.assign(static_cast<size_t>(atlas.width) * atlas.height, 0);
    atlas.glyphLines.clear();
    int x = 0;
    char line[96];
    for (int code = 32; code <= 126; ++code)
    {
      int advance = 0, bearing = 0;
      stbtt_GetCodepointHMetrics(&font, code, &advance, &bearing);
      // The advance is rounded up to whole pixels and kept at 1 or more; the space is 3 wide but
      // takes no room in the atlas.
      const int width = code == ' ' ? 3 : std::max(1, static_cast<int>(std::ceil(advance * scale)));
      if (code != ' ')
      {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBox(&font, code, scale, scale, &x0, &y0, &x1, &y1);
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* bitmap = stbtt_GetCodepointBitmap(&font, scale, scale, code, &w, &h, &xoff, &yoff);
        for (int row = 0; row < h; ++row)
          for (int column = 0; column < w; ++column)
          {
            const int ax = x + xoff + column, ay = baseline + yoff + row;
            // Pixels beyond the glyph's own cell are dropped, so they do not show up in a
            // neighbour's.
            if (ax >= x && ax < x + width && ay >= 0 && ay < atlas.height)
              atlas.alpha[static_cast<size_t>(ay) * atlas.width + ax] = bitmap[row * w + column];
          }
        stbtt_FreeBitmap(bitmap, nullptr);
      }
      // Texture coordinates are fractions of the atlas width: a cell at x = 0 that is 6 pixels
      // wide spans 0 to 6/1024 = 0.005859375.
      const float left = code == ' ' ? 0.0f : static_cast<float>(x) / atlas.width;
      const float right = code == ' ' ? 0.0f : static_cast<float>(x + width) / atlas.width;
      // The space prints as itself, so its line has three blanks after 32, and splitting on
      // whitespace yields one field fewer.
      std::snprintf(line, sizeof line, "%d %c %.7g %.7g %d\n", code, static_cast<char>(code), left, right, width);
      atlas.glyphLines += line;
      if (code != ' ')
        x += width + 1;
    }
    if (x > atlas.width)
    {
      problem = "the glyphs do not fit in one row of " + std::to_string(atlas.width) + " pixels";
      return false;
    }
    return true;
  }

  // `alpha` must hold width * height values, since the header's size comes from the arguments
  // alone. Magic and header take 4 + 124 bytes, so 1024 × 16 gives 128 + 65536 = 65664 bytes.
  std::vector<uint8_t> AlphaDds(int width, int height, const std::vector<uint8_t>& alpha)
  {
    ByteWriter out;
    out.U8('D').U8('D').U8('S').U8(' ');
    out.U32(124).U32(0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, pixel format
    out.U32(static_cast<uint32_t>(height)).U32(static_cast<uint32_t>(width)).U32(static_cast<uint32_t>(width) * 4);
    out.U32(0).U32(0);  // depth, mip count
    for (int i = 0; i < 11; ++i)
      out.U32(0);
    out.U32(32).U32(0x1 | 0x40).U32(0).U32(32);  // alpha pixels, RGB; no four-CC; 32 bits
    out.U32(0x00FF0000).U32(0x0000FF00).U32(0x000000FF).U32(0xFF000000);
    out.U32(0x1000).U32(0).U32(0).U32(0).U32(0);  // a plain texture
    for (uint8_t a : alpha)
      out.U8(255).U8(255).U8(255).U8(a);  // B, G, R, A
    return out.Data();
  }

  std::vector<uint8_t> PanelPng()
  {
    constexpr int kSize = 64;
    std::vector<uint8_t> rgba(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
      {
        const bool border = x < 2 || y < 2 || x >= kSize - 2 || y >= kSize - 2;
        uint8_t* p = &rgba[(y * kSize + x) * 4];
        p[0] = border ? 200 : 24, p[1] = border ? 200 : 28, p[2] = border ? 210 : 40;
        p[3] = border ? 255 : 179;
      }
    std::vector<uint8_t> png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
          auto* bytes = static_cast<std::vector<uint8_t>*>(context);
          bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &png, kSize, kSize, 4, rgba.data(), kSize * 4);
    return png;
  }

  bool WriteScreenContent(const std::string& folder)
  {
    FontAtlas atlas;
    std::string problem;
    // A font failure returns before any file is written, whereas a failed write below still lets
    // the other files be tried.
    if (!RenderFontAtlas(kFontSource, atlas, problem))
    {
      std::fprintf(stderr, "ContentGenerator: %s\n", problem.c_str());
      return false;
    }
    bool ok = SaveFile(folder + "/fontdata.txt", atlas.glyphLines);
    ok = SaveFile(folder + "/font.dds", AlphaDds(atlas.width, atlas.height, atlas.alpha)) && ok;
    ok = SaveFile(folder + "/cb.png", PanelPng()) && ok;
    return ok;
  }
}
