// Sentences: their buffers, what an update writes (and reports past the capacity), the font
// missing, and on the GPU that a string drawn with the game's font covers its glyph cells.
#include "Renderers/RendererTestSupport.h"

#include <cstring>

#include "GraphicsSystem/Components/Camera.h"
#include "GraphicsSystem/Components/ScreenMatrices.h"
#include "GraphicsSystem/Device/DeviceContext.h"
#include "GraphicsSystem/Device/RenderTargetManager.h"
#include "GraphicsSystem/Device/SamplerBank.h"
#include "GraphicsSystem/Device/ShaderHandle.h"
#include "GraphicsSystem/Renderers/ShaderMatrices.h"
#include "GraphicsSystem/Resources/MeshResource.h"
#include "GraphicsSystem/Resources/Vertex.h"
#include "GraphicsSystem/Text/TextRenderer.h"
#include "Support/GfTest.h"

namespace
{
  using namespace GraphicsTest;

  class TextRendererTest : public RendererFixture
  {
  protected:
    // The sentence and the renderer's own resources go first, while what the base fixture started
    // is still there.
    void TearDown() override
    {
      if (m_sentence)
        GF_DELETE(m_sentence);
      m_text.Release();
      RendererFixture::TearDown();
    }
    // The vertices of the sentence that are not all zero.
    static size_t Written(const Sentence& sentence)
    {
      size_t n = 0;
      const Vertex zero{};
      for (uint32_t i = 0; i < sentence.mesh->m_vertexCount; ++i)
        n += std::memcmp(sentence.mesh->VertexBytes(i), &zero, sizeof(Vertex)) != 0;
      return n;
    }
    TextRenderer m_text;
    Sentence* m_sentence = nullptr;
  };

  TEST_F(TextRendererTest, ASentenceHasSixVerticesAndIndicesInOrderPerCharacter)
  {
    StartGame(320, 240, Gpu::BackEnd::Recording);
    m_text.Initialize(320, 240);
    m_text.InitializeSentence(m_sentence, 128);
    const MeshResource& mesh = *m_sentence->mesh;
    // 128 characters of six vertices each.
    EXPECT_EQ(768u, mesh.m_vertexCount);
    EXPECT_EQ(sizeof(Vertex), mesh.m_stride);
    ASSERT_EQ(768u, mesh.m_indices.size());
    for (uint32_t i = 0; i < 768; ++i)
      ASSERT_EQ(i, mesh.m_indices[i]);
    EXPECT_EQ(0u, Written(*m_sentence));
    // The slot's old sentence is replaced (and freed: the sanitizer build would see a leak).
    m_text.InitializeSentence(m_sentence, 4);
    // The slot is passed by reference and now holds the new sentence: 4 characters, 24 vertices.
    EXPECT_EQ(24u, m_sentence->mesh->m_vertexCount);
  }

  TEST_F(TextRendererTest, AnUpdatePlacesTheTextFromTheTopLeftCorner)
  {
    StartGame(320, 240, Gpu::BackEnd::Recording);
    m_text.Initialize(320, 240);
    m_text.InitializeSentence(m_sentence, 16);
    m_text.UpdateSentence(m_sentence, "Hi", 10, 20, 0.5f, 0.25f, 1);
    EXPECT_EQ(12u, Written(*m_sentence));
    // Vertex 1 is the top left corner of the first glyph's quad, the point where the text was
    // placed.
    const Vertex* top = reinterpret_cast<const Vertex*>(m_sentence->mesh->VertexBytes(1));
    // The origin is the middle of the screen and y grows upwards. For 320 x 240, x is -160 + 10 =
    // -150 and y is 120 - 20 = 100.
    EXPECT_FLOAT_EQ(-160 + 10, top->position[0]);
    EXPECT_FLOAT_EQ(120 - 20, top->position[1]);
    EXPECT_EQ(0.25f, m_sentence->g);
    // The text before wrote 12 vertices; an update has to clear those as well, or the old letters
    // would stay on screen.
    m_text.UpdateSentence(m_sentence, "", 10, 20, 1, 1, 1);
    EXPECT_EQ(0u, Written(*m_sentence)) << "an empty text leaves the sentence zero";
  }

  TEST_F(TextRendererTest, TextPastTheCapacityIsReportedEveryUpdateAndCut)
  {
    StartGame(320, 240, Gpu::BackEnd::Recording);
    m_text.Initialize(320, 240);
    m_text.InitializeSentence(m_sentence, 128);
    // Done twice to show that the report is not held back after the first time.
    for (int update = 0; update < 2; ++update)
    {
      // One character more than the capacity of 128.
      m_text.UpdateSentence(m_sentence, std::string(129, 'x'), 0, 0, 1, 1, 1);
      EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::TextRenderer::UpdateSentence",
                                        "Sentence has insuffecient memory for text"));
      // The first 128 characters are still drawn: 128 * 6 = 768.
      EXPECT_EQ(768u, Written(*m_sentence));
    }
  }

  TEST_F(TextRendererTest, WithoutAFontFileTheGlyphsAreZeroAfterAReport)
  {
    // StartGraphics, not StartGame: here the font file is not found.
    StartGraphics(320, 240, Gpu::BackEnd::Recording);
    m_text.Initialize(320, 240);
    const std::vector<GfTest::Report> reports = GfTest::TakeReports();
    // The name lookup reports first, then the font that could not open the file.
    ASSERT_EQ(2u, reports.size());
    EXPECT_EQ("Glimmerfen::ResourceManager::PathFromName", reports[0].function);
    EXPECT_EQ("Glimmerfen::Font::LoadFont", reports[1].function);
    EXPECT_EQ("Font file failed to open", reports[1].message);
    m_text.InitializeSentence(m_sentence, 8);
    m_text.UpdateSentence(m_sentence, "abc", 0, 0, 1, 1, 1);
    // Updating with zero glyphs has to work without a crash. Only u is checked, as the quads may
    // still have positions.
    for (uint32_t i = 0; i < m_sentence->mesh->m_vertexCount; ++i)
      EXPECT_EQ(0.0f, reinterpret_cast<const Vertex*>(m_sentence->mesh->VertexBytes(i))->uv[0]);
  }

  // A frame with one white sentence drawn as the overlay draws it, on black.
  class TextOnScreen : public GraphicsSubSystem
  {
  public:
    TextOnScreen(TextRenderer& text, Sentence& sentence) : GraphicsSubSystem(HashString("TextOnScreen")), m_text(text), m_sentence(sentence)
    {
      m_shader.Load(HashString("Text.hlsl"), HashString("TEXT_VS"), HashString("TEXT_PS"));
    }
    void Draw() override
    {
      DeviceContext* context = DeviceContext::Get();
      RenderTarget* backBuffer = RenderTargetManager::GetTarget(HashString("backbuffer"));
      context->SetRenderTargets(&backBuffer, 1, nullptr);
      context->SetRasterizerState(kCullBackClockwiseFront);
      // Glyphs are blended over the black background. The state belongs to the context and
      // outlives this call, so opaque is set again at the end.
      context->SetBlendAlpha();
      // The screen matrices are globals, which the test fills through Camera::UpdateScreenMatrices
      // before the frame is drawn.
      ShaderMatrices::Of(ScreenViewMatrix, ScreenProjectionMatrix).SetAll(m_shader);
      const float white[4] = {1, 1, 1, 1};
      m_shader.SetVariable(HashString("pixelColor"), white, sizeof(white));
      m_shader.Bind();
      m_shader.SetConstantBuffer(HashString("MatrixBuffer"));
      m_shader.SetSampler(SamplerBank::Get()->GetSampler(HashString("linear")), 0);
      // The font hands out its texture untyped; the cast names the view type the shader slot
      // takes.
      m_shader.SetShaderView(static_cast<Gpu::ID3D11ShaderResourceView*>(m_text.GetFont()->GetTexture()), 0);
      m_text.DrawSentence(m_sentence);
      context->SetBlendOpaque();
    }

  protected:
    void vInit() override {}
    void vDeInit() override {}
    void vUpdate(UpdateEvent*) override {}

  private:
    // Held by reference: the renderer and the sentence have to outlive this system.
    TextRenderer& m_text;
    Sentence& m_sentence;
    ShaderHandle m_shader;
  };

  TEST_F(TextRendererTest, OnTheGpuAStringCoversItsGlyphCellsAndNothingElse)
  {
    StartGame(160, 120, Gpu::BackEnd::OpenGl);
    // Given the same size as the window, so that one unit of the text's layout is one pixel of the
    // image.
    Camera::UpdateScreenMatrices(160, 120, 0.1f, 1000.0f);
    m_text.Initialize(160, 120);
    m_text.InitializeSentence(m_sentence, 16);
    const std::string text = "FPS: 60.00";
    m_text.UpdateSentence(m_sentence, text, 10, 10, 1, 1, 1);
    TextOnScreen system(m_text, *m_sentence);
    const Image image = Frame({&system});

    // Walks along the text as the layout does: 3 for a space, the width plus 1 for a glyph. If the
    // font's spacing changes, this loop has to follow.
    int x = 10, right = 10;
    bool ok = true;
    for (char c : text)
    {
      if (c == ' ')
      {
        x += 3;
        continue;
      }
      const int w = m_text.GetFont()->GetGlyph(c).width;
      // The bounds are inclusive: rows 10 to 25 are the 16 of a glyph's height, and x + w - 1 is
      // its last column.
      const int lit = image.CountAbove(0, 100, x, 10, x + w - 1, 25);
      EXPECT_GT(lit, 0) << "glyph '" << c << "' at x " << x;
      // Remembers a failure instead of stopping, so all glyphs are checked and the image is kept
      // once, at the end.
      ok = ok && lit > 0;
      x += w + 1;
      // Set only after a glyph, so the box ends at the one-pixel gap behind the last character
      // drawn.
      right = x;
    }
    const int total = image.CountAbove(0, 100, 0, 0, 159, 119);
    const int inside = image.CountAbove(0, 100, 10, 10, right, 25);
    // Equal counts mean that no lit pixel lies outside the box.
    EXPECT_EQ(total, inside) << "white only inside the text's box";
    if (!ok || total != inside)
      image.Keep("TextRendererTest-string");
  }
}
