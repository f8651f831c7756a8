#pragma once
// Screen text: sentences of six vertices per character, positioned in screen pixels from the
// top-left corner, drawn with the font's texture by the caller's text shader.
#include <string>

#include "GraphicsSystem/Text/Font.h"

namespace Glimmerfen
{
  class MeshResource;

  struct Sentence
  {
    Sentence() = default;
    ~Sentence();
    Sentence(const Sentence&) = delete;
    Sentence& operator=(const Sentence&) = delete;

    MeshResource* mesh = nullptr;
    unsigned capacity = 0;  // characters
    float r = 1.0f, g = 1.0f, b = 1.0f;
  };

  class TextRenderer
  {
  public:
    TextRenderer() = default;
    ~TextRenderer() { Release(); }
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    void Initialize(int screenWidth, int screenHeight);
    // Replaces the slot's sentence (freeing the old one) with an empty one of that capacity.
    void InitializeSentence(Sentence*& slot, unsigned capacity);
    // Rewrites the sentence with the text at (x, y) pixels from the top-left corner; text past the
    // capacity is reported and left out.
    void UpdateSentence(Sentence* sentence, const std::string& text, float x, float y, float r, float g, float b);
    void DrawSentence(Sentence& sentence);
    void Release();

    Font* GetFont() const { return m_font; }
    float GetScreenWidth() const { return m_screenWidth; }
    float GetScreenHeight() const { return m_screenHeight; }

  private:
    Font* m_font = nullptr;
    float m_screenWidth = 0.0f;
    float m_screenHeight = 0.0f;
  };
}
