/*
 * Keeps each piece of screen text as a dynamic mesh of fixed capacity and refills it when the text
 * changes. Initialize loads the font, InitializeSentence allocates the mesh, UpdateSentence has
 * the font write the vertices, and DrawSentence submits them. A sentence owns its mesh, while the
 * renderer owns only the font.
 */
#include "GraphicsSystem/Text/TextRenderer.h"

#include <cstring>
#include <vector>

#include "GraphicsSystem/Renderers/MeshDrawing.h"
#include "GraphicsSystem/Resources/MeshResource.h"
#include "GraphicsSystem/Resources/Vertex.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  Sentence::~Sentence()
  {
    if (mesh)
      GF_DELETE(mesh);
  }

  void TextRenderer::Initialize(int screenWidth, int screenHeight)
  {
    InstallDeviceResourceHooks();
    m_screenWidth = static_cast<float>(screenWidth);
    m_screenHeight = static_cast<float>(screenHeight);
    // Frees the font of an earlier Initialize, which the assignment below would otherwise leak.
    Release();
    m_font = GF_NEW(Font)();
    m_font->Initialize("fontdata.txt", "font.dds");
  }

  void TextRenderer::InitializeSentence(Sentence*& slot, unsigned capacity)
  {
    if (slot)
      GF_DELETE(slot);
    slot = GF_NEW(Sentence)();
    slot->capacity = capacity;
    MeshResource* mesh = GF_NEW(MeshResource)();
    mesh->ResizeVertices(6 * capacity, sizeof(Vertex));
    mesh->m_indices.resize(6 * capacity);
    // The font writes whole triangles without shared corners, so the indices simply count up. A
    // capacity of 16 gives 96 vertices and 32 triangles.
    for (unsigned i = 0; i < 6 * capacity; ++i)
      mesh->m_indices[i] = i;
    mesh->m_indexCount = 6 * capacity;
    mesh->m_triangleCount = 2 * capacity;
    mesh->m_topology = kTriangleList;
    mesh->m_vertexBufferFlags = kDynamicVertexBuffer;
    mesh->Upload();
    slot->mesh = mesh;
  }

  void TextRenderer::UpdateSentence(Sentence* sentence, const std::string& text, float x, float y, float r, float g,
                                    float b)
  {
    if (!sentence || !sentence->mesh)
      return;
    sentence->r = r, sentence->g = g, sentence->b = b;
    std::string shown = text;
    if (shown.size() > sentence->capacity)
    {
      GF_ERROR("Glimmerfen::TextRenderer::UpdateSentence", "Sentence has insuffecient memory for text");
      shown.resize(sentence->capacity);
    }
    // Sized for the full capacity, not the text: the unused tail consists of identical vertices,
    // whose triangles have no area, and overwrites what a longer earlier text left.
    std::vector<Vertex> vertices(6 * sentence->capacity, Vertex{});
    // Moves the origin from the top-left corner to the screen's centre with y up: on 800 by 600,
    // (10, 20) becomes (-390, 280).
    if (m_font)
      m_font->BuildVertexArray(vertices.data(), static_cast<unsigned>(vertices.size()), shown.c_str(),
                               -m_screenWidth / 2.0f + x, m_screenHeight / 2.0f - y);
    MeshResource& mesh = *sentence->mesh;
    std::memcpy(mesh.m_vertexData.data(), vertices.data(), vertices.size() * sizeof(Vertex));
    RewriteMeshVertices(mesh);
  }

  void TextRenderer::DrawSentence(Sentence& sentence)
  {
    if (sentence.mesh)
      DrawMesh(*sentence.mesh);
  }

  void TextRenderer::Release()
  {
    if (m_font)
      GF_DELETE(m_font);
    m_font = nullptr;
  }
}
