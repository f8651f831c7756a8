#pragma once
// Screen bitmaps, drawn in layer order and alpha-blended over the back buffer, and the developer
// overlay the grave-accent key toggles: a panel, the graphics card, its video memory, the frame
// rate, and typing lines that grow with Enter.
#include <list>
#include <string>
#include <vector>

#include "GraphicsSystem/Components/BitmapComponent.h"
#include "GraphicsSystem/Device/GraphicsSubSystem.h"
#include "GraphicsSystem/Device/ShaderHandle.h"

namespace Glimmerfen
{
  class BaseEvent;
  class ComponentLifetimeEvent;
  class GraphicsEvent;
  class TextRenderer;
  struct DepthTarget;
  struct Sentence;

  class BitmapRenderSystem : public GraphicsSubSystem
  {
  public:
    // Keys of the overlay (the input system's key codes) and the keyboard's pressed state.
    static constexpr unsigned kKeyGrave = 148;
    static constexpr unsigned kKeyBackspace = 145;
    static constexpr unsigned kKeyEnter = 154;
    static constexpr unsigned kKeySpace = 32;
    static constexpr unsigned kKeyPressed = 1;
    // Sentences of the typing lines; typing stops at this length.
    static constexpr unsigned kTypingCapacity = 256;

    BitmapRenderSystem();
    ~BitmapRenderSystem() override;
    BitmapRenderSystem(const BitmapRenderSystem&) = delete;
    BitmapRenderSystem& operator=(const BitmapRenderSystem&) = delete;
    static void RegisterMeta(MetaData& meta);

    void OnBitmapCreated(ComponentLifetimeEvent* event);
    void OnBitmapDestroyed(ComponentLifetimeEvent* event);
    void OnResolutionChanged(GraphicsEvent* event);
    // "HardwareInputEvent": its button and button state, read by name.
    void OnKey(BaseEvent* event);
    void HandleKey(unsigned button, unsigned buttonState);
    void Draw() override;

    const std::list<BitmapComponent*>& GetBitmaps() const { return m_bitmaps; }
    const std::vector<std::string>& GetLines() const { return m_lines; }
    const std::vector<Sentence*>& GetSentences() const { return m_sentences; }
    bool IsOverlayShown() const { return m_showOverlay; }
    float GetLineOffset() const { return m_lineOffset; }
    TextRenderer* GetTextRenderer() const { return m_textRenderer; }
    const BitmapComponent& GetBackground() const { return m_background; }

    float m_fps = -1.0f;

  protected:
    void vInit() override;
    void vDeInit() override;
    void vUpdate(UpdateEvent* event) override;

  private:
    void DrawBitmap(BitmapComponent& bitmap, float r, float g, float b, float a);
    void DrawOverlay();
    void RebuildCurrentLine();

    std::list<BitmapComponent*> m_bitmaps;
    ShaderHandle m_bitmapShader;
    ShaderHandle m_textShader;
    DepthTarget* m_mainDepth = nullptr;
    TextRenderer* m_textRenderer = nullptr;
    BitmapComponent m_background;
    std::vector<Sentence*> m_sentences;
    std::vector<std::string> m_lines;
    float m_textX = 0.0f;
    float m_textY = 10.0f;
    float m_lineOffset = 80.0f;
    int m_currentLine = 3;
    bool m_showOverlay = false;
  };
}
