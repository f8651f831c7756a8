/*
 * Places a textured rectangle in screen pixels and keeps its quad in step. Initialize turns a
 * centre given as screen fractions into a left and top edge and creates the quad; UpdateBuffers
 * then rewrites the corners when the pixel position changes. Until Initialize has made a quad,
 * UpdateBuffers does nothing, and this also holds for a fresh copy.
 */
#include "GraphicsSystem/Components/BitmapComponent.h"

#include "Core/GraphicsConfig.h"
#include "Meta/MetaType.h"
#include "GraphicsSystem/Device/GraphicsSuperSystem.h"
#include "GraphicsSystem/Renderers/MeshDrawing.h"
#include "GraphicsSystem/Resources/MeshResource.h"
#include "GraphicsSystem/Resources/MeshResourceFactory.h"
#include "GraphicsSystem/Resources/TextureResource.h"
#include "GraphicsSystem/Resources/Vertex.h"
#include "Utilities/Allocator.h"

namespace Glimmerfen
{
  BitmapComponent::BitmapComponent() { SetMeta(Glimmerfen::GetMeta<BitmapComponent>()); }

  BitmapComponent::~BitmapComponent()
  {
    if (m_quad)
      GF_DELETE(m_quad);
  }

  // The member defaults apply before the assignment runs, so it finds a null quad and has nothing
  // to free.
  BitmapComponent::BitmapComponent(const BitmapComponent& other) : Component() { *this = other; }

  BitmapComponent& BitmapComponent::operator=(const BitmapComponent& other)
  {
    // Without this test, self-assignment would free the component's own quad.
    if (this == &other)
      return *this;
    m_texture = other.m_texture;
    m_screenWidth = other.m_screenWidth, m_screenHeight = other.m_screenHeight;
    m_width = other.m_width, m_height = other.m_height;
    m_x = other.m_x, m_y = other.m_y;
    m_isVisible = other.m_isVisible;
    m_anchorX = other.m_anchorX, m_anchorY = other.m_anchorY;
    m_tint = other.m_tint;
    m_alpha = other.m_alpha;
    m_depth = other.m_depth;
    m_placed = other.m_placed;
    // The quad is never shared: freeing it twice would follow.
    if (m_quad)
      GF_DELETE(m_quad);
    m_quad = nullptr;
    m_lastX = m_lastY = -1;
    return *this;
  }

  void BitmapComponent::Initialize(const HashString& texture, int width, int height, float x, float y)
  {
    GraphicsSuperSystem* graphics = GraphicsSuperSystem::getInstance();
    if (GraphicsConfig* config = graphics ? graphics->GetGraphicsConfig() : nullptr)
      m_screenWidth = config->screenWidth, m_screenHeight = config->screenHeight;
    // Only the first placement computes the edges; a copy takes the flag along and so keeps its
    // position. For a 1920 pixel wide screen, x 0.5 and width 200, the left edge is 960 - 100 =
    // 860.
    if (!m_placed)
    {
      m_x = m_screenWidth * x - width / 2;
      m_y = m_screenHeight * y - height / 2;
      m_placed = true;
    }
    m_anchorX = x, m_anchorY = y;
    m_width = width, m_height = height;
    // Forgets the last position so that the next update writes the corners even if the bitmap has
    // not moved.
    m_lastX = m_lastY = -1;
    InstallDeviceResourceHooks();
    if (TextureResourceFactory::GetInstance())
      GetTextureView(texture);
    m_texture = texture;
    // A second initialisation keeps the quad it made the first time.
    if (!m_quad)
      m_quad = MeshResourceFactory::CreateSpriteQuad();
  }

  void BitmapComponent::UpdateBuffers(int x, int y)
  {
    if (!m_quad || (x == m_lastX && y == m_lastY))
      return;
    m_lastX = x, m_lastY = y;
    // Pixels count from the top left with y down, the quad from the screen centre with y up. At
    // 1920 by 1080, a 200 by 100 bitmap at (860, 490) spans -100 to 100 across and -50 to 50 in
    // height.
    const float left = x - m_screenWidth * 0.5f, right = left + m_width;
    const float top = m_screenHeight * 0.5f - y, bottom = top - m_height;
    const float corners[6][4] = {{left, bottom, 0, 1},  {left, top, 0, 0},    {right, bottom, 1, 1},
                                 {right, bottom, 1, 1}, {left, top, 0, 0},    {right, top, 1, 0}};
    // The cast below is valid only if the stride matches Vertex, and six corners need six
    // vertices.
    if (m_quad->m_vertexCount < 6 || m_quad->m_stride != sizeof(Vertex))
      return;
    for (int i = 0; i < 6; ++i)
    {
      Vertex* vertex = reinterpret_cast<Vertex*>(m_quad->VertexBytes(i));
      vertex->position[0] = corners[i][0], vertex->position[1] = corners[i][1], vertex->position[2] = 0.0f;
      vertex->uv[0] = corners[i][2], vertex->uv[1] = corners[i][3];
    }
    RewriteMeshVertices(*m_quad);
  }

  void* BitmapComponent::GetTexture() const
  {
    return TextureResourceFactory::GetInstance() ? GetTextureView(m_texture) : nullptr;
  }

  void BitmapComponent::UpdateSizeAndPosition(float x, float y, Vector3 size)
  {
    // The size is stored first because the edges are computed from it; fractions of a pixel are
    // cut off. Here x and y are the centre as screen fractions, unlike the pixels UpdateBuffers
    // takes.
    m_width = static_cast<int>(size.x);
    m_height = static_cast<int>(size.y);
    m_x = m_screenWidth * x - m_width / 2;
    m_y = m_screenHeight * y - m_height / 2;
  }
}
