/*
 * Keeps the space's screen bitmaps in a list sorted by depth and draws them, then the developer
 * overlay, over the back buffer. Component events fill and empty the list, vUpdate queues the
 * system and refreshes the frame-rate line, and Draw does the rendering. The overlay lives in two
 * parallel vectors: m_lines[i] is the text from which m_sentences[i] is built, so Enter extends
 * both and an edited line must be rebuilt to show. vDeInit frees the sentences but leaves the
 * lines, which is why the frame-rate update, the line rebuild and Draw test the sentence vector
 * first.
 */
#include "GraphicsSystem/Renderers/BitmapRenderSystem.h"

#include <algorithm>
#include <cstdio>

#include "Core/ConnectMember.h"
#include "Core/Core.h"
#include "Core/CoreEvents.h"
#include "Core/GraphicsConfig.h"
#include "Core/Space.h"
#include "GraphicsSystem/Components/Camera.h"
#include "GraphicsSystem/Components/ScreenMatrices.h"
#include "GraphicsSystem/Device/DeviceContext.h"
#include "GraphicsSystem/Device/GraphicsDeviceManager.h"
#include "GraphicsSystem/Device/GraphicsEvents.h"
#include "GraphicsSystem/Device/GraphicsSuperSystem.h"
#include "GraphicsSystem/Device/RenderTargetManager.h"
#include "GraphicsSystem/Device/SamplerBank.h"
#include "GraphicsSystem/Renderers/MeshDrawing.h"
#include "GraphicsSystem/Renderers/ShaderMatrices.h"
#include "GraphicsSystem/Text/TextRenderer.h"
#include "Meta/MetaData.h"
#include "Meta/PropertyHolder.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    constexpr unsigned kOverlayCapacity = 128;

    // An unsigned data member of the event, by name; false when it has none.
    bool ReadUnsigned(BaseEvent& event, const char* name, unsigned& value)
    {
      const MetaData* meta = event.GetMeta();
      const Meta::MemberRecord* member = meta ? meta->GetMember(HashString(name)) : nullptr;
      // The type must be exactly unsigned, since the read below reinterprets the bytes at the
      // member's address; a signed or wider member is refused. On failure the caller's value is
      // left as it was.
      if (!member || member->m_memberKind != Meta::MemberData || member->m_type != Glimmerfen::GetMeta<unsigned>())
        return false;
      const auto* data = static_cast<const Meta::DataMemberRecord*>(member);
      if (data->m_isPointer)
        return false;
      value = *static_cast<const unsigned*>(data->GetAddress(&event));
      return true;
    }
  }

  BitmapRenderSystem::BitmapRenderSystem() : GraphicsSubSystem(HashString("BitmapRenderSystem"))
  {
    SetMeta(Glimmerfen::GetMeta<BitmapRenderSystem>());
    InstallDeviceResourceHooks();
    m_priority = 1;
    m_bitmapShader.Load(HashString("Bitmap.hlsl"), HashString("BITMAP_VS"), HashString("BITMAP_PS"));
    m_textShader.Load(HashString("Text.hlsl"), HashString("TEXT_VS"), HashString("TEXT_PS"));
    GraphicsSuperSystem* graphics = GraphicsSuperSystem::getInstance();
    // Without a graphics system the constructor still completes: no depth target, a screen of 800
    // by 600, and default clip distances.
    m_mainDepth = graphics ? graphics->GetMainDepth() : nullptr;
    GraphicsConfig* config = graphics ? graphics->GetGraphicsConfig() : nullptr;
    const int width = config ? config->screenWidth : 800, height = config ? config->screenHeight : 600;
    // The screen matrices follow the cameras; a space without one still draws its bitmaps.
    Camera::UpdateScreenMatrices(static_cast<float>(width), static_cast<float>(height),
                                 config ? config->screenNear : 0.1f, config ? config->screenDepth : 1000.0f);

    m_textRenderer = GF_NEW(TextRenderer)();
    m_textRenderer->Initialize(width, height);
    // The panel takes half the screen's width and a third of its height, so 400 by 200 on an 800
    // by 600 screen.
    m_background.Initialize(HashString("cb.png"), width / 2, height / 3, 0.5f, 0.15f);

    // Ten pixels inside the left edge of a half-width panel centred on the screen: for a width of
    // 800 this is 400 - 200 + 10 = 210.
    m_textX = static_cast<float>(static_cast<int>(width / 2.0f) - width / 4.0f + 10.0f);
    m_textY = 10.0f;
    const VideoCardInfo* card = graphics && graphics->GetDeviceManager() ? &graphics->GetDeviceManager()->m_videoCard : nullptr;
    // The third entry only holds the place of the frame rate until the first vUpdate; the fourth
    // is the first typing line, with its prompt.
    m_lines = {std::string("Graphics Card: ") + (card ? card->m_description : ""),
               "Video Memory: " + std::to_string(card ? card->m_videoMemoryMB : 0) + " MB", "-1.00", ">"};
    // Rows at 10, 30, 50 and 90: the wider last gap sets the typing line apart from the
    // information above it.
    const float rows[4] = {m_textY, m_textY + 20, m_textY + 40, m_textY + 80};
    m_sentences.assign(4, nullptr);
    for (int i = 0; i < 4; ++i)
    {
      m_textRenderer->InitializeSentence(m_sentences[i], kOverlayCapacity);
      m_textRenderer->UpdateSentence(m_sentences[i], m_lines[i], m_textX, rows[i], 1, 1, 1);
    }
    // These two describe the same line and must move together: index 3 lies 80 below m_textY,
    // which matches rows[3].
    m_lineOffset = 80.0f;
    m_currentLine = 3;
  }

  BitmapRenderSystem::~BitmapRenderSystem()
  {
    // Within a destructor this runs the class's own vDeInit. If it has run before, the vector is
    // empty and the loop does nothing.
    vDeInit();
    if (m_textRenderer)
      GF_DELETE(m_textRenderer);
  }

  void BitmapRenderSystem::vInit()
  {
    m_priority = 1;
    // Without a space no bitmap or key events arrive, but the resolution event below is still
    // connected.
    if (Space* space = GetSpaceObject())
    {
      Object* sender = space;
      ConnectMember(sender, HashString("BitmapComponentCreated"), this, &BitmapRenderSystem::OnBitmapCreated);
      // A destroyed bitmap must leave the list before the next draw.
      ConnectMember(sender, HashString("BitmapComponentDestroyed"), this, &BitmapRenderSystem::OnBitmapDestroyed);
      ConnectMember(sender, HashString("HardwareInputEvent"), this, &BitmapRenderSystem::OnKey);
    }
    if (GraphicsSuperSystem* graphics = Core::GetSuperSystem<GraphicsSuperSystem>())
      ConnectMember(static_cast<Object*>(graphics), HashString("GraphicsEvent"), this,
                    &BitmapRenderSystem::OnResolutionChanged);
  }

  void BitmapRenderSystem::vDeInit()
  {
    for (Sentence*& sentence : m_sentences)
      if (sentence)
        GF_DELETE(sentence);
    // Cleared as well as freed, so that a later update or draw finds no dangling pointers.
    m_sentences.clear();
  }

  void BitmapRenderSystem::OnBitmapCreated(ComponentLifetimeEvent* event)
  {
    BitmapComponent* bitmap = event ? dynamic_cast<BitmapComponent*>(event->comp) : nullptr;
    if (!bitmap)
      return;
    bitmap->Initialize(bitmap->m_texture, bitmap->m_width, bitmap->m_height, bitmap->m_x, bitmap->m_y);
    // Lower depths come first and are drawn first, so a higher m_depth ends up on top: with 0 and
    // 2 listed, a new 1 goes between them. The list is sorted only here, so a depth changed later
    // takes effect when the next bitmap is created.
    m_bitmaps.push_back(bitmap);
    // Stable: equal layers keep the order they were created in.
    m_bitmaps.sort([](const BitmapComponent* a, const BitmapComponent* b) { return a->m_depth < b->m_depth; });
  }

  void BitmapRenderSystem::OnBitmapDestroyed(ComponentLifetimeEvent* event)
  {
    // The pointer is only compared with the entries, so an event for a bitmap that is not listed
    // changes nothing.
    if (event && event->comp)
      m_bitmaps.remove(static_cast<BitmapComponent*>(event->comp));
  }

  void BitmapRenderSystem::OnResolutionChanged(GraphicsEvent* event)
  {
    if (!event)
      return;
    const int width = static_cast<int>(event->width), height = static_cast<int>(event->height);
    for (BitmapComponent* bitmap : m_bitmaps)
    {
      bitmap->SetScreenSize(width, height);
      // The anchor is the place of the bitmap's centre as a fraction of the screen: at width 1920,
      // an anchor of 0.5 and a bitmap 200 wide give 960 - 100 = 860. The bitmap's own size is not
      // scaled.
      bitmap->m_x = width * bitmap->m_anchorX - bitmap->m_width / 2.0f;
      bitmap->m_y = height * bitmap->m_anchorY - bitmap->m_height / 2.0f;
    }
  }

  void BitmapRenderSystem::vUpdate(UpdateEvent*)
  {
    GF_ERROR_CONTEXT("Bitmap Render System update");
    AddToDrawQueue();
    // snprintf: a huge rate (a tiny mean step) must not overrun the line's 11 characters.
    char text[12];
    // A rate of 59.94 fits whole, while 1234.56 is cut to "FPS: 1234.5".
    std::snprintf(text, sizeof text, "FPS: %.2f", m_fps);
    if (m_lines.size() > 2)
      m_lines[2] = text;
    // The text is kept current even while the overlay is hidden, but its sentence is rebuilt only
    // when shown; after a toggle the next update brings it up to date.
    if (m_showOverlay && m_sentences.size() > 2)
      m_textRenderer->UpdateSentence(m_sentences[2], m_lines[2], m_textX, m_textY + 40, 1, 1, 1);
  }

  void BitmapRenderSystem::OnKey(BaseEvent* event)
  {
    unsigned button = 0, state = 0;
    // Both members must be found, otherwise the event is dropped rather than handled with a zero
    // in place of the missing one.
    if (event && ReadUnsigned(*event, "button", button) && ReadUnsigned(*event, "buttonState", state))
      HandleKey(button, state);
  }

  void BitmapRenderSystem::HandleKey(unsigned button, unsigned buttonState)
  {
    if (buttonState != kKeyPressed)
      return;
    // Tested before the check on m_showOverlay, because this key must also work while the overlay
    // is hidden.
    if (button == kKeyGrave)
    {
      m_showOverlay = !m_showOverlay;
      return;
    }
    if (!m_showOverlay || m_currentLine >= static_cast<int>(m_lines.size()))
      return;
    std::string& line = m_lines[m_currentLine];
    // Letter keys arrive as capital codes and are stored in lower case: 'Q' is 81 - 65 + 97 = 113,
    // 'q'. Keys matched by no branch leave the line alone and skip the rebuild.
    if (button >= 'A' && button <= 'Z')
    {
      // A full line takes no more: a report on every key would follow.
      if (line.size() >= kTypingCapacity)
        return;
      line += static_cast<char>(button - 'A' + 'a');
    }
    else if (button == kKeySpace)
    {
      if (line.size() >= kTypingCapacity)
        return;
      line += ' ';
    }
    else if (button == kKeyBackspace)
    {
      // The prompt cannot be erased. This also keeps the line from becoming empty, where pop_back
      // would be undefined.
      if (line == ">")
        return;
      line.pop_back();
    }
    else if (button == kKeyEnter)
    {
      // Index, text, offset and sentence advance as one step: the first Enter gives index 4 and
      // offset 100. The push may move the strings in memory, so the reference named line must not
      // be used after it.
      ++m_currentLine;
      m_lines.push_back(">");
      m_lineOffset += 20.0f;
      m_sentences.push_back(nullptr);
      m_textRenderer->InitializeSentence(m_sentences.back(), kTypingCapacity);
    }
    else
      return;
    RebuildCurrentLine();
  }

  void BitmapRenderSystem::RebuildCurrentLine()
  {
    if (m_currentLine < static_cast<int>(m_sentences.size()))
      m_textRenderer->UpdateSentence(m_sentences[m_currentLine], m_lines[m_currentLine], m_textX, m_textY + m_lineOffset,
                                     1, 1, 1);
  }

  void BitmapRenderSystem::DrawBitmap(BitmapComponent& bitmap, float r, float g, float b, float a)
  {
    // The position is truncated to whole pixels, so an x of 860.5 is drawn at 860.
    bitmap.UpdateBuffers(static_cast<int>(bitmap.m_x), static_cast<int>(bitmap.m_y));
    m_bitmapShader.Bind();
    ShaderMatrices::Of(ScreenViewMatrix, ScreenProjectionMatrix).SetAll(m_bitmapShader);
    const float tint[4] = {r, g, b, a};
    m_bitmapShader.SetVariable(HashString("tint"), tint, sizeof(tint));
    m_bitmapShader.SetSampler(SamplerBank::Get() ? SamplerBank::Get()->GetSampler(HashString("linear")) : nullptr, 0);
    m_bitmapShader.SetShaderView(static_cast<Gpu::ID3D11ShaderResourceView*>(bitmap.GetTexture()), 0);
    m_bitmapShader.SetConstantBuffer(HashString("MatrixBuffer"));
    if (MeshResource* quad = bitmap.GetQuad())
      DrawMesh(*quad);
  }

  void BitmapRenderSystem::Draw()
  {
    DeviceContext* context = DeviceContext::Get();
    GraphicsSuperSystem* graphics = GraphicsSuperSystem::getInstance();
    if (!context || !graphics)
      return;
    // Read again on each draw instead of relying on the constructor's pointer, so a depth target
    // replaced since then is picked up.
    m_mainDepth = graphics->GetMainDepth();
    RenderTarget* backBuffer = RenderTargetManager::GetTarget(HashString("backbuffer"));
    context->SetRenderTargets(&backBuffer, 1, m_mainDepth);
    // The rasterizer, depth and blend states set here are put back at the end of Draw, so that
    // later drawing does not inherit them.
    context->SetRasterizerState(kCullBackClockwiseFront);
    context->SetDepthOff(m_mainDepth);
    context->SetBlendAlpha();
    for (BitmapComponent* bitmap : m_bitmaps)
      if (bitmap->m_isVisible)
        DrawBitmap(*bitmap, bitmap->m_tint.x, bitmap->m_tint.y, bitmap->m_tint.z, bitmap->m_alpha);
    // After vDeInit the sentences are gone: the overlay has nothing to draw.
    if (m_showOverlay && !m_sentences.empty())
      DrawOverlay();
    context->SetBlendOpaque();
    context->SetDepthTestWrite(m_mainDepth);
    context->SetRasterizerState(kCullBackCounterClockwiseFront);
  }

  void BitmapRenderSystem::DrawOverlay()
  {
    DeviceContext* context = DeviceContext::Get();
    context->SetBlendAlpha();
    // The panel goes first because depth is off: only the drawing order puts the text on top of
    // it.
    DrawBitmap(m_background, 1, 1, 1, 1);
    m_textShader.Bind();
    ShaderMatrices::Of(ScreenViewMatrix, ScreenProjectionMatrix).SetAll(m_textShader);
    const float white[4] = {1, 1, 1, 1};
    m_textShader.SetVariable(HashString("pixelColor"), white, sizeof(white));
    m_textShader.SetConstantBuffer(HashString("MatrixBuffer"));
    m_textShader.SetSampler(SamplerBank::Get() ? SamplerBank::Get()->GetSampler(HashString("linear")) : nullptr, 0);
    for (Sentence* sentence : m_sentences)
    {
      m_textShader.SetShaderView(static_cast<Gpu::ID3D11ShaderResourceView*>(m_textRenderer->GetFont()->GetTexture()), 0);
      m_textRenderer->DrawSentence(*sentence);
    }
    context->SetBlendOpaque();
  }
}
