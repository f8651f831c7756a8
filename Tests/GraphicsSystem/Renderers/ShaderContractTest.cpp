// The contract between the scene's passes and the game's shader files: every file compiles with
// the entry points its pass loads; every variable the pass sets is declared, in the constant
// buffer the pass uploads, with the size the pass writes; the pixel stage reads only texture
// slots the pass binds (any other holds what an earlier pass left), through samplers the pass
// binds or inherits.
#include "SceneTestSupport.h"

#include <filesystem>
#include <map>
#include <set>

#include "GraphicsSystem/Device/ShaderHandle.h"
#include "GraphicsSystem/Device/ShaderResource.h"
#include "Support/GfTest.h"

namespace GraphicsTest
{
  namespace
  {
    // Sizes in bytes: a 4x4 float matrix is 16 * 4 = 64, and a palette is 32 such matrices, 2048
    // in all.
    constexpr unsigned kMatrix = 64, kFloat4 = 16, kFloat3 = 12, kFloat = 4, kPalette = 64 * 32;

    // A constant the pass writes, with its exact size in bytes.
    struct Variable
    {
      const char* buffer;
      const char* name;
      unsigned size;
    };

    // What one pass demands of its shader file. The variables are a minimum, as extra ones in the
    // shader go unnoticed, while the texture and sampler sets are an upper limit on what the pixel
    // stage may read.
    struct Contract
    {
      const char* file;
      const char* vertexEntry;
      const char* pixelEntry;
      std::vector<Variable> variables;
      std::set<unsigned> textures;  // slots the pass binds: the shader may read no other
      std::set<int> samplers;       // slots bound by the pass or left by the light passes
    };

    // Takes the first list by value, so appending to it leaves the shared lists below unchanged
    // and calls can be nested. Duplicates are kept and would just be checked twice.
    std::vector<Variable> Join(std::vector<Variable> a, const std::vector<Variable>& b)
    {
      a.insert(a.end(), b.begin(), b.end());
      return a;
    }

    // Pieces shared by several contracts. Changing one changes the demand on each file whose entry
    // joins it; this one serves the two G-buffer files and skinned.hlsl.
    const std::vector<Variable> kGBufferFrame = {{"PerFrameBuffer", "viewMatrix", kMatrix},
                                                 {"PerFrameBuffer", "projectionMatrix", kMatrix}};
    const std::vector<Variable> kGBufferObject = {{"PerObjectBuffer", "worldMatrix", kMatrix},
                                                  {"PerObjectBuffer", "worldViewInvTransMatrix", kMatrix}};
    // The lit final passes, shadowed or not, skinned or not, share these; FinalPassNoLighting.hlsl
    // spells out its own list because it takes nearPlane and farPlane in place of the fog range.
    const std::vector<Variable> kFinalFrame = {{"PerFrameBuffer", "viewMatrix", kMatrix},
                                               {"PerFrameBuffer", "projectionMatrix", kMatrix},
                                               {"PerFrameBuffer", "fogStart", kFloat},
                                               {"PerFrameBuffer", "fogEnd", kFloat},
                                               {"PerFrameBuffer", "fogcolor", kFloat3}};
    const std::vector<Variable> kShadowFrame = {{"PerFrameBuffer", "lightViewMatrix", kMatrix},
                                                {"PerFrameBuffer", "lightProjMatrix", kMatrix},
                                                {"PerFrameBuffer", "smapSize", kFloat}};
    // The tint is a float3 here, but SkinnedForwardNoLighting.hlsl has a float4 in its per-frame
    // buffer, so that contract cannot reuse this list.
    const std::vector<Variable> kFinalObject = {{"PerObjectBuffer", "worldMatrix", kMatrix},
                                                {"PerObjectBuffer", "glowBrightness", kFloat},
                                                {"PerObjectBuffer", "tint", kFloat3},
                                                {"PerObjectBuffer", "diffuseBlendAmount", kFloat}};
    const std::vector<Variable> kPaletteObject = {{"PerObjectBuffer", "skinnedMatrices", kPalette}};
    const std::vector<Variable> kLightMatrices = {{"MatrixBuffer", "projectionInverseMatrix", kMatrix},
                                                  {"MatrixBuffer", "viewMatrix", kMatrix}};
    // Holds more than matrices: lightPos, radius and diffuseLight are here too, since the point
    // and spot light contracts need the same ones.
    const std::vector<Variable> kVolumeMatrices = {{"MatrixBuffer", "worldMatrix", kMatrix},
                                                   {"MatrixBuffer", "projectionMatrix", kMatrix},
                                                   {"LightProperties", "lightPos", kFloat4},
                                                   {"LightProperties", "radius", kFloat},
                                                   {"LightProperties", "diffuseLight", kFloat4}};

    // One entry a file, in the order file, vertex entry, pixel entry, variables, textures,
    // samplers. The shadowless lit passes lack texture slot 5 and sampler slot 2, which their
    // shadowed counterparts may read. Joins add up: SkinnedFinal.hlsl gets 5 + 3 + 4 + 1 = 13
    // variables. The two shadow passes have empty sets, so a texture read in their pixel stage
    // fails the test.
    std::vector<Contract> Contracts()
    {
      return {
          {"GBufferPass.hlsl", "GBufferVS", "GBufferPS", Join(kGBufferFrame, kGBufferObject), {0}, {0}},
          {"GbufferNormalMap.hlsl", "GBufferNVS", "GBufferNPS", Join(kGBufferFrame, kGBufferObject), {0, 1}, {0}},
          {"skinned.hlsl", "SkinnedVS", "SkinnedPS", Join(Join(kGBufferFrame, kGBufferObject), kPaletteObject), {0}, {0}},
          {"FinalPass.hlsl", "FinalPassV", "FinalPassP", Join(Join(kFinalFrame, kShadowFrame), kFinalObject),
           {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2}},
          {"FinalPassNoShadowing.hlsl", "FinalPassNSV", "FinalPassNSP", Join(kFinalFrame, kFinalObject),
           {0, 1, 2, 3, 4, 6}, {0, 1}},
          {"SkinnedFinal.hlsl", "SkinnedFinalVS", "SkinnedFinalPS",
           Join(Join(Join(kFinalFrame, kShadowFrame), kFinalObject), kPaletteObject), {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2}},
          {"skinnedFinalNoShadowing.hlsl", "SkinnedFinalNSVS", "SkinnedFinalNSPS",
           Join(Join(kFinalFrame, kFinalObject), kPaletteObject), {0, 1, 2, 3, 4, 6}, {0, 1}},
          {"FinalPassNoLighting.hlsl", "FP_NL_VS", "FP_NL_PS",
           Join({{"PerFrameBuffer", "viewMatrix", kMatrix},
                 {"PerFrameBuffer", "projectionMatrix", kMatrix},
                 {"PerFrameBuffer", "nearPlane", kFloat},
                 {"PerFrameBuffer", "farPlane", kFloat},
                 {"PerFrameBuffer", "fogcolor", kFloat3}},
                kFinalObject),
           {0, 1, 2}, {0}},
          {"SkinnedForwardNoLighting.hlsl", "SkinnedForwardNoLightingVS", "SkinnedForwardNoLightingPS",
           {{"PerFrameBuffer", "viewMatrix", kMatrix},
            {"PerFrameBuffer", "projectionMatrix", kMatrix},
            {"PerFrameBuffer", "worldMatrix", kMatrix},
            {"PerFrameBuffer", "tint", kFloat4},
            {"PerFrameBuffer", "skinnedMatrices", kPalette}},
           {0, 1}, {0}},
          {"ShadowPass.hlsl", "ShadowVS", "ShadowPS",
           {{"PerFrameBuffer", "viewMatrix", kMatrix},
            {"PerFrameBuffer", "projectionMatrix", kMatrix},
            {"PerObjectBuffer", "worldMatrix", kMatrix}},
           {}, {}},
          {"ShadowPassSkinned.hlsl", "ShadowVS", "ShadowPS",
           {{"PerFrameBuffer", "viewMatrix", kMatrix},
            {"PerFrameBuffer", "projectionMatrix", kMatrix},
            {"PerObjectBuffer", "worldMatrix", kMatrix},
            {"PerObjectBuffer", "skinnedMatrices", kPalette}},
           {}, {}},
          {"SkyDome.hlsl", "VShader", "PShader",
           {{"SkyBuffer", "worldMatrix", kMatrix},
            {"SkyBuffer", "viewMatrix", kMatrix},
            {"SkyBuffer", "projectionMatrix", kMatrix},
            {"SkyBuffer", "apexColor", kFloat4},
            {"SkyBuffer", "centerColor", kFloat4}},
           {0}, {0}},
          {"LightPass.hlsl", "DIRECTIONAL_PASS_V", "DIRECTIONAL_PASS_P",
           Join(kLightMatrices, {{"LightProperties", "lightPos", kFloat4},
                                 {"LightProperties", "lightDir", kFloat4},
                                 {"LightProperties", "diffuseLight", kFloat4}}),
           {0, 1}, {0}},
          {"PointLightPass.hlsl", "POINT_PASS_V", "POINT_PASS_P", Join(kLightMatrices, kVolumeMatrices), {0, 1}, {0}},
          {"SpotLight.hlsl", "SPOTLIGHT_PASS_V", "SPOTLIGHT_PASS_P",
           Join(Join(kLightMatrices, kVolumeMatrices), {{"LightProperties", "lightDir", kFloat4},
                                                         {"LightProperties", "spotInnerAngle", kFloat},
                                                         {"LightProperties", "spotOuterAngle", kFloat}}),
           {0, 1}, {0}},
      };
    }
  }

  // Adds nothing; it gives the test a suite name of its own and, by deriving, access to the
  // fixture's protected members.
  class ShaderContractTest : public SceneFixture
  {
  };

  // Compares each contract with what the compiled shader reports about itself, then checks that
  // the list of files and the table agree. The recording back-end is enough, since the test runs
  // no frame and reads no pixel.
  TEST_F(ShaderContractTest, EveryShaderFileOfTheGameMeetsThePassThatBindsIt)
  {
    // The scene renderer loads every file with the entry points of its pass.
    StartScene("<Space m_name=\"Scene\"><SceneRenderSystem/></Space>\n", 32, 24, Gpu::BackEnd::Recording);
    EXPECT_TRUE(GfTest::TakeReports().empty());
    std::set<std::string> covered;
    for (const Contract& contract : Contracts())
    {
      SCOPED_TRACE(contract.file);
      covered.insert(contract.file);
      ShaderHandle handle;
      handle.Load(HashString(contract.file), HashString(contract.vertexEntry), HashString(contract.pixelEntry));
      ShaderResource* shader = handle.GetResource();
      // These two assert, as the checks below dereference the resource; a failure ends the whole
      // test, so later contracts stay unchecked.
      ASSERT_NE(shader, nullptr);
      ASSERT_TRUE(shader->IsValid());
      EXPECT_EQ(shader->m_vertexEntry, HashString(contract.vertexEntry));
      EXPECT_EQ(shader->m_pixelEntry, HashString(contract.pixelEntry));
      for (const Variable& variable : contract.variables)
      {
        // Variables are looked up by the hash of their name alone, so the buffer is compared
        // separately. The lookup asserts because the next lines dereference the iterator.
        auto found = shader->m_variables.find(HashString(variable.name).GetHash());
        ASSERT_NE(found, shader->m_variables.end()) << variable.name;
        EXPECT_EQ(found->second.buffer, HashString(variable.buffer)) << variable.name;
        // The match is exact: a float4 (16) where the pass writes a float3 (12) fails.
        EXPECT_EQ(found->second.size, variable.size) << variable.name;
        EXPECT_NE(shader->m_constantBuffers.find(HashString(variable.buffer).GetHash()), shader->m_constantBuffers.end())
            << variable.buffer;
      }
      std::set<unsigned> read;
      // Checks one way only: a slot the pass binds but the shader ignores is fine, a slot it reads
      // beyond the set is not.
      for (const Gpu::CombinedSampler& sampler : shader->m_pixelShader->Compiled().samplers)
      {
        EXPECT_TRUE(contract.textures.count(sampler.textureSlot)) << "reads the unbound t" << sampler.textureSlot;
        // A negative slot names no sampler to look for, so just the texture slot is checked.
        if (sampler.samplerSlot >= 0)
        {
          EXPECT_TRUE(contract.samplers.count(sampler.samplerSlot)) << "through the unbound s" << sampler.samplerSlot;
        }
        read.insert(sampler.textureSlot);
      }
      // A pass that binds textures has a shader that reads its first one.
      if (!contract.textures.empty())
      {
        // A std::set is ordered, so begin() is the lowest slot, 0 in the contracts above that bind
        // textures. On an empty set it could not be dereferenced, hence the condition.
        EXPECT_TRUE(read.count(*contract.textures.begin()));
      }
    }
    // Every shader file of the scene's passes has its contract here (the post effects', text's and
    // particles' files are held to theirs by the pixel tests of their renderers).
    for (const char* file : {"GBufferPass.hlsl", "GbufferNormalMap.hlsl", "FinalPass.hlsl", "FinalPassNoShadowing.hlsl",
                             "skinned.hlsl", "SkinnedFinal.hlsl", "skinnedFinalNoShadowing.hlsl", "FinalPassNoLighting.hlsl",
                             "SkinnedForwardNoLighting.hlsl", "ShadowPass.hlsl", "ShadowPassSkinned.hlsl", "SkyDome.hlsl",
                             "LightPass.hlsl", "PointLightPass.hlsl", "SpotLight.hlsl"})
    {
      EXPECT_TRUE(std::filesystem::exists(m_root / "Shaders" / file)) << file << " is missing";
      // The names are listed by hand apart from Contracts(), so removing an entry there fails here
      // instead of quietly shrinking the loop. Spelling and case must match exactly.
      EXPECT_TRUE(covered.count(file)) << file << " has no contract";
    }
  }
}
