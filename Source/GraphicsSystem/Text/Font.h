#pragma once
// A bitmap font: 95 glyphs for the printable ASCII characters 32 to 126 read from "fontdata.txt",
// and the name of the glyph texture. Every glyph is 16 pixels high and spans the texture's height.
#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include "Utilities/HashString.h"

namespace Glimmerfen
{
  struct Vertex;

  struct Glyph
  {
    float left = 0.0f;  // u of the glyph's left edge
    float right = 0.0f;
    int width = 0;      // pixels
  };

  constexpr int kFirstGlyph = 32;
  constexpr int kGlyphCount = 95;
  constexpr float kGlyphHeight = 16.0f;
  // The widest glyph a font file may give, in pixels.
  constexpr int kMaxGlyphWidth = 256;

  // Reads the 95 glyph lines "code char left right width". Each line must name its own code (32
  // on the first line, 126 on the last) and its own character, u values from 0 to 1 with left no
  // further than right, and a width from 0 to kMaxGlyphWidth. A line that breaks a rule leaves its
  // glyph zero; the first problem is described in `problem`. False when anything was wrong.
  bool ReadFontData(std::istream& in, Glyph (&glyphs)[kGlyphCount], std::string& problem);
  // ReadFontData over the file's bytes, reporting a malformed file by its name.
  bool ReadFontBytes(const char* data, size_t size, Glyph (&glyphs)[kGlyphCount], const char* fileName);

  class Font
  {
  public:
    Font() = default;
    ~Font() { Release(); }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    void Initialize(const char* fontFile, const char* textureFile);
    void LoadFont(const char* fileName);
    // The glyphs from the bytes of a font file (a malformed one is reported by the name).
    void LoadFontBytes(const char* data, size_t size, const char* fileName);
    // Writes six vertices per drawn character from (x, y), the glyphs hanging down from y; returns
    // the number of vertices written. `capacity` bounds what it writes.
    unsigned BuildVertexArray(Vertex* vertices, unsigned capacity, const char* text, float x, float y) const;
    void Release();

    // The glyph of a code from 32 to 126 (a zero glyph outside, and before LoadFont).
    Glyph GetGlyph(int code) const;
    const HashString& GetTextureName() const { return m_texture; }
    // The texture's view, fetched by name (loaded on first request); null when it cannot load.
    void* GetTexture() const;

  private:
    std::vector<Glyph> m_glyphs;
    HashString m_texture;
  };
}
