// The font file reader and the glyph layout: what a good file gives, which faults of a file are
// refused (and that the rest of the glyphs still read), and where characters land.
#include <gtest/gtest.h>

#include <sstream>

#include "GraphicsSystem/Resources/Vertex.h"
#include "GraphicsSystem/Text/Font.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"

namespace
{
  using namespace Glimmerfen;

  // A file of the 95 lines where glyph c spans u = (c - 32) / 100 to that + 0.005, width c % 7 + 2.
  std::string GoodFile(const std::string& newline = "\n")
  {
    std::string text;
    // Both ends count: 126 - 32 + 1 = 95 lines.
    for (int c = 32; c <= 126; ++c)
    {
      std::ostringstream line;
      // For 66 this writes "66 B 0.34 0.345 5", as 66 % 7 is 3 and 3 + 2 = 5. The faulty cases
      // search for pieces of exactly this text, so a change of format here has to be made there
      // too.
      line << c << ' ' << static_cast<char>(c) << ' ' << (c - 32) / 100.0 << ' ' << (c - 32) / 100.0 + 0.005 << ' '
           << c % 7 + 2;
      text += line.str() + newline;
    }
    return text;
  }

  // Swaps the first match only and works on its own copy, so the good text can be used again for
  // the next case.
  std::string Replace(std::string text, const std::string& line, const std::string& by)
  {
    const size_t at = text.find(line);
    // Names the piece that was not found; without a match, replace would only throw for a position
    // out of range.
    EXPECT_NE(std::string::npos, at) << line;
    return text.replace(at, line.size(), by);
  }

  // Taking the array by reference fixes its length at kGlyphCount when compiling.
  bool Read(const std::string& text, Glyph (&glyphs)[kGlyphCount], std::string& problem)
  {
    std::istringstream in(text);
    return ReadFontData(in, glyphs, problem);
  }

  TEST(FontData, AGoodFileGivesEveryGlyphWithUnixOrWindowsLineEnds)
  {
    for (const char* newline : {"\n", "\r\n"})
    {
      Glyph glyphs[kGlyphCount];
      std::string problem;
      ASSERT_TRUE(Read(GoodFile(newline), glyphs, problem)) << problem;
      EXPECT_FLOAT_EQ(0.33f, glyphs['A' - 32].left);
      EXPECT_FLOAT_EQ(0.335f, glyphs['A' - 32].right);
      EXPECT_EQ(65 % 7 + 2, glyphs['A' - 32].width);
      // The space line is "32   0 0.005 6": the character itself is the space.
      EXPECT_EQ(32 % 7 + 2, glyphs[0].width);
      // The last glyph: 126 - 32 = 94.
      EXPECT_EQ(126 % 7 + 2, glyphs[94].width);
    }
  }

  TEST(FontData, AFaultyLineIsRefusedAndLeavesOnlyItsGlyphZero)
  {
    struct Case
    {
      const char* what;
      std::string text;
      const char* problem;
      int zeroGlyph;  // the code whose glyph stays zero; -1: none in particular
    };
    const std::string good = GoodFile();
    const Case cases[] = {
        {"a line with another code", Replace(good, "66 B", "67 B"), "line 35: it does not start with its code 66", 'B'},
        {"a line with another character", Replace(good, "66 B", "66 C"), "line 35: its character", 'B'},
        {"a u beyond 1", Replace(good, "66 B 0.34 0.345", "66 B 0.34 1.5"), "line 35: its u values", 'B'},
        {"left right of right", Replace(good, "66 B 0.34 0.345", "66 B 0.345 0.34"), "line 35: its u values", 'B'},
        {"a negative u", Replace(good, "66 B 0.34", "66 B -0.34"), "line 35: its u values", 'B'},
        {"a not-a-number u", Replace(good, "66 B 0.34", "66 B nan"), "line 35", 'B'},
        {"a negative width", Replace(good, "0.345 5\n", "0.345 -5\n"), "line 35: its width", 'B'},
        {"a huge width", Replace(good, "0.345 5\n", "0.345 99999999999\n"), "line 35", 'B'},
        {"a missing number", Replace(good, "0.345 5\n", "0.345\n"), "line 35: its three numbers", 'B'},
        {"a fourth number", Replace(good, "0.345 5\n", "0.345 5 7\n"), "line 35: it has more than three", 'B'},
        {"an empty line", Replace(good, "66 B 0.34 0.345 5", ""), "line 35: it is not", 'B'},
        {"too few lines", good.substr(0, good.find("126 ")), "it has 94 lines, not 95", 126},
        {"too many lines", good + "127 x 0 0 1\n", "it has more than 95 lines", -1},
        {"nothing at all", "", "it has 0 lines, not 95", 32},
        {"binary bytes", std::string("\x80\xff\0 \x01", 5), "line 1", 32},
    };
    for (const Case& c : cases)
    {
      // New for each case, so no glyph can come from the case before.
      Glyph glyphs[kGlyphCount];
      std::string problem;
      EXPECT_FALSE(Read(c.text, glyphs, problem)) << c.what;
      // Position 0: the problem has to begin with the expected words but may go on after them.
      EXPECT_EQ(0u, problem.find(c.problem)) << c.what << ": " << problem;
      if (c.zeroGlyph >= 0)
      {
        EXPECT_EQ(0, glyphs[c.zeroGlyph - 32].width) << c.what;
        EXPECT_EQ(0.0f, glyphs[c.zeroGlyph - 32].right) << c.what;
      }
      // Leaves out the empty and the binary text, the two short ones, which have no good line to
      // look for.
      if (c.text.size() > 100)
      {
        // Glyph 1 is '!', code 33: 33 % 7 is 5, so its width is 7. Its line comes before the
        // faulty one.
        EXPECT_EQ(2 + 33 % 7, glyphs[1].width) << c.what << ": the good lines still read";
      }
    }
  }

  TEST(FontData, TheReaderOfBytesReportsAMalformedFileByName)
  {
    Glyph glyphs[kGlyphCount];
    // One correct line for the space, with width 3. It is refused only because 94 lines are
    // missing, and the glyph it gave is kept.
    const std::string bad = "32   0 0 3\n";
    EXPECT_FALSE(ReadFontBytes(bad.data(), bad.size(), glyphs, "fontdata.txt"));
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::Font::LoadFont", "{fontdata.txt} is malformed: it has 1 lines"));
    EXPECT_EQ(3, glyphs[0].width);
  }

  class FontLayout : public testing::Test
  {
  protected:
    void SetUp() override
    {
      const std::string file = GoodFile();
      m_font.LoadFontBytes(file.data(), file.size(), "fontdata.txt");
    }
    unsigned Build(const std::string& text, float x, float y)
    {
      // Room for 16 glyphs, cleared before each build, so that vertices the font did not write are
      // still zero.
      m_vertices.assign(6 * 16, Vertex{});
      return m_font.BuildVertexArray(m_vertices.data(), 6 * 16, text.c_str(), x, y);
    }
    // Corner k of the glyph quad q: x, y, u, v.
    std::vector<float> Corner(int q, int k) const
    {
      // A quad takes six vertices in a row, so corner 2 of quad 1 is vertex 8.
      const Vertex& v = m_vertices[q * 6 + k];
      return {v.position[0], v.position[1], v.uv[0], v.uv[1]};
    }
    Font m_font;
    std::vector<Vertex> m_vertices;
  };

  TEST_F(FontLayout, AGlyphIsTwoTrianglesHangingSixteenPixelsDownFromTheLine)
  {
    ASSERT_EQ(6u, Build("A", 10, 50));
    // 65 % 7 is 2, so w is 4: the quad runs from x 10 to 14 and from y 34 up to 50. y grows
    // upwards here, and v is 0 at the top edge and 1 at the bottom.
    const float l = 0.33f, r = 0.335f, w = 65 % 7 + 2;
    const std::vector<std::vector<float>> expected = {{10, 34, l, 1}, {10, 50, l, 0}, {10 + w, 34, r, 1},
                                                      {10 + w, 34, r, 1}, {10, 50, l, 0}, {10 + w, 50, r, 0}};
    for (int k = 0; k < 6; ++k)
      for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(expected[k][i], Corner(0, k)[i]) << k << " " << i;
    EXPECT_EQ(0.0f, m_vertices[0].position[2]);
    EXPECT_EQ(0.0f, m_vertices[0].normal[0]);
  }

  TEST_F(FontLayout, ASpaceMovesThreePixelsAndAGlyphItsWidthAndOne)
  {
    // Twelve vertices for three characters: the space moves the pen but gets no quad.
    ASSERT_EQ(12u, Build("a b", 0, 0));
    const float wa = 'a' % 7 + 2;
    // 'a' is 97, 97 % 7 is 6, so its width is 8 and 'b' starts at 8 + 1 + 3 = 12.
    EXPECT_FLOAT_EQ(wa + 1 + 3, Corner(1, 0)[0]);
  }

  TEST_F(FontLayout, CharactersWithoutAGlyphAddNothingAndDoNotMove)
  {
    // The literal is split before b because b is a hex digit and would be taken into the \xff
    // escape. The bytes from 0x80 up are negative where char is signed, so the glyph index needs a
    // check at both ends.
    ASSERT_EQ(12u, Build("a\x01\x7f\x80\xe9\xff" "b", 0, 0));
    EXPECT_FLOAT_EQ('a' % 7 + 2 + 1, Corner(1, 0)[0]);
    EXPECT_EQ(0u, Build("", 0, 0));
    // Build cleared the array and the empty text wrote nothing, so each x is still zero.
    for (const Vertex& v : m_vertices)
      ASSERT_EQ(0.0f, v.position[0]);
  }

  TEST_F(FontLayout, TheArrayIsNeverWrittenPastItsRoom)
  {
    // 40 characters would need 240 vertices; the result stops at the 96 the array holds.
    EXPECT_EQ(6u * 16, Build(std::string(40, 'W'), 0, 0));
  }
}
