#pragma once
// The plain-GL peer of the GPU layer's benchmarks: its own EGL context, and the same work issued
// straight to OpenGL and glslang, as a careful user of them would.
#include <cstdint>
#include <string>
#include <vector>

namespace GpuBench
{
  // A surfaceless EGL context of its own, current while it lives.
  class PlainGlContext
  {
  public:
    PlainGlContext();
    ~PlainGlContext();
    bool Ok() const { return m_ok; }
    void MakeCurrent();

  private:
    void* m_display = nullptr;
    void* m_context = nullptr;
    bool m_ok = false;
  };

  // glslang's GLSL front end to SPIR-V for both stages, then GL compile and link of the same text.
  bool CompileGlslPair(const std::string& vertexGlsl, const std::string& pixelGlsl);

  // Draws `triangles` triangles in `draws` draws of one program into an 800x600 RGBA8 target with
  // a D32F depth, each draw after a constant-buffer update, and reads the target back.
  class PlainGlTriangles
  {
  public:
    PlainGlTriangles(unsigned triangles, unsigned draws);
    ~PlainGlTriangles();
    void Frame(std::vector<uint8_t>& pixels);

  private:
    unsigned m_triangles, m_draws;
    unsigned m_program = 0, m_vao = 0, m_vertices = 0, m_constants = 0, m_colour = 0, m_depth = 0, m_fbo = 0;
  };
}
