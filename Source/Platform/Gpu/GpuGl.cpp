// The OpenGL 4.5 core back-end. Objects carry GL names; the context applies the tracked Direct3D
// state at each draw. The conventions: glClipControl(upper left, zero to one) so clip space,
// depth, SV_Position and winding read as in Direct3D; textures and targets keep Direct3D's memory
// order (row 0 is the top), so the only flip is the blit to the window at Present.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "Platform/Gpu/GlSurface.h"
#include "Platform/Gpu/GpuDeviceBase.h"
#include "Platform/Gpu/GpuGl.h"

#ifndef GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
// S3TC is an extension rather than core OpenGL, so the header may lack these tokens.
#define GL_COMPRESSED_RGBA_S3TC_DXT1_EXT 0x83F1
#define GL_COMPRESSED_RGBA_S3TC_DXT3_EXT 0x83F2
#define GL_COMPRESSED_RGBA_S3TC_DXT5_EXT 0x83F3
#endif
#ifndef GL_TEXTURE_MAX_ANISOTROPY
#define GL_TEXTURE_MAX_ANISOTROPY 0x84FE
#endif

namespace Gpu
{
  // Collects the driver's errors and high-severity messages through OnGlMessage. The list belongs
  // to the process, not to one device, and grows until a caller clears it.
  std::vector<std::string>& GlDebugErrors()
  {
    static std::vector<std::string> errors;
    return errors;
  }

  namespace
  {
    // The driver calls this. CreateGlDevice asks for synchronous output, so it runs inside the GL
    // call that caused the message, and a breakpoint here shows that call on the stack.
    void APIENTRY OnGlMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei, const GLchar* message,
                                const void*)
    {
      if (type == GL_DEBUG_TYPE_ERROR || severity == GL_DEBUG_SEVERITY_HIGH)
        GlDebugErrors().push_back(message);
    }

    // How a DXGI format is stored (internal) and how its texels lie in client memory (format,
    // type). A zero format and type mark block-compressed data; a zero internal marks a format
    // this back-end does not support.
    struct GlFormat
    {
      GLenum internal, format, type;
      bool integer;
    };

    GlFormat FormatOf(DXGI_FORMAT format)
    {
      switch (format)
      {
        case DXGI_FORMAT_R32G32B32A32_FLOAT: return {GL_RGBA32F, GL_RGBA, GL_FLOAT, false};
        case DXGI_FORMAT_R32G32B32A32_UINT: return {GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT, true};
        case DXGI_FORMAT_R32G32B32A32_SINT: return {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, true};
        case DXGI_FORMAT_R32G32B32_FLOAT: return {GL_RGB32F, GL_RGB, GL_FLOAT, false};
        case DXGI_FORMAT_R16G16B16A16_FLOAT: return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, false};
        case DXGI_FORMAT_R32G32_FLOAT: return {GL_RG32F, GL_RG, GL_FLOAT, false};
        case DXGI_FORMAT_R8G8B8A8_UNORM: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false};
        // Stored as RGBA8 like the format above; GL_BGRA makes upload and read-back swap red and
        // blue, so callers see their own byte order.
        case DXGI_FORMAT_B8G8R8A8_UNORM: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false};
        // Shares the depth entry: Direct3D uses the typeless format for a texture that is both a
        // depth target and sampled, and GL can attach only a depth format as depth.
        case DXGI_FORMAT_R32_TYPELESS:
        case DXGI_FORMAT_D32_FLOAT: return {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, false};
        case DXGI_FORMAT_R32_FLOAT: return {GL_R32F, GL_RED, GL_FLOAT, false};
        case DXGI_FORMAT_R32_UINT: return {GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, true};
        case DXGI_FORMAT_R32_SINT: return {GL_R32I, GL_RED_INTEGER, GL_INT, true};
        // Compressed uploads go by internal format and byte count alone, so there is no texel
        // layout to give.
        case DXGI_FORMAT_BC1_UNORM: return {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, false};
        case DXGI_FORMAT_BC2_UNORM: return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, false};
        case DXGI_FORMAT_BC3_UNORM: return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, false};
        default: return {0, 0, 0, false};
      }
    }

    // ALWAYS and values outside the enumeration both end in the default, so an unset function lets
    // everything pass.
    GLenum Compare(D3D11_COMPARISON_FUNC f)
    {
      switch (f)
      {
        case D3D11_COMPARISON_NEVER: return GL_NEVER;
        case D3D11_COMPARISON_LESS: return GL_LESS;
        case D3D11_COMPARISON_EQUAL: return GL_EQUAL;
        case D3D11_COMPARISON_LESS_EQUAL: return GL_LEQUAL;
        case D3D11_COMPARISON_GREATER: return GL_GREATER;
        case D3D11_COMPARISON_NOT_EQUAL: return GL_NOTEQUAL;
        case D3D11_COMPARISON_GREATER_EQUAL: return GL_GEQUAL;
        default: return GL_ALWAYS;
      }
    }

    GLenum BlendFactor(D3D11_BLEND b)
    {
      switch (b)
      {
        case D3D11_BLEND_ZERO: return GL_ZERO;
        case D3D11_BLEND_ONE: return GL_ONE;
        case D3D11_BLEND_SRC_COLOR: return GL_SRC_COLOR;
        case D3D11_BLEND_INV_SRC_COLOR: return GL_ONE_MINUS_SRC_COLOR;
        case D3D11_BLEND_SRC_ALPHA: return GL_SRC_ALPHA;
        case D3D11_BLEND_INV_SRC_ALPHA: return GL_ONE_MINUS_SRC_ALPHA;
        case D3D11_BLEND_DEST_ALPHA: return GL_DST_ALPHA;
        case D3D11_BLEND_INV_DEST_ALPHA: return GL_ONE_MINUS_DST_ALPHA;
        case D3D11_BLEND_DEST_COLOR: return GL_DST_COLOR;
        case D3D11_BLEND_INV_DEST_COLOR: return GL_ONE_MINUS_DST_COLOR;
        default: return GL_ONE;
      }
    }

    GLenum BlendOp(D3D11_BLEND_OP op)
    {
      switch (op)
      {
        case D3D11_BLEND_OP_SUBTRACT: return GL_FUNC_SUBTRACT;
        // Destination minus source in both APIs.
        case D3D11_BLEND_OP_REV_SUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
        case D3D11_BLEND_OP_MIN: return GL_MIN;
        case D3D11_BLEND_OP_MAX: return GL_MAX;
        default: return GL_FUNC_ADD;
      }
    }

    GLenum Address(D3D11_TEXTURE_ADDRESS_MODE mode)
    {
      switch (mode)
      {
        case D3D11_TEXTURE_ADDRESS_WRAP: return GL_REPEAT;
        case D3D11_TEXTURE_ADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
        case D3D11_TEXTURE_ADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
        default: return GL_CLAMP_TO_EDGE;
      }
    }
  }

  // What every GL object of one device shares: the surface, and the caches that name GL objects.
  struct GlShared
  {
    // Each GL object holds GlShared through a shared_ptr, so the surface and its context outlive
    // the last object even when the device is released first.
    std::unique_ptr<GlSurface> surface;
    std::map<std::pair<GLuint, GLuint>, GLuint> programs;   // (vertex, pixel) shader names
    std::map<std::vector<GLuint>, GLuint> framebuffers;      // attached texture names and mips
    // These four names are made once by CreateGlDevice and bound wherever Direct3D allows a slot,
    // or the input layout, to be empty.
    GLuint nullTexture = 0;
    GLuint defaultSampler = 0;
    GLuint zeroBuffer = 0;
    GLuint emptyVertexArray = 0;
    GLint maxSamples = 0;
    std::string renderer;

    // GL calls act on whichever context is current on the thread, so the entry points and
    // destructors here call this before their first GL call.
    void Current() { surface->MakeCurrent(); }

    // Drops the programs linked from a shader that is about to be deleted. GL may give the freed
    // name to a later shader, and a stale entry would then return the old program for the new
    // pair. The loop advances by erase's result or by the increment, not both.
    void ForgetShader(GLuint name)
    {
      for (auto it = programs.begin(); it != programs.end();)
        if (it->first.first == name || it->first.second == name)
        {
          glDeleteProgram(it->second);
          it = programs.erase(it);
        }
        else
          ++it;
    }

    // Drops the framebuffers that a texture is attached to, for the same reason: a reused texture
    // name would otherwise find a framebuffer built for the old texture.
    void ForgetTexture(GLuint name)
    {
      for (auto it = framebuffers.begin(); it != framebuffers.end();)
      {
        bool uses = false;
        // Keys alternate name and mip, so stepping by 2 compares names only; mip 3 is not mistaken
        // for texture 3.
        for (size_t i = 0; i < it->first.size(); i += 2)
          uses = uses || it->first[i] == name;
        if (uses)
        {
          glDeleteFramebuffers(1, &it->second);
          it = framebuffers.erase(it);
        }
        else
          ++it;
      }
    }

    // Runs when the last holder lets go. The surface is still alive in this body, as members are
    // destroyed after it, so the context can be made current for the deletes.
    ~GlShared()
    {
      surface->MakeCurrent();
      for (auto& [key, program] : programs)
        glDeleteProgram(program);
      for (auto& [key, fbo] : framebuffers)
        glDeleteFramebuffers(1, &fbo);
      glDeleteTextures(1, &nullTexture);
      glDeleteSamplers(1, &defaultSampler);
      glDeleteBuffers(1, &zeroBuffer);
      glDeleteVertexArrays(1, &emptyVertexArray);
    }
  };

  namespace
  {
    // Keeps the bytes twice, in the base's contents on the CPU side and in a GL buffer. Later
    // changes to the CPU copy reach GL through GlContext::vBufferWritten.
    class GlBuffer : public ID3D11Buffer
    {
    public:
      GlBuffer(std::shared_ptr<GlShared> shared, const D3D11_BUFFER_DESC& desc, const void* data)
          : ID3D11Buffer(desc), m_shared(std::move(shared))
      {
        // Must come before the GL store is made, since the mutable branch below uploads from
        // Contents().
        if (data)
          std::memcpy(MutableContents().data(), data, desc.ByteWidth);
        glCreateBuffers(1, &m_name);
        // Storage made with no flags cannot be rewritten by the client or reallocated, which suits
        // immutable usage. The other usages need glNamedBufferData, because vBufferWritten calls
        // it again on the same name.
        if (desc.Usage == D3D11_USAGE_IMMUTABLE)
          glNamedBufferStorage(m_name, desc.ByteWidth, data, 0);
        else
          glNamedBufferData(m_name, desc.ByteWidth, Contents().data(),
                            desc.Usage == D3D11_USAGE_DYNAMIC ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
      }
      ~GlBuffer() override
      {
        // The last release can come while another device's context is current, and the name means
        // something only in its own.
        m_shared->Current();
        glDeleteBuffers(1, &m_name);
      }
      GLuint Name() const { return m_name; }

    private:
      std::shared_ptr<GlShared> m_shared;
      GLuint m_name = 0;
    };

    class GlTexture : public ID3D11Texture2D
    {
    public:
      GlTexture(std::shared_ptr<GlShared> shared, const D3D11_TEXTURE2D_DESC& desc, const D3D11_SUBRESOURCE_DATA* data)
          : ID3D11Texture2D(desc), m_shared(std::move(shared))
      {
        const GlFormat format = FormatOf(desc.Format);
        glCreateTextures(GL_TEXTURE_2D, 1, &m_name);
        // Allocates the whole mip chain at once. MipLevels must be a real count by now: Direct3D's
        // 0, which asks for a full chain, is not a level count GL accepts.
        glTextureStorage2D(m_name, desc.MipLevels, format.internal, desc.Width, desc.Height);
        // The highest level is an index, so 4 levels give 3.
        glTextureParameteri(m_name, GL_TEXTURE_MAX_LEVEL, desc.MipLevels - 1);
        if (!data)
          return;
        UINT w = desc.Width, h = desc.Height;
        // GL assumes by default that rows start on 4-byte boundaries; 1 takes the rows as they
        // are.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (UINT level = 0; level < desc.MipLevels; ++level)
        {
          // A level without data is left unfilled, but the size below still halves so that the
          // next level gets its right dimensions.
          if (data[level].pSysMem)
          {
            if (IsBlockCompressed(desc.Format))
            {
              // Blocks cover 4x4 texels and partial ones count in full: a 10x6 level is 3x2
              // blocks, so 6 times FormatBytes. The max keeps one block for the smallest levels.
              const GLsizei bytes = std::max(1u, (w + 3) / 4) * std::max(1u, (h + 3) / 4) * FormatBytes(desc.Format);
              glCompressedTextureSubImage2D(m_name, level, 0, 0, w, h, format.internal, bytes, data[level].pSysMem);
            }
            else
            {
              const UINT texel = FormatBytes(desc.Format);
              // Direct3D gives the pitch in bytes and GL wants texels: a pitch of 256 at 4 bytes
              // per texel becomes 64. A pitch of 0 passes 0, which tells GL the rows are w texels
              // long.
              glPixelStorei(GL_UNPACK_ROW_LENGTH, data[level].SysMemPitch && texel ? data[level].SysMemPitch / texel : 0);
              glTextureSubImage2D(m_name, level, 0, 0, w, h, format.format, format.type, data[level].pSysMem);
              // Pixel-store settings belong to the context, so a leftover row length would skew
              // the next upload.
              glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            }
          }
          // Sizes round down and stop at 1: 5x2, then 2x1, then 1x1.
          w = std::max(1u, w / 2);
          h = std::max(1u, h / 2);
        }
      }
      ~GlTexture() override
      {
        m_shared->Current();
        // The cache must let go of the name before GL is free to hand it out again.
        m_shared->ForgetTexture(m_name);
        glDeleteTextures(1, &m_name);
      }
      GLuint Name() const { return m_name; }

    private:
      std::shared_ptr<GlShared> m_shared;
      GLuint m_name = 0;
    };

    // Gives 0 both for null and for a texture that is not a GlTexture, as dynamic_cast yields null
    // for each. GL reads 0 as no texture.
    GLuint TextureName(const ID3D11Texture2D* texture)
    {
      auto* gl = dynamic_cast<const GlTexture*>(texture);
      return gl ? gl->Name() : 0;
    }

    // Same rule as TextureName: 0 means no GL buffer.
    GLuint BufferName(const ID3D11Buffer* buffer)
    {
      auto* gl = dynamic_cast<const GlBuffer*>(buffer);
      return gl ? gl->Name() : 0;
    }

    class GlSampler : public ID3D11SamplerState
    {
    public:
      GlSampler(std::shared_ptr<GlShared> shared, const D3D11_SAMPLER_DESC& desc)
          : ID3D11SamplerState(desc), m_shared(std::move(shared))
      {
        glCreateSamplers(1, &m_name);
        ApplySampler(m_name, desc);
      }
      ~GlSampler() override
      {
        m_shared->Current();
        glDeleteSamplers(1, &m_name);
      }
      GLuint Name() const { return m_name; }

      // Static so that CreateGlDevice can set up the shared default sampler, which is a bare GL
      // name without a GlSampler object.
      static void ApplySampler(GLuint name, const D3D11_SAMPLER_DESC& d)
      {
        // Direct3D's filter bits: mip linear 0x1, mag linear 0x4, min linear 0x10, anisotropic
        // 0x40, comparison 0x80. Anisotropy and comparison apply only with their filters.
        const UINT f = d.Filter;
        const bool anisotropic = (f & 0x40) != 0;
        // Direct3D's anisotropic filter is linear in all three respects, so its bit overrides the
        // others. Without it, 0x14 has the min and mag bits but not the mip bit, which gives
        // GL_LINEAR_MIPMAP_NEAREST and GL_LINEAR.
        const bool minLinear = anisotropic || (f & 0x10), magLinear = anisotropic || (f & 0x4),
                   mipLinear = anisotropic || (f & 0x1);
        glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER,
                            minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                      : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST));
        glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
        // 1 turns anisotropy off. GL rejects values below 1, so a MaxAnisotropy of 0 is raised.
        glSamplerParameterf(name, GL_TEXTURE_MAX_ANISOTROPY,
                            anisotropic ? static_cast<float>(std::clamp(d.MaxAnisotropy, 1u, 16u)) : 1.0f);
        glSamplerParameteri(name, GL_TEXTURE_WRAP_S, Address(d.AddressU));
        glSamplerParameteri(name, GL_TEXTURE_WRAP_T, Address(d.AddressV));
        glSamplerParameteri(name, GL_TEXTURE_WRAP_R, Address(d.AddressW));
        glSamplerParameterf(name, GL_TEXTURE_LOD_BIAS, d.MipLODBias);
        glSamplerParameterf(name, GL_TEXTURE_MIN_LOD, d.MinLOD);
        // Direct3D callers often pass the largest float to mean no limit; 1000 is GL's own default
        // maximum and lies beyond any real mip chain.
        glSamplerParameterf(name, GL_TEXTURE_MAX_LOD, std::min(d.MaxLOD, 1000.0f));
        glSamplerParameterfv(name, GL_TEXTURE_BORDER_COLOR, d.BorderColor);
        // With the compare mode on, a sample returns the result of the comparison instead of the
        // stored depth.
        if (f & 0x80)
        {
          glSamplerParameteri(name, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
          glSamplerParameteri(name, GL_TEXTURE_COMPARE_FUNC, Compare(d.ComparisonFunc));
        }
        else
          glSamplerParameteri(name, GL_TEXTURE_COMPARE_MODE, GL_NONE);
      }

    private:
      std::shared_ptr<GlShared> m_shared;
      GLuint m_name = 0;
    };

    // One template for both stages: Base picks the Direct3D interface and kind the GL stage. When
    // the driver refuses the source, the object still exists but has the name 0 and the log goes
    // to SetLastError; Program then returns 0 and vDraw skips the draw.
    template <typename Base>
    class GlShader : public Base
    {
    public:
      GlShader(std::shared_ptr<GlShared> shared, std::shared_ptr<const CompiledShader> compiled, GLenum kind)
          : Base(compiled), m_shared(std::move(shared))
      {
        m_name = glCreateShader(kind);
        // The pointer stays valid through the call because compiled holds the string, and GL takes
        // its own copy of the source.
        const char* text = compiled->glsl.c_str();
        glShaderSource(m_name, 1, &text, nullptr);
        glCompileShader(m_name);
        GLint ok = 0;
        glGetShaderiv(m_name, GL_COMPILE_STATUS, &ok);
        if (!ok)
        {
          char log[2048] = {};
          glGetShaderInfoLog(m_name, sizeof(log), nullptr, log);
          SetLastError(std::string("the GL driver refused the translated shader: ") + log);
          glDeleteShader(m_name);
          m_name = 0;
        }
      }
      ~GlShader() override
      {
        m_shared->Current();
        // The name 0 never enters the program cache, as Program returns before storing it, so a
        // shader that failed to compile has nothing to forget.
        if (m_name)
        {
          m_shared->ForgetShader(m_name);
          glDeleteShader(m_name);
        }
      }
      GLuint Name() const { return m_name; }

    private:
      std::shared_ptr<GlShared> m_shared;
      GLuint m_name = 0;
    };
    using GlVertexShader = GlShader<ID3D11VertexShader>;
    using GlPixelShader = GlShader<ID3D11PixelShader>;

    // A vertex array that holds only attribute formats. Direct3D sets vertex buffers apart from
    // the layout, so vDraw attaches buffer, offset and stride at each draw.
    class GlInputLayout : public ID3D11InputLayout
    {
    public:
      GlInputLayout(std::shared_ptr<GlShared> shared, std::vector<Element> elements)
          : ID3D11InputLayout(std::move(elements)), m_shared(std::move(shared))
      {
        glCreateVertexArrays(1, &m_name);
        for (const Element& e : Elements())
        {
          // There is no GL attribute to feed, and the cast below would turn a negative location
          // into a huge index.
          if (e.location < 0)
            continue;
          const GLuint location = static_cast<GLuint>(e.location);
          // Starts as four floats, the layout of R32G32B32A32_FLOAT; each case changes only what
          // differs.
          GLint components = 4;
          GLenum type = GL_FLOAT;
          switch (e.format)
          {
            case DXGI_FORMAT_R32_FLOAT: components = 1; break;
            case DXGI_FORMAT_R32G32_FLOAT: components = 2; break;
            case DXGI_FORMAT_R32G32B32_FLOAT: components = 3; break;
            case DXGI_FORMAT_R32_UINT: components = 1; type = GL_UNSIGNED_INT; break;
            case DXGI_FORMAT_R32G32_UINT: components = 2; type = GL_UNSIGNED_INT; break;
            case DXGI_FORMAT_R32G32B32_UINT: components = 3; type = GL_UNSIGNED_INT; break;
            case DXGI_FORMAT_R32G32B32A32_UINT: type = GL_UNSIGNED_INT; break;
            case DXGI_FORMAT_R32_SINT: components = 1; type = GL_INT; break;
            case DXGI_FORMAT_R32G32_SINT: components = 2; type = GL_INT; break;
            case DXGI_FORMAT_R32G32B32_SINT: components = 3; type = GL_INT; break;
            case DXGI_FORMAT_R32G32B32A32_SINT: type = GL_INT; break;
            case DXGI_FORMAT_R8G8B8A8_UNORM: type = GL_UNSIGNED_BYTE; break;
            default: break;
          }
          glEnableVertexArrayAttrib(m_name, location);
          if (type == GL_FLOAT || type == GL_UNSIGNED_BYTE)
            glVertexArrayAttribFormat(m_name, location, components, type, type == GL_UNSIGNED_BYTE, e.offset);
          else
            glVertexArrayAttribIFormat(m_name, location, components, type, e.offset);
          // The binding index is Direct3D's input slot, so elements of one slot read from the same
          // buffer.
          glVertexArrayAttribBinding(m_name, location, e.inputSlot);
        }
      }
      ~GlInputLayout() override
      {
        m_shared->Current();
        glDeleteVertexArrays(1, &m_name);
      }
      GLuint Name() const { return m_name; }

    private:
      std::shared_ptr<GlShared> m_shared;
      GLuint m_name = 0;
    };

    // Finds or builds the framebuffer for a set of views, since Direct3D binds targets one by one
    // while GL wants them gathered in one object. views may be null when count is 0, as in
    // vClearDepth. Entries live until ForgetTexture drops them or the shared state ends.
    GLuint Framebuffer(GlShared& shared, const ID3D11RenderTargetView* const* views, UINT count,
                       const ID3D11DepthStencilView* depth)
    {
      // Each colour slot adds its name and mip, then depth adds its name and 0. Target 7 at mip 2
      // with depth texture 9 gives {7, 2, 9, 0}. An empty slot adds two zeros, so the same texture
      // in another slot makes another key.
      std::vector<GLuint> key;
      for (UINT i = 0; i < count; ++i)
      {
        key.push_back(views[i] ? TextureName(views[i]->Texture()) : 0);
        key.push_back(views[i] ? views[i]->ViewDesc().Texture2D.MipSlice : 0);
      }
      key.push_back(depth ? TextureName(depth->Texture()) : 0);
      key.push_back(0);
      auto found = shared.framebuffers.find(key);
      if (found != shared.framebuffers.end())
        return found->second;
      GLuint fbo = 0;
      glCreateFramebuffers(1, &fbo);
      // Shader output i goes to entry i of this list. Targets {A, none, B} must give attachment 0,
      // GL_NONE, attachment 2; leaving the gap out would send output 1 to B.
      std::vector<GLenum> drawBuffers;
      for (UINT i = 0; i < count; ++i)
      {
        if (views[i])
        {
          glNamedFramebufferTexture(fbo, GL_COLOR_ATTACHMENT0 + i, TextureName(views[i]->Texture()),
                                    views[i]->ViewDesc().Texture2D.MipSlice);
          drawBuffers.push_back(GL_COLOR_ATTACHMENT0 + i);
        }
        else
          drawBuffers.push_back(GL_NONE);
      }
      // Without colour slots, as when only depth is drawn or cleared, colour output is switched
      // off instead of being left at attachment 0.
      if (drawBuffers.empty())
        glNamedFramebufferDrawBuffer(fbo, GL_NONE);
      else
        glNamedFramebufferDrawBuffers(fbo, static_cast<GLsizei>(drawBuffers.size()), drawBuffers.data());
      if (depth)
        glNamedFramebufferTexture(fbo, GL_DEPTH_ATTACHMENT, TextureName(depth->Texture()), 0);
      shared.framebuffers.emplace(key, fbo);
      return fbo;
    }

    // GL links a vertex and a pixel shader into one program, while Direct3D binds them separately,
    // so each pair is linked at its first draw and cached. Returns 0 when either shader failed to
    // compile or the pair does not link.
    GLuint Program(GlShared& shared, GLuint vs, GLuint ps)
    {
      if (!vs || !ps)
        return 0;
      auto found = shared.programs.find({vs, ps});
      if (found != shared.programs.end())
        return found->second;
      GLuint program = glCreateProgram();
      glAttachShader(program, vs);
      glAttachShader(program, ps);
      glLinkProgram(program);
      GLint ok = 0;
      glGetProgramiv(program, GL_LINK_STATUS, &ok);
      if (!ok)
      {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        SetLastError(std::string("the shader pair does not link: ") + log);
        glDeleteProgram(program);
        program = 0;
      }
      // A failed link is stored as 0 as well, so a bad pair reports its error once and is not
      // linked again at each draw. Deleting program 0 later is harmless, as GL ignores it.
      shared.programs.emplace(std::make_pair(vs, ps), program);
      return program;
    }

    // The hooks that must reach GL. Bindings and state objects are read from the base's m_state,
    // and vDraw applies them afresh each time, so clears and Present may leave GL state changed
    // without restoring it.
    class GlContext : public ID3D11DeviceContext
    {
    public:
      explicit GlContext(std::shared_ptr<GlShared> shared) : m_shared(std::move(shared)) {}

    protected:
      void vClearRenderTarget(ID3D11RenderTargetView* view, const float rgba[4]) override
      {
        m_shared->Current();
        const GLuint fbo = Framebuffer(*m_shared, &view, 1, nullptr);
        // Direct3D's clears ignore the write mask; GL's obey it.
        glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // GL's clears also obey the scissor, while this clear must cover the whole view.
        glDisable(GL_SCISSOR_TEST);
        // Integer targets need an integer clear call; the result of the float one is undefined for
        // them.
        if (FormatOf(view->Texture()->Desc().Format).integer)
        {
          // A negative float has no defined conversion to unsigned, so it is raised to 0 first.
          // Fractions are cut off: 2.7 becomes 2.
          const GLuint values[4] = {static_cast<GLuint>(std::max(0.0f, rgba[0])), static_cast<GLuint>(std::max(0.0f, rgba[1])),
                                    static_cast<GLuint>(std::max(0.0f, rgba[2])), static_cast<GLuint>(std::max(0.0f, rgba[3]))};
          glClearNamedFramebufferuiv(fbo, GL_COLOR, 0, values);
        }
        else
          glClearNamedFramebufferfv(fbo, GL_COLOR, 0, rgba);
      }

      void vClearDepth(ID3D11DepthStencilView* view, float depth) override
      {
        m_shared->Current();
        const GLuint fbo = Framebuffer(*m_shared, nullptr, 0, view);
        // The depth mask gates clears too, and an earlier draw may have left it off.
        glDepthMask(GL_TRUE);
        glDisable(GL_SCISSOR_TEST);
        glClearNamedFramebufferfv(fbo, GL_DEPTH, 0, &depth);
      }

      void vGenerateMips(ID3D11ShaderResourceView* view) override
      {
        m_shared->Current();
        // Rebuilds the smaller levels from the texture's base level; the view only serves to find
        // the texture.
        glGenerateTextureMipmap(TextureName(view->Texture()));
      }

      // Sends the buffer's whole CPU copy to GL, however small the change was. It must not be
      // given an immutable buffer, whose storage GL refuses to reallocate.
      void vBufferWritten(ID3D11Buffer* buffer) override
      {
        m_shared->Current();
        D3D11_BUFFER_DESC desc;
        buffer->GetDesc(&desc);
        // A fresh store each time: the driver need not wait for draws that still read the old one.
        glNamedBufferData(BufferName(buffer), desc.ByteWidth, buffer->Contents().data(), GL_DYNAMIC_DRAW);
      }

      // Turns the tracked state into GL calls: program, targets, fixed state, bindings, vertex
      // array, then the draw itself. Both shaders must be bound, and the static casts rely on the
      // objects in m_state having been made by this back-end.
      void vDraw(bool indexed, UINT count, UINT start, int baseVertex) override
      {
        m_shared->Current();
        const GLuint program = Program(*m_shared, static_cast<const GlVertexShader*>(m_state.vertexShader.Get())->Name(),
                                       static_cast<const GlPixelShader*>(m_state.pixelShader.Get())->Name());
        // With no usable program, or neither a colour nor a depth target, the draw has no effect.
        if (!program || (m_state.renderTargetCount == 0 && !m_state.depthView))
          return;
        glUseProgram(program);
        ID3D11RenderTargetView* views[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT];
        for (UINT i = 0; i < m_state.renderTargetCount; ++i)
          views[i] = m_state.renderTargets[i].Get();
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER,
                          Framebuffer(*m_shared, views, m_state.renderTargetCount, m_state.depthView.Get()));
        ApplyFixedState();
        ApplyBindings();
        // Core OpenGL refuses to draw without a vertex array, so a draw with no input layout, such
        // as one that builds its vertices from the vertex index, uses the empty one.
        const GLuint vao = m_state.inputLayout ? static_cast<const GlInputLayout*>(m_state.inputLayout.Get())->Name()
                                               : m_shared->emptyVertexArray;
        glBindVertexArray(vao);
        // The vertex array belongs to the layout and may still carry the buffer of an earlier
        // draw, so the current one is attached each time.
        if (m_state.vertexBuffer)
          glVertexArrayVertexBuffer(vao, 0, BufferName(m_state.vertexBuffer.Get()), m_state.vertexOffset,
                                    m_state.vertexStride);
        GLenum mode = GL_TRIANGLES;
        if (m_state.topology == D3D11_PRIMITIVE_TOPOLOGY_LINELIST)
          mode = GL_LINES;
        else if (m_state.topology == D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP)
          mode = GL_TRIANGLE_STRIP;
        if (indexed)
        {
          // The index buffer is part of the vertex array's state too, so it must be set on the one
          // being drawn.
          glVertexArrayElementBuffer(vao, BufferName(m_state.indexBuffer.Get()));
          const bool wide = m_state.indexFormat != 57;  // DXGI_FORMAT_R16_UINT
          // GL wants a byte offset, passed in a pointer argument. With an index offset of 100 and
          // a start of 6, 16-bit indices give 100 + 6 * 2 = 112 and 32-bit ones 124.
          const uintptr_t offset = m_state.indexOffset + static_cast<uintptr_t>(start) * (wide ? 4 : 2);
          glDrawElementsBaseVertex(mode, static_cast<GLsizei>(count), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                   reinterpret_cast<const void*>(offset), baseVertex);
        }
        else
          glDrawArrays(mode, static_cast<GLint>(start), static_cast<GLsizei>(count));
      }

    private:
      // GL keeps whatever the last draw, clear or Present left, so switches are set both ways
      // instead of only on. Where no state object is bound, a local description with Direct3D's
      // defaults takes its place.
      void ApplyFixedState()
      {
        glDisable(GL_SCISSOR_TEST);
        if (m_state.viewportCount)
        {
          // The y needs no flip, because the clip origin set in CreateGlDevice makes TopLeftY
          // count from row 0.
          const D3D11_VIEWPORT& v = m_state.viewport;
          glViewportIndexedf(0, v.TopLeftX, v.TopLeftY, v.Width, v.Height);
          glDepthRangeIndexed(0, v.MinDepth, v.MaxDepth);
        }
        // Direct3D's defaults: solid fill, back faces culled, clockwise front faces and depth
        // clipping on.
        D3D11_RASTERIZER_DESC r{D3D11_FILL_SOLID, D3D11_CULL_BACK, 0, 0, 0, 0, 1, 0, 0, 0};
        if (m_state.rasterizerState)
          r = m_state.rasterizerState->StateDesc();
        if (r.CullMode == D3D11_CULL_NONE)
          glDisable(GL_CULL_FACE);
        else
        {
          glEnable(GL_CULL_FACE);
          glCullFace(r.CullMode == D3D11_CULL_FRONT ? GL_FRONT : GL_BACK);
        }
        // Under the upper-left clip origin GL's winding reads as Direct3D's on screen.
        glFrontFace(r.FrontCounterClockwise ? GL_CCW : GL_CW);
        glPolygonMode(GL_FRONT_AND_BACK, r.FillMode == D3D11_FILL_WIREFRAME ? GL_LINE : GL_FILL);
        // The senses are opposite: GL's depth clamp replaces clipping at the near and far planes,
        // so it is on when clipping is off.
        if (r.DepthClipEnable)
          glDisable(GL_DEPTH_CLAMP);
        else
          glEnable(GL_DEPTH_CLAMP);

        // The default is blending off with all four channels written.
        D3D11_RENDER_TARGET_BLEND_DESC b{0, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD,
                                         D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD,
                                         D3D11_COLOR_WRITE_ENABLE_ALL};
        if (m_state.blendState)
          b = m_state.blendState->StateDesc().RenderTarget[0];
        if (b.BlendEnable)
        {
          glEnable(GL_BLEND);
          glBlendFuncSeparate(BlendFactor(b.SrcBlend), BlendFactor(b.DestBlend), BlendFactor(b.SrcBlendAlpha),
                              BlendFactor(b.DestBlendAlpha));
          glBlendEquationSeparate(BlendOp(b.BlendOp), BlendOp(b.BlendOpAlpha));
          glBlendColor(m_state.blendFactor[0], m_state.blendFactor[1], m_state.blendFactor[2], m_state.blendFactor[3]);
        }
        else
          glDisable(GL_BLEND);
        // Bits 1, 2, 4 and 8 are red, green, blue and alpha, so a mask of 7 leaves alpha
        // untouched.
        glColorMask((b.RenderTargetWriteMask & 1) != 0, (b.RenderTargetWriteMask & 2) != 0,
                    (b.RenderTargetWriteMask & 4) != 0, (b.RenderTargetWriteMask & 8) != 0);

        // Direct3D's defaults: test on, writes on, nearer depth wins.
        D3D11_DEPTH_STENCIL_DESC d{};
        d.DepthEnable = 1;
        d.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
        d.DepthFunc = D3D11_COMPARISON_LESS;
        if (m_state.depthState)
          d = m_state.depthState->StateDesc();
        // The depth formats carry no stencil bits, so stencil settings change nothing.
        glDisable(GL_STENCIL_TEST);
        // Without a depth view there is nothing to test against. Turning the test off also stops
        // depth writes in GL, so the mask can stay as it is in the other branch.
        if (d.DepthEnable && m_state.depthView)
        {
          glEnable(GL_DEPTH_TEST);
          glDepthFunc(Compare(d.DepthFunc));
          glDepthMask(d.DepthWriteMask == D3D11_DEPTH_WRITE_MASK_ALL);
        }
        else
          glDisable(GL_DEPTH_TEST);
      }

      // Connects buffers, textures and samplers to the bindings that the program reads. Empty
      // slots get the shared zero objects or the default sampler, since otherwise a shader would
      // read whatever an earlier draw left bound.
      void ApplyBindings()
      {
        for (UINT slot = 0; slot < m_state.vsConstantBuffers.size(); ++slot)
        {
          const ID3D11Buffer* buffer =
              m_state.vsConstantBuffers[slot] ? m_state.vsConstantBuffers[slot].Get() : m_state.psConstantBuffers[slot].Get();
          glBindBufferBase(GL_UNIFORM_BUFFER, slot, buffer ? BufferName(buffer) : m_shared->zeroBuffer);
        }
        // Direct3D numbers textures and samplers separately, while GL reads both from one unit.
        // The compiled shader lists the pairs it uses with a unit for each, so a texture sampled
        // in two ways can take two units.
        for (const CombinedSampler& pair : m_state.pixelShader->Compiled().samplers)
        {
          const ID3D11ShaderResourceView* view =
              pair.textureSlot < m_state.psResources.size() ? m_state.psResources[pair.textureSlot].Get() : nullptr;
          glBindTextureUnit(pair.unit, view ? TextureName(view->Texture()) : m_shared->nullTexture);
          // A negative, too high or empty slot falls back to the default sampler. The sign is
          // tested before the cast, which would turn -1 into a very large number.
          const ID3D11SamplerState* sampler =
              pair.samplerSlot >= 0 && static_cast<UINT>(pair.samplerSlot) < m_state.psSamplers.size()
                  ? m_state.psSamplers[pair.samplerSlot].Get()
                  : nullptr;
          glBindSampler(pair.unit, sampler ? static_cast<const GlSampler*>(sampler)->Name() : m_shared->defaultSampler);
        }
      }

      std::shared_ptr<GlShared> m_shared;
    };

    // The back buffer is an ordinary texture made through the device, so it is drawn to like any
    // other target. Present copies it to the window, or only flushes when the surface has none.
    class GlSwapChain : public IDXGISwapChain
    {
    public:
      GlSwapChain(ID3D11Device* device, std::shared_ptr<GlShared> shared, const DXGI_SWAP_CHAIN_DESC& desc)
          : m_device(device), m_shared(std::move(shared))
      {
        // The description must be stored before MakeBackBuffer, which reads its size from m_desc.
        m_desc = desc;
        m_fullscreen = !desc.Windowed;
        MakeBackBuffer();
        if (m_fullscreen)
          m_shared->surface->SetFullscreen(true, m_desc.BufferDesc.Width, m_desc.BufferDesc.Height);
      }
      // Gives up only the chain's own reference; a caller that still holds the buffer keeps it
      // alive.
      ~GlSwapChain() override
      {
        if (m_backBuffer)
          m_backBuffer->Release();
      }

      HRESULT GetBuffer(UINT index, ID3D11Texture2D** buffer) override
      {
        *buffer = nullptr;
        if (index != 0 || !m_backBuffer)
          return E_INVALIDARG;
        m_backBuffer->AddRef();
        *buffer = m_backBuffer;
        return S_OK;
      }

      HRESULT Present(UINT syncInterval, UINT) override
      {
        m_shared->Current();
        const UINT w = m_desc.BufferDesc.Width, h = m_desc.BufferDesc.Height;
        const GLuint name = static_cast<GlTexture*>(m_backBuffer)->Name();
        // Read from the back buffer itself, so the copy has that buffer's size, not the window's,
        // and is taken even when there is no window. Row 0 comes first, which is the top.
        if (m_keepPresented)
        {
          m_lastPresented.resize(static_cast<size_t>(w) * h * 4);
          glPixelStorei(GL_PACK_ALIGNMENT, 1);
          glGetTextureImage(name, 0, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(m_lastPresented.size()),
                            m_lastPresented.data());
        }
        if (m_shared->surface->IsWindow())
        {
          // The key that Framebuffer builds for one colour target at mip 0 without depth. Draws
          // and Present thus share an entry, and ForgetTexture removes it when a resize frees the
          // back buffer.
          std::vector<GLuint> key{name, 0, 0, 0};
          GLuint fbo = 0;
          auto found = m_shared->framebuffers.find(key);
          if (found != m_shared->framebuffers.end())
            fbo = found->second;
          else
          {
            glCreateFramebuffers(1, &fbo);
            glNamedFramebufferTexture(fbo, GL_COLOR_ATTACHMENT0, name, 0);
            glNamedFramebufferDrawBuffer(fbo, GL_COLOR_ATTACHMENT0);
            m_shared->framebuffers.emplace(key, fbo);
          }
          int dw = 0, dh = 0;
          // The window may differ in size from the back buffer. Equal sizes copy texel for texel;
          // otherwise the picture is stretched to fill the window with linear filtering.
          m_shared->surface->DrawableSize(dw, dh);
          glNamedFramebufferReadBuffer(fbo, GL_COLOR_ATTACHMENT0);
          // A blit obeys the scissor of the framebuffer it writes to, so it is switched off first.
          glDisable(GL_SCISSOR_TEST);
          // Our row 0 is the top; the window's is the bottom.
          glBlitNamedFramebuffer(fbo, 0, 0, 0, static_cast<GLint>(w), static_cast<GLint>(h), 0, dh, dw, 0,
                                 GL_COLOR_BUFFER_BIT,
                                 (dw == static_cast<int>(w) && dh == static_cast<int>(h)) ? GL_NEAREST : GL_LINEAR);
          // Only on or off reaches the surface: an interval of 2 is passed as 1.
          m_shared->surface->Swap(syncInterval ? 1 : 0);
        }
        else
          glFlush();
        ++m_presents;
        return S_OK;
      }

      HRESULT ResizeBuffers(UINT, UINT width, UINT height, DXGI_FORMAT format, UINT) override
      {
        // The chain's own reference counts as 1, so anything above it means that someone else
        // still holds the old buffer.
        if (m_backBuffer && m_backBuffer->References() > 1)
          return DXGI_ERROR_INVALID_CALL;
        // Direct3D 11's largest 2D texture side. Checked before anything changes, so a refused
        // call leaves the chain as it was.
        if (width > 16384 || height > 16384)
          return E_INVALIDARG;
        // A zero width or height keeps the current one, and an unknown format keeps the current
        // format.
        m_desc.BufferDesc.Width = width ? width : m_desc.BufferDesc.Width;
        m_desc.BufferDesc.Height = height ? height : m_desc.BufferDesc.Height;
        if (format != DXGI_FORMAT_UNKNOWN)
          m_desc.BufferDesc.Format = format;
        if (m_backBuffer)
          m_backBuffer->Release();
        // MakeBackBuffer leaves the pointer alone when creation fails, so it must be null first;
        // otherwise the test below would take the released texture for a new one.
        m_backBuffer = nullptr;
        MakeBackBuffer();
        return m_backBuffer ? S_OK : E_FAIL;
      }

      HRESULT SetFullscreenState(BOOL fullscreen, IDXGIOutput*) override
      {
        m_fullscreen = fullscreen ? 1 : 0;
        m_shared->surface->SetFullscreen(m_fullscreen != 0, m_desc.BufferDesc.Width, m_desc.BufferDesc.Height);
        return S_OK;
      }

    private:
      void MakeBackBuffer()
      {
        // One level, one sample, and RGBA8 whatever format m_desc reports, which matches the 4
        // bytes per pixel that Present reads. The shader-resource flag lets the buffer be sampled
        // as well as drawn to.
        D3D11_TEXTURE2D_DESC desc{m_desc.BufferDesc.Width, m_desc.BufferDesc.Height, 1, 1,
                                  DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                                  D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE, 0, 0};
        ID3D11Texture2D* texture = nullptr;
        if (SUCCEEDED(m_device->CreateTexture2D(&desc, nullptr, &texture)))
          m_backBuffer = texture;
      }

      ID3D11Device* m_device;
      std::shared_ptr<GlShared> m_shared;
      ID3D11Texture2D* m_backBuffer = nullptr;
    };

    // Makes the GL kind of each object. DeviceBase checks the descriptions and then calls the
    // hooks below, which make the context current first because the constructors call GL at once.
    class GlDevice : public DeviceBase
    {
    public:
      explicit GlDevice(std::shared_ptr<GlShared> shared) : m_shared(std::move(shared))
      {
        auto* context = new GlContext(m_shared);
        m_context.Reset(context);
        // Drops the reference that came with new, now that m_context holds the context.
        context->Release();
      }

      HRESULT CreateSwapChainFor(const DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** swapChain) override
      {
        *swapChain = nullptr;
        // A surface with a window needs a window handle; one without accepts 0, so a headless run
        // can still have a swap chain.
        if (desc->OutputWindow == 0 && m_shared->surface->IsWindow())
          return E_INVALIDARG;
        m_shared->Current();
        auto* chain = new GlSwapChain(this, m_shared, *desc);
        *swapChain = chain;
        return S_OK;
      }
      std::string RendererName() const override { return m_shared->renderer; }
      UINT MaxSamples() const override { return static_cast<UINT>(m_shared->maxSamples); }
      bool IsRecording() const override { return false; }

      // Copies one mip level into bytes with no padding between rows, in the texture's own channel
      // order. Returns false, leaving bytes untouched, for a texture without a GL name, a level
      // past the last or a block-compressed format.
      bool ReadTexture(ID3D11Texture2D* texture, UINT mip, std::vector<uint8_t>& bytes) override
      {
        const GLuint name = TextureName(texture);
        const D3D11_TEXTURE2D_DESC& desc = texture->Desc();
        if (!name || mip >= desc.MipLevels || IsBlockCompressed(desc.Format))
          return false;
        m_shared->Current();
        // Each level halves the size, rounding down: a width of 10 at mip 2 is 2, and the max
        // keeps small levels at 1.
        const UINT w = std::max(1u, desc.Width >> mip), h = std::max(1u, desc.Height >> mip);
        const GlFormat format = FormatOf(desc.Format);
        bytes.resize(static_cast<size_t>(w) * h * FormatBytes(desc.Format));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTextureImage(name, static_cast<GLint>(mip), format.format, format.type, static_cast<GLsizei>(bytes.size()),
                          bytes.data());
        return true;
      }

    protected:
      ID3D11Buffer* vNewBuffer(const D3D11_BUFFER_DESC& desc, const void* data) override
      {
        m_shared->Current();
        return new GlBuffer(m_shared, desc, data);
      }
      ID3D11Texture2D* vNewTexture(const D3D11_TEXTURE2D_DESC& desc, const D3D11_SUBRESOURCE_DATA* data) override
      {
        m_shared->Current();
        return new GlTexture(m_shared, desc, data);
      }
      ID3D11SamplerState* vNewSampler(const D3D11_SAMPLER_DESC& desc) override
      {
        m_shared->Current();
        return new GlSampler(m_shared, desc);
      }
      ID3D11VertexShader* vNewVertexShader(std::shared_ptr<const CompiledShader> compiled) override
      {
        m_shared->Current();
        return new GlVertexShader(m_shared, std::move(compiled), GL_VERTEX_SHADER);
      }
      ID3D11PixelShader* vNewPixelShader(std::shared_ptr<const CompiledShader> compiled) override
      {
        m_shared->Current();
        return new GlPixelShader(m_shared, std::move(compiled), GL_FRAGMENT_SHADER);
      }
      HRESULT vCreateInputLayout(std::vector<ID3D11InputLayout::Element> elements, ID3D11InputLayout** layout) override
      {
        m_shared->Current();
        *layout = new GlInputLayout(m_shared, std::move(elements));
        return S_OK;
      }

    private:
      std::shared_ptr<GlShared> m_shared;
    };
  }

  // Takes over the surface, makes its context current and sets what lasts for the context's life,
  // then passes the shared state to the device. The shared objects must exist before the first
  // draw, which may bind them.
  ID3D11Device* CreateGlDevice(std::unique_ptr<GlSurface> surface)
  {
    auto shared = std::make_shared<GlShared>();
    shared->surface = std::move(surface);
    shared->Current();
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(&OnGlMessage, nullptr);
    // Set once, as nothing else here changes it; the viewport, depth range and winding in
    // ApplyFixedState depend on it.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glGetIntegerv(GL_MAX_SAMPLES, &shared->maxSamples);
    // glGetString returns null on error, and a std::string must not be built from null.
    const GLubyte* renderer = glGetString(GL_RENDERER);
    shared->renderer = renderer ? reinterpret_cast<const char*>(renderer) : "OpenGL";
    // Direct3D reads an unbound texture as zeros in every channel.
    glCreateTextures(GL_TEXTURE_2D, 1, &shared->nullTexture);
    // One texel is enough, since every wrapped or clamped coordinate lands on it.
    glTextureStorage2D(shared->nullTexture, 1, GL_RGBA8, 1, 1);
    const uint8_t zero[4] = {0, 0, 0, 0};
    glTextureSubImage2D(shared->nullTexture, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, zero);
    // Direct3D's default sampler: linear, clamp, every level.
    glCreateSamplers(1, &shared->defaultSampler);
    // The filter lacks the 0x80 bit, so the comparison function is ignored, and ApplySampler trims
    // the highest level to 1000.
    D3D11_SAMPLER_DESC linear{D3D11_FILTER_MIN_MAG_MIP_LINEAR, D3D11_TEXTURE_ADDRESS_CLAMP, D3D11_TEXTURE_ADDRESS_CLAMP,
                              D3D11_TEXTURE_ADDRESS_CLAMP, 0, 1, D3D11_COMPARISON_NEVER, {1, 1, 1, 1}, -D3D11_FLOAT32_MAX,
                              D3D11_FLOAT32_MAX};
    GlSampler::ApplySampler(shared->defaultSampler, linear);
    // An unbound constant buffer reads zeros.
    glCreateBuffers(1, &shared->zeroBuffer);
    // 65536 bytes is 4096 constants of 16 bytes, the most a Direct3D 11 shader sees in one
    // constant buffer, so reads inside that range find zeros.
    std::vector<uint8_t> zeros(65536, 0);
    glNamedBufferStorage(shared->zeroBuffer, static_cast<GLsizeiptr>(zeros.size()), zeros.data(), 0);
    glCreateVertexArrays(1, &shared->emptyVertexArray);
    return new GlDevice(std::move(shared));
  }
}
