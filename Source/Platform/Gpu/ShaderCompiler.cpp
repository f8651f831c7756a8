/*
 * Turns HLSL source into GLSL plus the reflection data the engine asks Direct3D for.
 * D3DX11CompileFromFileA reads a file and passes it to CompileHlsl, which first tries the source
 * in a child process and then compiles it in this one. There glslang parses, links and emits
 * SPIR-V, and SPIRV-Cross reads buffers, inputs and samplers from it before writing the GLSL. The
 * result travels in a blob that holds a CompiledShader. State that outlasts a call is the table of
 * varying locations, the set of sources that survived and glslang's one-time start.
 */
#include "Platform/Gpu/ShaderCompiler.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <cerrno>
#include <functional>
#include <map>
#include <set>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <sstream>

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross_c.h>

namespace Gpu
{
  namespace
  {
    // Binary mode keeps the bytes as they are. An empty file succeeds with empty text; text is
    // left alone when the file cannot be opened.
    bool ReadFile(const std::string& path, std::string& text)
    {
      std::ifstream in(path, std::ios::binary);
      if (!in)
        return false;
      std::ostringstream s;
      s << in.rdbuf();
      text = s.str();
      return true;
    }

    // Keeps the trailing slash so that a file name can be appended directly: "fx/sky.hlsl" gives
    // "fx/", and a bare "sky.hlsl" gives an empty string, meaning the working directory.
    std::string Folder(const std::string& path)
    {
      const size_t slash = path.find_last_of("/\\");
      return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }

    // `#include "x"` relative to the including file.
    class LocalIncluder : public glslang::TShader::Includer
    {
    public:
      explicit LocalIncluder(std::string root) : m_root(std::move(root)) {}

      IncludeResult* includeLocal(const char* header, const char* includer, size_t) override
      {
        // An include inside an included file resolves against that file, because the path returned
        // below becomes its name. The root serves only when the includer has no name.
        const std::string base = includer && *includer ? Folder(includer) : m_root;
        const std::string path = base + header;
        // IncludeResult keeps a pointer to the characters and no copy, so the text lives on the
        // heap and travels as userData until releaseInclude deletes both.
        auto* text = new std::string;
        if (!ReadFile(path, *text))
        {
          delete text;
          // A null result tells glslang that the include was not found, which it reports as a
          // compile error.
          return nullptr;
        }
        return new IncludeResult(path, text->data(), text->size(), text);
      }

      void releaseInclude(IncludeResult* result) override
      {
        if (!result)
          return;
        delete static_cast<std::string*>(result->userData);
        delete result;
      }

    private:
      std::string m_root;
    };

    // Splits trailing digits off and upper-cases the rest, since HLSL semantics ignore case:
    // "TexCoord12" becomes "TEXCOORD" and 12, and "POSITION" gets index 0.
    void SplitSemantic(const std::string& semantic, std::string& name, UINT& index)
    {
      size_t end = semantic.size();
      while (end > 0 && std::isdigit(static_cast<unsigned char>(semantic[end - 1])))
        --end;
      name = semantic.substr(0, end);
      index = end < semantic.size() ? static_cast<UINT>(std::stoul(semantic.substr(end))) : 0;
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    }

    // Stages meet by semantic, as in Direct3D: every vertex output and pixel input of one semantic
    // takes the same location, whatever order each file declares them in.
    int VaryingLocation(const std::string& semantic)
    {
      // Lives as long as the process, because a vertex and a pixel shader compiled at different
      // times must still agree. Numbers follow the order in which semantics are first met, so they
      // may differ from run to run and should not be stored.
      static std::map<std::string, int> locations;
      std::string name;
      UINT index = 0;
      SplitSemantic(semantic, name, index);
      // Rebuilding the key from the parts makes "color" and "COLOR0" one entry.
      const std::string key = name + std::to_string(index);
      auto found = locations.find(key);
      if (found != locations.end())
        return found->second;
      // The size before insertion is the next free number, so the first semantic gets 0 and the
      // second gets 1.
      const int location = static_cast<int>(locations.size());
      locations.emplace(key, location);
      return location;
    }

    // Everything SPIRV-Cross hands out, including its strings and the generated GLSL, belongs to
    // the context. Destroying it on every return path frees them together, so whatever must
    // outlive the function is copied first.
    struct CrossContext
    {
      spvc_context context = nullptr;
      ~CrossContext()
      {
        if (context)
          spvc_context_destroy(context);
      }
    };

    // Computes a member's size as Direct3D reflection reports it, without padding after the last
    // register, and fills in the variable's class, rows and columns on the way.
    UINT D3dSize(spvc_compiler compiler, spvc_type parent, unsigned member, spvc_type type, bool rowMajorDecoration,
                 ReflectedVariable& variable)
    {
      const UINT vecsize = spvc_type_get_vector_size(type);
      const UINT columns = spvc_type_get_columns(type);
      const spvc_basetype base = spvc_type_get_basetype(type);
      UINT element = 0;
      if (base == SPVC_BASETYPE_STRUCT)
      {
        variable.typeClass = D3D_SVC_STRUCT;
        size_t size = 0;
        spvc_compiler_get_declared_struct_member_size(compiler, parent, member, &size);
        element = static_cast<UINT>(size);
        variable.rows = variable.columns = 1;
      }
      else if (columns > 1)
      {
        // HLSL's default (column_major) matrices carry SPIR-V's RowMajor decoration; rows and
        // columns in HLSL terms swap SPIR-V's.
        const UINT rows = columns;
        const UINT cols = vecsize;
        variable.rows = rows;
        variable.columns = cols;
        // A column-major float3x4 takes four registers, the last holding three floats: 3 * 16 + 3
        // * 4 = 60 bytes. Declared row_major it takes three full ones: 2 * 16 + 4 * 4 = 48.
        if (rowMajorDecoration)
        {
          variable.typeClass = D3D_SVC_MATRIX_COLUMNS;
          element = (cols - 1) * 16 + rows * 4;
        }
        else
        {
          variable.typeClass = D3D_SVC_MATRIX_ROWS;
          element = (rows - 1) * 16 + cols * 4;
        }
      }
      else
      {
        variable.typeClass = vecsize > 1 ? D3D_SVC_VECTOR : D3D_SVC_SCALAR;
        variable.rows = 1;
        variable.columns = vecsize;
        element = 4 * vecsize;
      }
      if (spvc_type_get_num_array_dimensions(type) > 0)
      {
        const UINT count = static_cast<UINT>(spvc_type_get_array_dimension(type, 0));
        unsigned stride = 0;
        spvc_compiler_type_struct_member_array_stride(compiler, parent, member, &stride);
        // Every element but the last takes a full stride. float a[4] has stride 16 and element 4,
        // giving 3 * 16 + 4 = 52. The test for zero keeps count - 1 from wrapping round.
        return count ? (count - 1) * stride + element : 0;
      }
      return element;
    }

    // Fills the reflection from shader.spirv and then generates shader.glsl. The order matters:
    // locations and bindings are changed on the compiler object, so this must happen before
    // spvc_compiler_compile writes them into the text.
    bool ReflectAndTranslate(CompiledShader& shader, std::string& error)
    {
      CrossContext cross;
      if (spvc_context_create(&cross.context) != SPVC_SUCCESS)
      {
        error = "SPIRV-Cross could not start";
        return false;
      }
      spvc_parsed_ir ir = nullptr;
      spvc_compiler compiler = nullptr;
      // The compiler takes ownership of the parsed module, so ir must not be used after this.
      if (spvc_context_parse_spirv(cross.context, shader.spirv.data(), shader.spirv.size(), &ir) != SPVC_SUCCESS ||
          spvc_context_create_compiler(cross.context, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP,
                                       &compiler) != SPVC_SUCCESS)
      {
        error = spvc_context_get_last_error_string(cross.context);
        return false;
      }
      spvc_resources resources = nullptr;
      spvc_compiler_create_shader_resources(compiler, &resources);

      const spvc_reflected_resource* list = nullptr;
      size_t count = 0;
      spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &list, &count);
      for (size_t i = 0; i < count; ++i)
      {
        ReflectedConstantBuffer buffer;
        const char* blockName = spvc_compiler_get_name(compiler, list[i].base_type_id);
        // The block type carries the cbuffer's HLSL name; the variable's own name stands in when
        // that is empty.
        buffer.name = blockName && *blockName ? blockName : list[i].name;
        buffer.slot = spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationBinding);
        spvc_type type = spvc_compiler_get_type_handle(compiler, list[i].base_type_id);
        size_t size = 0;
        spvc_compiler_get_declared_struct_size(compiler, type, &size);
        // Rounds up to whole 16-byte registers: 68 becomes 83 / 16 * 16 = 80, and 64 stays 64.
        buffer.size = static_cast<UINT>((size + 15) / 16 * 16);
        const unsigned members = spvc_type_get_num_member_types(type);
        for (unsigned m = 0; m < members; ++m)
        {
          ReflectedVariable variable;
          variable.name = spvc_compiler_get_member_name(compiler, list[i].base_type_id, m);
          unsigned offset = 0;
          spvc_compiler_type_struct_member_offset(compiler, type, m, &offset);
          variable.startOffset = offset;
          spvc_type memberType = spvc_compiler_get_type_handle(compiler, spvc_type_get_member_type(type, m));
          const bool rowMajor =
              spvc_compiler_has_member_decoration(compiler, list[i].base_type_id, m, SpvDecorationRowMajor);
          variable.size = D3dSize(compiler, type, m, memberType, rowMajor, variable);
          buffer.variables.push_back(variable);
        }
        shader.constantBuffers.push_back(buffer);
      }
      // SPIRV-Cross lists buffers in its own order, but the engine uses the index as the register,
      // so they are sorted by slot.
      std::sort(shader.constantBuffers.begin(), shader.constantBuffers.end(),
                [](const ReflectedConstantBuffer& a, const ReflectedConstantBuffer& b) { return a.slot < b.slot; });

      spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_INPUT, &list, &count);
      for (size_t i = 0; i < count; ++i)
      {
        // The semantic is present because setEnvTargetHlslFunctionality1 makes glslang write it
        // into the SPIR-V.
        const char* semantic = spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationUserSemantic);
        const std::string text = semantic && *semantic ? semantic : list[i].name;
        ReflectedInput input;
        SplitSemantic(text, input.semanticName, input.semanticIndex);
        spvc_type type = spvc_compiler_get_type_handle(compiler, list[i].type_id);
        switch (spvc_type_get_basetype(type))
        {
          case SPVC_BASETYPE_INT32: input.componentType = D3D_REGISTER_COMPONENT_SINT32; break;
          case SPVC_BASETYPE_UINT32: input.componentType = D3D_REGISTER_COMPONENT_UINT32; break;
          case SPVC_BASETYPE_FP32: input.componentType = D3D_REGISTER_COMPONENT_FLOAT32; break;
          default: input.componentType = D3D_REGISTER_COMPONENT_UNKNOWN; break;
        }
        input.components = spvc_type_get_vector_size(type);
        input.location = static_cast<int>(spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationLocation));
        // Pixel inputs are moved to the shared location of their semantic, both in the record and
        // in the module. Vertex inputs keep the location glslang gave them, as they meet vertex
        // buffers and not another stage.
        if (shader.stage == ShaderStage::Pixel)
        {
          input.location = VaryingLocation(text);
          spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationLocation, input.location);
        }
        shader.inputs.push_back(input);
      }
      std::sort(shader.inputs.begin(), shader.inputs.end(),
                [](const ReflectedInput& a, const ReflectedInput& b) { return a.location < b.location; });
      // The other half of the match: vertex outputs take their locations from the same table.
      // Pixel outputs are left alone, since their locations number the render targets.
      if (shader.stage == ShaderStage::Vertex)
      {
        spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &list, &count);
        for (size_t i = 0; i < count; ++i)
        {
          const char* semantic = spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationUserSemantic);
          spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationLocation,
                                       VaryingLocation(semantic && *semantic ? semantic : list[i].name));
        }
      }

      spvc_variable_id dummy = 0;
      // Textures read without a sampler, as by Load, still need one to be paired with in GLSL. The
      // dummy has to exist before the pairs are built.
      spvc_compiler_build_dummy_sampler_for_combined_images(compiler, &dummy);
      spvc_compiler_build_combined_image_samplers(compiler);
      const spvc_combined_image_sampler* combined = nullptr;
      size_t combinedCount = 0;
      spvc_compiler_get_combined_image_samplers(compiler, &combined, &combinedCount);
      for (size_t i = 0; i < combinedCount; ++i)
      {
        CombinedSampler pair;
        // GLSL joins a texture and a sampler into one object, so each pair used gets its own unit.
        // A texture t0 read through s0 and s1 yields two units, both with textureSlot 0.
        pair.unit = static_cast<UINT>(i);
        pair.textureSlot = spvc_compiler_get_decoration(compiler, combined[i].image_id, SpvDecorationBinding);
        // -1 marks a pair made with the dummy, for which the shader names no sampler.
        pair.samplerSlot = combined[i].sampler_id == dummy
                               ? -1
                               : static_cast<int>(spvc_compiler_get_decoration(compiler, combined[i].sampler_id,
                                                                               SpvDecorationBinding));
        spvc_compiler_set_decoration(compiler, combined[i].combined_id, SpvDecorationBinding, pair.unit);
        shader.samplers.push_back(pair);
      }

      // The reflection keeps every declared buffer (the engine takes a buffer's index as its
      // register); the GLSL declares only what the stage reads, so the driver need not hold a
      // buffer for a stage that never reads it.
      spvc_set active = nullptr;
      // If the query fails, all variables simply stay enabled.
      if (spvc_compiler_get_active_interface_variables(compiler, &active) == SPVC_SUCCESS)
        spvc_compiler_set_enabled_interface_variables(compiler, active);

      spvc_compiler_options options = nullptr;
      spvc_compiler_create_compiler_options(compiler, &options);
      // Desktop GLSL 4.50 without Vulkan semantics has no separate textures and samplers, which is
      // why they were combined above.
      spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 450);
      spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
      spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_VULKAN_SEMANTICS, SPVC_FALSE);
      spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION, SPVC_TRUE);
      spvc_compiler_install_compiler_options(compiler, options);
      const char* glsl = nullptr;
      if (spvc_compiler_compile(compiler, &glsl) != SPVC_SUCCESS)
      {
        error = spvc_context_get_last_error_string(cross.context);
        return false;
      }
      // Copied here because the text belongs to the context that is destroyed on return.
      shader.glsl = glsl;
      return true;
    }

    void EnsureGlslang()
    {
      static bool started = false;
      if (!started)
      {
        glslang::InitializeProcess();
        started = true;
      }
    }
  }

  namespace
  {
    // Compiles in this process, with no protection from a crash in glslang. Either output pointer
    // may be null; both are cleared first, so a failure leaves no stale blob. The caller owns any
    // blob it receives. Success leaves errors null.
    HRESULT CompileHlslUnguarded(const std::string& source, const std::string& name, const std::string& entry,
                                 const std::string& profile, ID3D10Blob** shaderBlob, ID3D10Blob** errors)
    {
      if (shaderBlob)
        *shaderBlob = nullptr;
      if (errors)
        *errors = nullptr;
      // Stores the message if the caller wants it and always yields E_FAIL, so each failing step
      // is a single return.
      auto fail = [&](const std::string& text) {
        if (errors)
          *errors = new ID3D10Blob(text);
        return E_FAIL;
      };
      ShaderStage stage;
      // rfind with position 0 can match only at the start, so this is a prefix test. The shader
      // model after "vs_" or "ps_" is kept in the result but does not steer the compile.
      if (profile.rfind("vs_", 0) == 0)
        stage = ShaderStage::Vertex;
      else if (profile.rfind("ps_", 0) == 0)
        stage = ShaderStage::Pixel;
      else
        return fail(name + ": unknown profile \"" + profile + "\"\n");
      if (entry.empty())
        return fail(name + ": no entry point\n");

      EnsureGlslang();
      const EShLanguage language = stage == ShaderStage::Vertex ? EShLangVertex : EShLangFragment;
      glslang::TShader shader(language);
      const char* text = source.c_str();
      const int length = static_cast<int>(source.size());
      const char* names = name.c_str();
      shader.setStringsWithLengthsAndNames(&text, &length, &names, 1);
      shader.setEntryPoint(entry.c_str());
      shader.setSourceEntryPoint(entry.c_str());
      shader.setEnvInput(glslang::EShSourceHlsl, language, glslang::EShClientVulkan, 100);
      shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
      shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
      shader.setEnvTargetHlslFunctionality1();
      shader.setHlslIoMapping(true);
      // Resources and inputs declared without a register or location are given one; mapIO does the
      // assigning after the link.
      shader.setAutoMapBindings(true);
      shader.setAutoMapLocations(true);
      // EShMsgHlslOffsets packs constant buffers by HLSL's rules, so the reflected offsets match
      // what Direct3D code expects.
      const EShMessages messages =
          static_cast<EShMessages>(EShMsgSpvRules | EShMsgVulkanRules | EShMsgReadHlsl | EShMsgHlslOffsets);
      LocalIncluder includer(Folder(name));
      if (!shader.parse(GetDefaultResources(), 100, false, messages, includer))
        return fail(shader.getInfoLog());
      glslang::TProgram program;
      program.addShader(&shader);
      // mapIO needs a linked program, and the || skips it when the link has failed.
      if (!program.link(messages) || !program.mapIO())
        return fail(name + ": entry point \"" + entry + "\": " + program.getInfoLog() + shader.getInfoLog());

      auto compiled = std::make_shared<CompiledShader>();
      compiled->stage = stage;
      compiled->entryPoint = entry;
      compiled->profile = profile;
      glslang::SpvOptions options;
      options.disableOptimizer = true;  // declared inputs and constant buffers must all survive
      options.validate = false;
      spv::SpvBuildLogger logger;
      glslang::GlslangToSpv(*program.getIntermediate(language), compiled->spirv, &logger, &options);
      if (compiled->spirv.empty())
        return fail(name + ": no code was generated\n" + logger.getAllMessages());
      std::string error;
      if (!ReflectAndTranslate(*compiled, error))
        return fail(name + ": " + error + "\n");
      // The blob shares the compiled shader as const, so nobody can alter it through the blob.
      if (shaderBlob)
        *shaderBlob = new ID3D10Blob(std::shared_ptr<const CompiledShader>(std::move(compiled)));
      return S_OK;
    }

    // glslang dereferences null on some malformed sources (a global variable named after a
    // struct, for one: its parser falls over), and a designer's typo must not take the game
    // down. Each source is first compiled once in a child process; a crash there becomes a
    // compile error here. Sources that came through are remembered by hash, so the second stage
    // of a file and unchanged files cost nothing more.
    bool SurvivesCompile(const std::string& source, const std::string& entry, const std::string& profile, int& signal)
    {
      static std::set<size_t> survived;
      const size_t key = std::hash<std::string>()(source);
      if (survived.count(key))
        return true;
      const pid_t child = fork();
      if (child < 0)
        return true;  // no guard to be had; compile as before
      if (child == 0)
      {
        // The child dies of the fault itself: a crash handler inherited from the game (or a
        // sanitizer's) would report it as the game's own crash and exit with a code instead.
        for (int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
          std::signal(fault, SIG_DFL);
        // The result is ignored on purpose: a source with ordinary errors also returns here and
        // exits with 0, and the real compile then reports those errors.
        CompileHlslUnguarded(source, "guard", entry, profile, nullptr, nullptr);
        // _exit skips the exit handlers and buffered output inherited from the game, which exit
        // would run or write a second time.
        _exit(0);
      }
      int status = 0;
      // A signal arriving in this process interrupts the wait, so it is repeated until the child
      // has been collected.
      while (waitpid(child, &status, 0) < 0 && errno == EINTR)
        ;
      if (WIFSIGNALED(status))
      {
        signal = WTERMSIG(status);
        return false;
      }
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      {
        signal = 0;  // it ended some other way before finishing: as unsafe as a crash
        return false;
      }
      // Only survivors are remembered; a source that crashed is tried in a new child each time.
      survived.insert(key);
      return true;
    }
  }

  HRESULT CompileHlsl(const std::string& source, const std::string& name, const std::string& entry,
                      const std::string& profile, ID3D10Blob** shaderBlob, ID3D10Blob** errors)
  {
    // Starting glslang before the fork lets every child inherit it ready for use and leaves it
    // running for the compile in this process.
    EnsureGlslang();
    int signal = 0;
    // What the child changes, such as varying locations, stays in its own memory, so a new source
    // is compiled again below to get a result.
    if (!SurvivesCompile(source, entry, profile, signal))
    {
      if (shaderBlob)
        *shaderBlob = nullptr;
      if (errors)
        *errors = new ID3D10Blob(name + ": the HLSL compiler crashed on this source (" +
                                 (signal ? "signal " + std::to_string(signal) : std::string("it exited early")) +
                                 "); look for a name declared twice, such as a variable named after a struct\n");
      return E_FAIL;
    }
    return CompileHlslUnguarded(source, name, entry, profile, shaderBlob, errors);
  }

  // Keeps the D3DX signature, but the unnamed parameters are ignored. The file path doubles as the
  // source's name, so messages show it and includes resolve from its folder.
  HRESULT D3DX11CompileFromFileA(const char* file, const void*, void*, const char* entry, const char* profile, UINT,
                                 UINT, void*, ID3D10Blob** shader, ID3D10Blob** errors, HRESULT* result)
  {
    std::string source;
    HRESULT hr;
    if (!file || !ReadFile(file, source))
    {
      if (shader)
        *shader = nullptr;
      if (errors)
        *errors = new ID3D10Blob(std::string(file ? file : "(null)") + ": the file could not be read\n");
      hr = E_FAIL;
    }
    else
      hr = CompileHlsl(source, file, entry ? entry : "", profile ? profile : "", shader, errors);
    // The same code is returned and stored, so a caller may check either one.
    if (result)
      *result = hr;
    return hr;
  }
}
