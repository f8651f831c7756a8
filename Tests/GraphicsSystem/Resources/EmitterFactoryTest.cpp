// The "emtr" factory: one file of each version read into its members, the shared resource and its
// reload, and files with a bad version, a cut line, a value of the wrong kind or an absurd count
// refused with one report.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GraphicsSystem/Resources/EmitterFactory.h"
#include "GraphicsSystem/Resources/EmitterProperties.h"
#include "GraphicsTestSupport.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"

namespace GraphicsTest
{
  namespace
  {
    // The function name the reports are expected to carry, also for texts handed to Read without a
    // file.
    constexpr const char* kSerialize = "Glimmerfen::EmitterFactory::SerializeFromEMTR";

    // The smallest layout, 18 lines. Tests replace lines by their index from 0 (Lifetime is 15
    // here), so a line added or removed in one of these texts shifts the numbers used further
    // down.
    const std::string kVersion10 =
        "Version 1.0\n"
        "Name puffs\n"
        "Texture puff.png\n"
        "Velocity 0.5 -1 2\n"
        "Ignored 7\n"
        "VelocitySpread 0.25\n"
        "IgnoredVec 1 2 3\n"
        "UseTransform 1\n"
        "EmitRadius 1.5\n"
        "StartColor 1 0.5 0.25 1\n"
        "EndColor 0 0.1 0.2 0\n"
        "StartSize 0.4\n"
        "EndSize 0.1\n"
        "BurstCount 3\n"
        "EmitInterval 0.05\n"
        "Lifetime 2.5\n"
        "MaxParticles 60\n"
        "Ignored 0\n";

    // The 1.0 layout plus Continuous and Acceleration at the end. Its first label is V instead of
    // Version and the file must still be read, so that label's wording carries no meaning.
    const std::string kVersion11 =
        "V 1.1\n"
        "Name sparks\n"
        "Texture spark.png\n"
        "Velocity 0 0 4\n"
        "Ignored 0\n"
        "VelocitySpread 2\n"
        "IgnoredVec 0 0 0\n"
        "UseTransform 0\n"
        "EmitRadius 0.1\n"
        "StartColor 1 1 0.5 1\n"
        "EndColor 1 0.2 0 0\n"
        "StartSize 0.05\n"
        "EndSize 0.02\n"
        "BurstCount 20\n"
        "EmitInterval 0.5\n"
        "Lifetime 0.8\n"
        "MaxParticles 100\n"
        "Ignored 1\n"
        "Continuous 0\n"
        "Acceleration 0 0 -9.8\n";

    const std::string kVersion12 =
        "Version 1.2\n"
        "Name smoke\n"
        "Texture smoke.png\n"
        "Velocity 0 0 0.8\n"
        "Ignored 0\n"
        "VelocitySpread 0.3\n"
        "IgnoredVec 0 0 0\n"
        "UseTransform 1\n"
        "EmitRadius 0.5\n"
        "EmitExtents 1 2 0.5\n"
        "Color0 0.5 0.5 0.5 0.8\n"
        "Color1 0.4 0.4 0.4 0.6\n"
        "Color2 0.3 0.3 0.3 0.3\n"
        "Color3 0.2 0.2 0.2 0\n"
        "StartSize 0.3\n"
        "EndSize 1.2\n"
        "SizeVariance 2\n"
        "BurstCount 2\n"
        "EmitInterval 0.1\n"
        "Lifetime 3\n"
        "LifetimeVariance 1.5\n"
        "MaxParticles 80\n"
        "Ignored 0\n"
        "Continuous 1\n"
        "Acceleration 0.1 0 0.2\n"
        "BlendMode 1\n"
        "RandomRotation 1\n"
        "RotationSpeed 0.75\n"
        "RotationSpeedVariance -3\n"
        "StartRotation 0.5\n"
        "Ignored 0\n";

    // The single Texture line gives way to a Shader line and three layers of four lines each, so
    // what follows sits 12 lines later than in 1.2: MaxParticles moves from 21 to 33.
    const std::string kVersion13 =
        "Version 1.3\n"
        "Name fire\n"
        "Shader FireShader.hlsl\n"
        "Tex0 fire.png\n"
        "Speed0 0 0.5\n"
        "Factor0 1\n"
        "Tiling0 1\n"
        "Tex1 noise.png\n"
        "Speed1 0.2 0\n"
        "Factor1 2\n"
        "Tiling1 2\n"
        "Tex2 glow.png\n"
        "Speed2 -0.1 0.3\n"
        "Factor2 0.5\n"
        "Tiling2 4\n"
        "Velocity 0 0 1.5\n"
        "Ignored 0\n"
        "VelocitySpread 0.4\n"
        "IgnoredVec 0 0 0\n"
        "UseTransform 1\n"
        "EmitRadius 0.3\n"
        "EmitExtents 1 1 0.2\n"
        "Color0 1 0.9 0.3 1\n"
        "Color1 1 0.5 0.1 0.8\n"
        "Color2 0.6 0.1 0 0.4\n"
        "Color3 0.2 0.2 0.2 0\n"
        "StartSize 0.35\n"
        "EndSize 0.05\n"
        "SizeVariance 0\n"
        "BurstCount 4\n"
        "EmitInterval 0.03\n"
        "Lifetime 1.2\n"
        "LifetimeVariance 0\n"
        "MaxParticles 256\n"
        "Ignored 0\n"
        "Continuous 1\n"
        "Acceleration 0 0 0.5\n"
        "BlendMode 2\n"
        "RandomRotation 0\n"
        "RotationSpeed 0.5\n"
        "RotationSpeedVariance 2\n"
        "StartRotation 1.25\n"
        "Ignored 0\n";

    // Reads text straight through the reader and keeps the result for the test.
    struct Read
    {
      explicit Read(const std::string& text) : properties(EmitterFactory::Read(text.data(), text.size(), "test.emtr")) {}
      // The reader hands over ownership; a refused text leaves null and nothing to delete.
      ~Read()
      {
        if (properties)
          GF_DELETE(properties);
      }
      EmitterProperties* properties;
    };

    void ExpectColor(const GfColor& c, float r, float g, float b, float a)
    {
      EXPECT_FLOAT_EQ(c.r, r);
      EXPECT_FLOAT_EQ(c.g, g);
      EXPECT_FLOAT_EQ(c.b, b);
      EXPECT_FLOAT_EQ(c.a, a);
    }

    void ExpectVector(const Vector3& v, float x, float y, float z)
    {
      EXPECT_FLOAT_EQ(v.x, x);
      EXPECT_FLOAT_EQ(v.y, y);
      EXPECT_FLOAT_EQ(v.z, z);
    }

    // The lines of a text, each with its newline.
    std::vector<std::string> Lines(const std::string& text)
    {
      std::vector<std::string> lines;
      size_t start = 0;
      // For ab and cd on two lines, the first newline is at 2, the piece is 3 characters long and
      // the next start is 3. Text after the last newline is dropped, so the input should end with
      // one.
      for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end + 1 - start));
      return lines;
    }

    std::string Join(const std::vector<std::string>& lines)
    {
      std::string text;
      for (const std::string& line : lines)
        text += line;
      return text;
    }

    // The text with line `index` (0 = the version line) replaced.
    std::string WithLine(const std::string& text, size_t index, const std::string& line)
    {
      std::vector<std::string> lines = Lines(text);
      // at() throws on an index past the end, so a line number that is too large shows up at once.
      // The replacement brings its own newline; without it, its last value would fuse with the
      // next label.
      lines.at(index) = line;
      return Join(lines);
    }
  }

  // Checks the values read and also the defaults for what 1.0 cannot express: zero variances,
  // acceleration, extents and blend mode, continuous emission and the standard shader.
  TEST(EmitterFile, VersionOneZeroGivesTheOuterColourStopsAndEmitsForever)
  {
    Read read(kVersion10);
    const EmitterProperties* p = read.properties;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetType(), HashString("emtr"));
    EXPECT_EQ(p->m_textures[0], "puff.png");
    EXPECT_EQ(p->m_textures[1], "");
    ExpectVector(p->m_velocityOverLife, 0.5f, -1.0f, 2.0f);
    EXPECT_FLOAT_EQ(p->m_velocitySpread, 0.25f);
    EXPECT_TRUE(p->m_useTransform);
    EXPECT_FLOAT_EQ(p->m_emitRadius, 1.5f);
    ExpectVector(p->m_emitExtents, 0.0f, 0.0f, 0.0f);
    ExpectColor(p->m_colors[0], 1.0f, 0.5f, 0.25f, 1.0f);
    // StartColor and EndColor land in stops 0 and 3; the two between stay zero, as the file has no
    // lines for them.
    ExpectColor(p->m_colors[1], 0.0f, 0.0f, 0.0f, 0.0f);
    ExpectColor(p->m_colors[2], 0.0f, 0.0f, 0.0f, 0.0f);
    ExpectColor(p->m_colors[3], 0.0f, 0.1f, 0.2f, 0.0f);
    EXPECT_FLOAT_EQ(p->m_startSize, 0.4f);
    EXPECT_FLOAT_EQ(p->m_endSize, 0.1f);
    EXPECT_EQ(p->m_burstCount, 3u);
    EXPECT_FLOAT_EQ(p->m_emitInterval, 0.05f);
    EXPECT_FLOAT_EQ(p->m_lifetime, 2.5f);
    EXPECT_EQ(p->m_maxParticles, 60u);
    EXPECT_FLOAT_EQ(p->m_lifetimeVariance, 0.0f);
    EXPECT_FLOAT_EQ(p->m_sizeVariance, 0.0f);
    EXPECT_TRUE(p->m_continuous);
    ExpectVector(p->m_acceleration, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(p->m_blendMode, 0u);
    EXPECT_STREQ(p->GetShaderFile(), "ParticleShader.hlsl");
    EXPECT_FLOAT_EQ(p->m_layers[0].tiling, 1.0f);
    EXPECT_FLOAT_EQ(p->m_layers[0].vSpeed, 0.0f);
  }

  TEST(EmitterFile, VersionOneOneAddsWhetherItEmitsForeverAndTheAcceleration)
  {
    Read read(kVersion11);
    const EmitterProperties* p = read.properties;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_textures[0], "spark.png");
    EXPECT_FALSE(p->m_useTransform);
    EXPECT_EQ(p->m_burstCount, 20u);
    EXPECT_EQ(p->m_maxParticles, 100u);
    // Comes from the second Ignored line, which is 1; the one after Velocity is 0.
    EXPECT_TRUE(p->m_ignoredFlag);
    EXPECT_FALSE(p->m_continuous);
    ExpectVector(p->m_acceleration, 0.0f, 0.0f, -9.8f);
    ExpectColor(p->m_colors[3], 1.0f, 0.2f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(p->m_lifetimeVariance, 0.0f);
  }

  TEST(EmitterFile, VersionOneTwoReadsEveryStopTheVariancesTheBlendModeAndTheRotation)
  {
    Read read(kVersion12);
    const EmitterProperties* p = read.properties;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_textures[0], "smoke.png");
    ExpectVector(p->m_emitExtents, 1.0f, 2.0f, 0.5f);
    ExpectColor(p->m_colors[0], 0.5f, 0.5f, 0.5f, 0.8f);
    ExpectColor(p->m_colors[1], 0.4f, 0.4f, 0.4f, 0.6f);
    ExpectColor(p->m_colors[2], 0.3f, 0.3f, 0.3f, 0.3f);
    ExpectColor(p->m_colors[3], 0.2f, 0.2f, 0.2f, 0.0f);
    EXPECT_FLOAT_EQ(p->m_startSize, 0.3f);
    EXPECT_FLOAT_EQ(p->m_endSize, 1.2f);
    EXPECT_FLOAT_EQ(p->m_sizeVariance, 2.0f);
    EXPECT_EQ(p->m_burstCount, 2u);
    EXPECT_FLOAT_EQ(p->m_lifetime, 3.0f);
    EXPECT_FLOAT_EQ(p->m_lifetimeVariance, 1.5f);
    EXPECT_EQ(p->m_maxParticles, 80u);
    EXPECT_TRUE(p->m_continuous);
    ExpectVector(p->m_acceleration, 0.1f, 0.0f, 0.2f);
    EXPECT_EQ(p->m_blendMode, 1u);
    EXPECT_TRUE(p->m_randomRotation);
    EXPECT_FLOAT_EQ(p->m_rotationSpeed, 0.75f);
    // A signed whole number, unlike the lifetime variance, which is a float; a fraction is
    // refused, as the test of wrong kinds shows.
    EXPECT_EQ(p->m_rotationSpeedVariance, -3);
    EXPECT_FLOAT_EQ(p->m_startRotation, 0.5f);
  }

  TEST(EmitterFile, VersionOneThreeNamesTheShaderAndThreeScrollingLayers)
  {
    Read read(kVersion13);
    const EmitterProperties* p = read.properties;
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->GetShaderFile(), "FireShader.hlsl");
    EXPECT_EQ(p->m_textures[0], "fire.png");
    EXPECT_EQ(p->m_textures[1], "noise.png");
    EXPECT_EQ(p->m_textures[2], "glow.png");
    // One row a layer: u speed, v speed, speed factor, tiling. The first two come from the one
    // Speed line, so Speed1 0.2 0 fills the start of row 1.
    const float layers[3][4] = {{0.0f, 0.5f, 1.0f, 1.0f}, {0.2f, 0.0f, 2.0f, 2.0f}, {-0.1f, 0.3f, 0.5f, 4.0f}};
    for (int k = 0; k < 3; ++k)
    {
      SCOPED_TRACE(k);
      EXPECT_FLOAT_EQ(p->m_layers[k].uSpeed, layers[k][0]);
      EXPECT_FLOAT_EQ(p->m_layers[k].vSpeed, layers[k][1]);
      EXPECT_FLOAT_EQ(p->m_layers[k].speedFactor, layers[k][2]);
      EXPECT_FLOAT_EQ(p->m_layers[k].tiling, layers[k][3]);
      EXPECT_FALSE(p->m_layers[k].randomStart);
    }
    ExpectVector(p->m_velocityOverLife, 0.0f, 0.0f, 1.5f);
    ExpectVector(p->m_emitExtents, 1.0f, 1.0f, 0.2f);
    ExpectColor(p->m_colors[2], 0.6f, 0.1f, 0.0f, 0.4f);
    EXPECT_EQ(p->m_burstCount, 4u);
    EXPECT_EQ(p->m_maxParticles, 256u);
    EXPECT_EQ(p->m_blendMode, 2u);
    EXPECT_FALSE(p->m_randomRotation);
    EXPECT_EQ(p->m_rotationSpeedVariance, 2);
    EXPECT_FLOAT_EQ(p->m_startRotation, 1.25f);
  }

  // The version is matched as text, not as a number: 1.30 would equal 1.3 numerically yet is
  // refused, as is 1 on its own.
  TEST(EmitterFile, UnknownVersionsAreRefusedWithOneReport)
  {
    for (const char* version : {"1.30", "1.3a", "2.0", "1", "1.4", "v1.0"})
    {
      SCOPED_TRACE(version);
      Read read(WithLine(kVersion13, 0, std::string("Version ") + version + "\n"));
      EXPECT_EQ(read.properties, nullptr);
      // The run of spaces belongs to the message, and so does the missing space before the name:
      // the word in is followed directly by test.emtr.
      EXPECT_TRUE(GfTest::TookOneReport(1, kSerialize,
                                        "EmitterProperties failed to initialize.                                 "
                                        "check version and formatting please intest.emtr"));
    }
  }

  TEST(EmitterFile, AFileCutShortAnywhereIsRefusedWithOneReport)
  {
    for (const std::string* text : {&kVersion10, &kVersion11, &kVersion12, &kVersion13})
    {
      // Every cut before the last value loses at least one token (a cut inside the last value
      // may leave a shorter number, which the file could have held).
      const size_t lastValue = text->find_last_of(" \n", text->size() - 2) + 1;
      // Starts with an empty text and ends just before the last value. In the 1.0 text, which ends
      // in Ignored 0 and a newline, the last cut keeps the label and its space and loses the 0.
      for (size_t cut = 0; cut <= lastValue; ++cut)
      {
        SCOPED_TRACE(text->substr(0, cut));
        Read read(text->substr(0, cut));
        EXPECT_EQ(read.properties, nullptr);
        EXPECT_TRUE(GfTest::TookOneReport(1, kSerialize, "check version and formatting please in"));
      }
      // Losing just the final newline is harmless: the end of the text closes the last value as
      // well.
      Read whole(text->substr(0, text->size() - 1));
      EXPECT_NE(whole.properties, nullptr);
    }
  }

  TEST(EmitterFile, AValueOfTheWrongKindIsRefusedWithOneReport)
  {
    struct Case
    {
      const std::string* text;
      // Index from 0 into the text of the same row; it must point at the line whose label the
      // replacement repeats, or the case tests something else.
      size_t line;
      const char* replacement;
    };
    // Each case breaks one line of a text that reads well otherwise. 1e39 exceeds the largest
    // float, about 3.4e38, and 99999999999 does not fit 32 bits, whose unsigned limit is
    // 4294967295.
    const Case cases[] = {
        {&kVersion12, 25, "BlendMode x\n"},          // not a number
        {&kVersion12, 17, "BurstCount -1\n"},        // a negative count
        {&kVersion12, 21, "MaxParticles 2.5\n"},     // not whole
        {&kVersion12, 7, "UseTransform 2\n"},        // booleans are 0 or 1
        {&kVersion12, 28, "RotationSpeedVariance 1.5\n"},
        {&kVersion10, 15, "Lifetime 1e39\n"},        // beyond a float
        {&kVersion13, 4, "Speed0 0\n"},              // a value short, so the next label is read as one
        {&kVersion11, 19, "Acceleration 0 0 nan\n"},
        {&kVersion11, 13, "BurstCount 99999999999\n"},
    };
    for (const Case& c : cases)
    {
      SCOPED_TRACE(c.replacement);
      Read read(WithLine(*c.text, c.line, c.replacement));
      EXPECT_EQ(read.properties, nullptr);
      EXPECT_TRUE(GfTest::TookOneReport(1, kSerialize, "check version and formatting please in"));
    }
  }

  // The limit is 65536 and counts as allowed: one more is refused, the limit itself is read. The
  // refusal has a message of its own, unlike the bad values above.
  TEST(EmitterFile, AnAbsurdParticleCountIsRefusedWithOneReport)
  {
    {
      Read read(WithLine(kVersion12, 21, "MaxParticles 65537\n"));
      EXPECT_EQ(read.properties, nullptr);
      EXPECT_TRUE(GfTest::TookOneReport(1, kSerialize, "asks for 65537 particles; at most 65536"));
    }
    Read largest(WithLine(kVersion12, 21, "MaxParticles 65536\n"));
    ASSERT_NE(largest.properties, nullptr);
    EXPECT_EQ(largest.properties->m_maxParticles, 65536u);
  }

  TEST(EmitterFile, LinesNeedNotBreakWhereTheFormatBreaksThem)
  {
    std::string oneLine = kVersion11;
    // Swaps newline for space one to one, so the tokens and their order stay as they were; the
    // reader must treat both as separators.
    for (char& c : oneLine)
      if (c == '\n')
        c = ' ';
    Read read(oneLine);
    ASSERT_NE(read.properties, nullptr);
    ExpectVector(read.properties->m_acceleration, 0.0f, 0.0f, -9.8f);
  }

  // Goes through the resource system instead of handing text straight to the reader, so that
  // sharing and reloading come into play.
  class EmitterResources : public GraphicsFixture
  {
  protected:
    // The cast is unchecked and relies on emtr resources being EmitterProperties. A null from Get
    // stays null.
    EmitterProperties* Properties(const char* name) { return static_cast<EmitterProperties*>(Get("emtr", name)); }
  };

  TEST_F(EmitterResources, EmittersNamingOneFileShareItsPropertiesAndAnEditTakesEffect)
  {
    Write("fire.emtr", kVersion13);
    Start();
    EmitterProperties* first = Properties("fire.emtr");
    ASSERT_NE(first, nullptr);
    // Pointer equality: the second request must return the loaded object, not a second copy.
    EXPECT_EQ(first, Properties("fire.emtr"));
    EXPECT_EQ(first->GetName(), HashString("fire.emtr"));
    Write("fire.emtr", WithLine(kVersion13, 33, "MaxParticles 12\n"));
    ChangeAndReload("fire.emtr");
    // Asks again instead of using first, which the reload may have replaced.
    EmitterProperties* reloaded = Properties("fire.emtr");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->m_maxParticles, 12u);
  }

  TEST_F(EmitterResources, ABrokenEditKeepsTheLastGoodProperties)
  {
    Write("smoke.emtr", kVersion12);
    Start();
    ASSERT_NE(Properties("smoke.emtr"), nullptr);
    Write("smoke.emtr", kVersion12.substr(0, kVersion12.size() / 2));
    ChangeAndReload("smoke.emtr");
    EmitterProperties* kept = Properties("smoke.emtr");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->m_maxParticles, 80u);
    // Searches all reports instead of expecting exactly one, since the reload may add others.
    bool refused = false;
    for (const GfTest::Report& report : GfTest::TakeReports())
      refused = refused || report.message.find("check version and formatting please in") != std::string::npos;
    EXPECT_TRUE(refused);
  }

  TEST_F(EmitterResources, AMissingFileIsReportedAsNotFoundAndThenAsUnreadable)
  {
    Start();
    const std::string path = PathOf("gone.emtr");
    EXPECT_EQ(EmitterFactory::SerializeFromEMTR(path.c_str()), nullptr);
    const std::vector<GfTest::Report> reports = GfTest::TakeReports();
    ASSERT_EQ(reports.size(), 2u);
    // The order matters: the specific report comes first, then the general one. Both join the path
    // without a space.
    EXPECT_EQ(reports[0].message, path + "not found!");
    EXPECT_EQ(reports[0].function, kSerialize);
    EXPECT_NE(reports[1].message.find("check version and formatting please in" + path), std::string::npos);
  }
}

namespace GraphicsTest
{
  // Reads the game's real files, so it fails when one of them is edited into something unreadable.
  // The folder is found relative to the fixtures.
  TEST(EmitterFile, EveryEmitterFileOfTheSampleGameReadsWhole)
  {
    const std::filesystem::path folder =
        std::filesystem::path(GF_FIXTURES_DIR) / ".." / ".." / "Game" / "Run" / "Resources" / "Particles";
    // Counted so that an empty folder, where the loop body never runs, cannot pass.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
      if (entry.path().extension() != ".emtr")
        continue;
      SCOPED_TRACE(entry.path().string());
      EmitterProperties* properties = EmitterFactory::SerializeFromEMTR(entry.path().string().c_str());
      ASSERT_NE(properties, nullptr);
      EXPECT_GT(properties->m_maxParticles, 0u);
      EXPECT_GT(properties->m_lifetime, 0.0f);
      EXPECT_FALSE(properties->m_textures[0].empty());
      // SerializeFromEMTR passes ownership to the caller, so each result is deleted before the
      // next file.
      GF_DELETE(properties);
      ++files;
    }
    // The default file and one file of each version.
    EXPECT_GE(files, 4);
    EXPECT_TRUE(std::filesystem::exists(folder / "default.emtr"));
  }
}
