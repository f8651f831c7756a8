// Does the benchmark's work with direct EGL, OpenGL and glslang calls: it opens a windowless
// OpenGL 4.5 context, checks a shader pair, and draws a field of triangles off screen. The context
// comes first, since the compile check and the triangle scene use whichever context is current.
// Both build their program through the same helper. The scene makes its objects once, then a frame
// clears, draws and copies the image back to memory.
#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include "GpuBenchShapes.h"
#include "GpuPeer.h"

namespace GpuBench
{
  // A failure at any step returns with m_ok still false and m_context null, so the destructor has
  // no context to undo.
  PlainGlContext::PlainGlContext()
  {
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = getDisplay ? getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr) : EGL_NO_DISPLAY;
    EGLint major, minor;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor) || !eglBindAPI(EGL_OPENGL_API))
      return;
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT)
      return;
    m_display = display;
    m_context = context;
    MakeCurrent();
    // Depth then runs from 0 to 1 with no remapping: the field's z of 0.5 is stored as 0.5, where
    // OpenGL's default would give 0.75. The upper-left origin puts the top of the picture in the
    // first row read back.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    m_ok = true;
  }

  PlainGlContext::~PlainGlContext()
  {
    if (m_context)
    {
      // A context that is still current is only marked for deletion, so it is released first.
      eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      eglDestroyContext(m_display, m_context);
    }
  }

  void PlainGlContext::MakeCurrent() { eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context); }

  namespace
  {
    bool Glslang(EShLanguage stage, const std::string& text)
    {
      glslang::TShader shader(stage);
      const char* source = text.c_str();
      shader.setStrings(&source, 1);
      shader.setEnvInput(glslang::EShSourceGlsl, stage, glslang::EShClientOpenGL, 450);
      shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
      shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
      const EShMessages messages = static_cast<EShMessages>(EShMsgSpvRules);
      if (!shader.parse(GetDefaultResources(), 450, false, messages))
        return false;
      // Declared after the shader so that it is destroyed before it, as glslang requires of a
      // linked program.
      glslang::TProgram program;
      program.addShader(&shader);
      if (!program.link(messages))
        return false;
      std::vector<uint32_t> spirv;
      glslang::SpvOptions options;
      options.disableOptimizer = true;
      glslang::GlslangToSpv(*program.getIntermediate(stage), spirv, &options);
      return !spirv.empty();
    }

    // Compile status is not read here; a shader that failed to compile makes the link fail, and
    // CompileGlslPair reads that status.
    GLuint GlShader(GLenum kind, const std::string& text)
    {
      GLuint shader = glCreateShader(kind);
      const char* source = text.c_str();
      glShaderSource(shader, 1, &source, nullptr);
      glCompileShader(shader);
      return shader;
    }

    GLuint Link(const char* vs, const char* ps)
    {
      GLuint v = GlShader(GL_VERTEX_SHADER, vs), p = GlShader(GL_FRAGMENT_SHADER, ps);
      GLuint program = glCreateProgram();
      glAttachShader(program, v);
      glAttachShader(program, p);
      glLinkProgram(program);
      glDeleteShader(v);
      glDeleteShader(p);
      return program;
    }
  }

  bool CompileGlslPair(const std::string& vertexGlsl, const std::string& pixelGlsl)
  {
    static bool started = glslang::InitializeProcess();
    (void)started;
    if (!Glslang(EShLangVertex, vertexGlsl) || !Glslang(EShLangFragment, pixelGlsl))
      return false;
    const GLuint program = Link(vertexGlsl.c_str(), pixelGlsl.c_str());
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    glDeleteProgram(program);
    return ok != 0;
  }

  PlainGlTriangles::PlainGlTriangles(unsigned triangles, unsigned draws) : m_triangles(triangles), m_draws(draws)
  {
    const char* vs = R"(#version 450
layout(std140, binding = 0) uniform PerDraw { vec4 offset; vec4 colour; };
layout(location = 0) in vec3 position;
layout(location = 0) out vec4 tint;
void main() { gl_Position = vec4(position + offset.xyz, 1.0); tint = colour; })";
    const char* ps = R"(#version 450
layout(location = 0) in vec4 tint;
layout(location = 0) out vec4 target;
void main() { target = tint; })";
    m_program = Link(vs, ps);
    const std::vector<float> vertices = TriangleField(triangles);
    glCreateBuffers(1, &m_vertices);
    glNamedBufferStorage(m_vertices, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), 0);
    glCreateBuffers(1, &m_constants);
    glNamedBufferData(m_constants, 32, nullptr, GL_DYNAMIC_DRAW);
    glCreateVertexArrays(1, &m_vao);
    glEnableVertexArrayAttrib(m_vao, 0);
    glVertexArrayAttribFormat(m_vao, 0, 3, GL_FLOAT, GL_FALSE, 0);
    glVertexArrayAttribBinding(m_vao, 0, 0);
    // The stride of 12 is three tightly packed floats, the layout TriangleField produces.
    glVertexArrayVertexBuffer(m_vao, 0, m_vertices, 0, 12);
    glCreateTextures(GL_TEXTURE_2D, 1, &m_colour);
    glTextureStorage2D(m_colour, 1, GL_RGBA8, kWidth, kHeight);
    glCreateTextures(GL_TEXTURE_2D, 1, &m_depth);
    glTextureStorage2D(m_depth, 1, GL_DEPTH_COMPONENT32F, kWidth, kHeight);
    glCreateFramebuffers(1, &m_fbo);
    glNamedFramebufferTexture(m_fbo, GL_COLOR_ATTACHMENT0, m_colour, 0);
    glNamedFramebufferTexture(m_fbo, GL_DEPTH_ATTACHMENT, m_depth, 0);
  }

  // The context that made these objects must still be current, so the scene has to go before its
  // PlainGlContext.
  PlainGlTriangles::~PlainGlTriangles()
  {
    glDeleteFramebuffers(1, &m_fbo);
    glDeleteTextures(1, &m_colour);
    glDeleteTextures(1, &m_depth);
    glDeleteVertexArrays(1, &m_vao);
    glDeleteBuffers(1, &m_vertices);
    glDeleteBuffers(1, &m_constants);
    glDeleteProgram(m_program);
  }

  void PlainGlTriangles::Frame(std::vector<uint8_t>& pixels)
  {
    const float clear[4] = {0, 0, 0, 1};
    const float one = 1.0f;
    // Depth clears obey the depth mask, so depth writes are enabled before clearing.
    glDepthMask(GL_TRUE);
    glClearNamedFramebufferfv(m_fbo, GL_COLOR, 0, clear);
    glClearNamedFramebufferfv(m_fbo, GL_DEPTH, 0, &one);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_fbo);
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glUseProgram(m_program);
    glBindVertexArray(m_vao);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, m_constants);
    // m_draws must not be zero. The division rounds down: 10 triangles in 3 draws gives 3 each,
    // and the tenth is not drawn.
    const unsigned perDraw = m_triangles / m_draws;
    for (unsigned d = 0; d < m_draws; ++d)
    {
      // The first four floats fill offset and the last four colour, 32 bytes in std140. Draw 2
      // shifts its triangles from z 0.5 to 0.502, behind the earlier draws.
      const float constants[8] = {0, 0, 0.001f * static_cast<float>(d), 0, 1, 0.5f, 0.25f, 1};
      // Respecifying the whole store lets the driver hand out fresh memory instead of waiting for
      // earlier draws that still read the old contents.
      glNamedBufferData(m_constants, sizeof(constants), constants, GL_DYNAMIC_DRAW);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(d * perDraw * 3), static_cast<GLsizei>(perDraw * 3));
    }
    pixels.resize(static_cast<size_t>(kWidth) * kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The readback waits for the draws to finish, so a frame's time includes them. The image takes
    // 800 x 600 x 4 = 1,920,000 bytes.
    glGetTextureImage(m_colour, 0, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(pixels.size()), pixels.data());
  }
}
