#pragma once
// A textured rectangle on the screen in pixel units (menus, splash screens, icons). It owns a
// six-vertex sprite quad whose corners it rewrites when its position changes. In a document its
// position is its centre as fractions of the screen; the bitmap renderer turns that into the
// left and top edge in pixels when the component is created.
#include <cstdint>

#include "Core/Component.h"
#include "Math/Vector3.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class MeshResource;
  class MetaData;

  class BitmapComponent : public Component
  {
  public:
    static constexpr uint32_t kTypeCode = 0x6269746D;  // 'bitm'

    BitmapComponent();
    ~BitmapComponent() override;
    // A copy owns a quad of its own, made when it is initialised.
    BitmapComponent(const BitmapComponent& other);
    BitmapComponent& operator=(const BitmapComponent& other);
    uint32_t GetTypeCode() override { return kTypeCode; }
    static void RegisterMeta(MetaData& meta);

    void Initialize(const HashString& texture, int width, int height, float x, float y);
    void UpdateBuffers(int x, int y);
    // The texture's view (loaded on first request); null when it cannot load.
    void* GetTexture() const;
    MeshResource* GetQuad() const { return m_quad; }

    void SetTexture(HashString texture) { m_texture = texture; }
    void SetVisibility(bool visible) { m_isVisible = visible; }
    void UpdateSizeAndPosition(float x, float y, Vector3 size);
    void SetWidth(float width) { m_width = static_cast<int>(width); }
    void SetHeight(float height) { m_height = static_cast<int>(height); }
    void SetTint(Vector3 tint) { m_tint = tint; }
    Vector3 GetTint() { return m_tint; }
    void SetAlpha(float alpha) { m_alpha = alpha; }
    float GetAlpha() { return m_alpha; }

    // The screen size the position is measured in; the bitmap renderer sets it on a resize.
    void SetScreenSize(int width, int height) { m_screenWidth = width, m_screenHeight = height; }

    MeshResource* m_quad = nullptr;
    HashString m_texture;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    int m_width = 0;
    int m_height = 0;
    int m_lastX = -1;
    int m_lastY = -1;
    float m_x = 0.0f;
    float m_y = 0.0f;
    bool m_isVisible = true;
    float m_anchorX = 0.0f;
    float m_anchorY = 0.0f;
    Vector3 m_tint{1.0f, 1.0f, 1.0f};
    float m_alpha = 1.0f;
    unsigned m_depth = 1;
    bool m_placed = false;
  };
}
