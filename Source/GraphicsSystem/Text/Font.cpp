/*
 * Parses a fixed table of glyph lines into texture coordinates and widths, then turns strings into
 * textured triangles with it. Bytes flow from LoadFont through LoadFontBytes, ReadFontBytes and
 * ReadFontData down to ReadGlyphLine, and the result lands in m_glyphs, which BuildVertexArray and
 * GetGlyph read. A malformed file is logged but not fatal: the lines that parsed stay usable.
 * Loading has to come before building, since an empty table draws nothing.
 */
#include "GraphicsSystem/Text/Font.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Core/Core.h"
#include "Core/ResourceManager.h"
#include "GraphicsSystem/Resources/TextureResource.h"
#include "GraphicsSystem/Resources/Vertex.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    // One line "code char left right width"; the character of code 32 is the space itself.
    bool ReadGlyphLine(const std::string& line, int expectedCode, Glyph& glyph, std::string& problem)
    {
      const size_t firstSpace = line.find(' ');
      // The bound covers the character and the space after it, so both are in range below and
      // substr(firstSpace + 3) starts at the line's end at worst. The line of code 32 has three
      // spaces after the number; only the first is the separator.
      if (firstSpace == std::string::npos || firstSpace + 2 >= line.size())
        return problem = "it is not \"code char left right width\"", false;
      std::istringstream code(line.substr(0, firstSpace));
      int value = -1;
      // eof() demands that the whole token was the number, so "32x" is refused.
      if (!(code >> value) || !code.eof() || value != expectedCode)
        return problem = "it does not start with its code " + std::to_string(expectedCode), false;
      if (static_cast<unsigned char>(line[firstSpace + 1]) != expectedCode || line[firstSpace + 2] != ' ')
        return problem = "its character is not the one of its code", false;
      std::istringstream numbers(line.substr(firstSpace + 3));
      Glyph read;
      if (!(numbers >> read.left >> read.right >> read.width))
        return problem = "its three numbers cannot be read", false;
      // A width of 7.5 is read as 7 and leaves ".5", which this end test refuses too.
      numbers >> std::ws;
      if (!numbers.eof())
        return problem = "it has more than three numbers", false;
      // NaN compares false with everything, so the range tests alone would let it through.
      if (!std::isfinite(read.left) || !std::isfinite(read.right) || read.left < 0.0f || read.right > 1.0f ||
          read.left > read.right)
        return problem = "its u values are not 0 <= left <= right <= 1", false;
      if (read.width < 0 || read.width > kMaxGlyphWidth)
        return problem = "its width is not from 0 to " + std::to_string(kMaxGlyphWidth), false;
      glyph = read;
      return true;
    }
  }

  bool ReadFontData(std::istream& in, Glyph (&glyphs)[kGlyphCount], std::string& problem)
  {
    problem.clear();
    for (Glyph& glyph : glyphs)
      glyph = Glyph{};
    std::string line;
    int index = 0;
    while (std::getline(in, line))
    {
      // LoadFont opens the file in binary mode, so Windows line ends still carry their carriage
      // return.
      if (!line.empty() && line.back() == '\r')
        line.pop_back();
      if (index == kGlyphCount)
      {
        // Blank lines are forgiven only after the last glyph; earlier ones count as glyph lines
        // and fail.
        if (line.find_first_not_of(" \t") == std::string::npos)
          continue;
        if (problem.empty())
          problem = "it has more than " + std::to_string(kGlyphCount) + " lines";
        break;
      }
      std::string why;
      if (!ReadGlyphLine(line, kFirstGlyph + index, glyphs[index], why) && problem.empty())
        problem = "line " + std::to_string(index + 1) + ": " + why;
      ++index;
    }
    if (index < kGlyphCount && problem.empty())
      problem = "it has " + std::to_string(index) + " lines, not " + std::to_string(kGlyphCount);
    return problem.empty();
  }

  bool ReadFontBytes(const char* data, size_t size, Glyph (&glyphs)[kGlyphCount], const char* fileName)
  {
    std::istringstream in(std::string(data, size));
    std::string problem;
    if (ReadFontData(in, glyphs, problem))
      return true;
    GF_ERROR("Glimmerfen::Font::LoadFont", "The font file {%s} is malformed: %s.", fileName, problem.c_str());
    return false;
  }

  void Font::Initialize(const char* fontFile, const char* textureFile)
  {
    LoadFont(fontFile);
    m_texture = HashString(textureFile);
  }

  void Font::LoadFont(const char* fileName)
  {
    // Filled before anything can fail: without a readable file the font still has 95 zero glyphs,
    // each advancing the text by one pixel.
    m_glyphs.assign(kGlyphCount, Glyph{});
    ResourceManager* resources = Core::GetSuperSystem<ResourceManager>();
    const HashString path = resources ? resources->PathFromName(HashString(fileName)) : HashString();
    std::ifstream file;
    std::error_code error;
    if (path.GetCString() && std::filesystem::is_regular_file(path.GetCString(), error))
      file.open(path.GetCString(), std::ios::binary);
    if (!file.is_open())
    {
      GF_ERROR("Glimmerfen::Font::LoadFont", "Font file failed to open");
      return;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    LoadFontBytes(bytes.data(), bytes.size(), fileName);
  }

  void Font::LoadFontBytes(const char* data, size_t size, const char* fileName)
  {
    Glyph glyphs[kGlyphCount];
    ReadFontBytes(data, size, glyphs, fileName);
    m_glyphs.assign(glyphs, glyphs + kGlyphCount);
  }

  Glyph Font::GetGlyph(int code) const
  {
    const int index = code - kFirstGlyph;
    return index >= 0 && index < static_cast<int>(m_glyphs.size()) ? m_glyphs[index] : Glyph{};
  }

  unsigned Font::BuildVertexArray(Vertex* vertices, unsigned capacity, const char* text, float x, float y) const
  {
    unsigned written = 0;
    auto put = [&](float px, float py, float u, float v) {
      Vertex& vertex = vertices[written++];
      vertex.position[0] = px, vertex.position[1] = py, vertex.position[2] = 0.0f;
      vertex.uv[0] = u, vertex.uv[1] = v;
    };
    for (const char* c = text; *c; ++c)
    {
      // Bytes above 127 are negative as char: taken unsigned they fall outside the font.
      const int code = static_cast<unsigned char>(*c);
      if (code == ' ')
      {
        x += 3.0f;
        continue;
      }
      if (code < kFirstGlyph || code >= kFirstGlyph + kGlyphCount || m_glyphs.empty())
        continue;
      // Room for the whole quad is tested here because put() does not check. With capacity 12, two
      // characters fit and the third stops the loop.
      if (written + 6 > capacity)
        break;
      const Glyph& glyph = m_glyphs[code - kFirstGlyph];
      const float w = static_cast<float>(glyph.width);
      // y points up, so y - kGlyphHeight is the bottom edge, where v is 1. The corners go bottom
      // left, top left, bottom right, then bottom right, top left, top right, giving both
      // triangles the same winding.
      put(x, y - kGlyphHeight, glyph.left, 1.0f);
      put(x, y, glyph.left, 0.0f);
      put(x + w, y - kGlyphHeight, glyph.right, 1.0f);
      put(x + w, y - kGlyphHeight, glyph.right, 1.0f);
      put(x, y, glyph.left, 0.0f);
      put(x + w, y, glyph.right, 0.0f);
      // One pixel separates glyphs: a width of 7 at x = 10 puts the next at 18.
      x += w + 1.0f;
    }
    return written;
  }

  void Font::Release()
  {
    m_glyphs.clear();
    m_glyphs.shrink_to_fit();
  }

  void* Font::GetTexture() const
  {
    if (!TextureResourceFactory::GetInstance())
      return nullptr;
    return GetTextureView(m_texture);
  }
}
